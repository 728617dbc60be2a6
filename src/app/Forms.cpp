/*
 * Builds the main window and the program's dialogs in one go and frees them again at the end. The
 * windows share one AppContext, and the main window reaches the dialogs through ctx.forms, either
 * by the pointers set here or by searching the list for an object name. Dialogs are hidden between
 * uses rather than rebuilt, so what was entered stays for the whole run. The main window has to
 * come first, because the key handling and the report callback hang on it.
 */
#include "context/Forms.h"

#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "app/Info.h"
#include "app/Logo.h"
#include "app/OnlineUpdate.h"
#include "calc/Abwasseranfallstellen.h"
#include "calc/BaulicheMassnahmen.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "calc/LFAKonfig.h"
#include "calc/RegenabflussQr.h"
#include "calc/SchlammVolumen.h"
#include "calc/SchmutzwasserQs.h"
#include "calc/Schraegregenbemessung.h"
#include "calc/Stoffliste.h"
#include "calc/Tarierung.h"
#include "calc/Tarierung2.h"
#include "calc/UeberhoehungKompaktanlage.h"
#include "calc/UeberhoehungLFAKlasseI.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "calc/UeberhoehungSF.h"
#include "calc/UeberhoehungSF2.h"
#include "calc/UeberhoehungSF3.h"
#include "calc/UeberhoehungSF4.h"
#include "calc/Volumenberechnung1.h"
#include "calc/Volumenberechnung2.h"
#include "calc/Warnanlagevorhanden.h"
#include "capture/Abscheideranlage.h"
#include "capture/AnlagenGepr.h"
#include "capture/Bilder.h"
#include "capture/Dichtheit.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/Fettabscheider.h"
#include "capture/GroesserBild.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Ordnungspruefung.h"
#include "capture/PDFAnzeige.h"
#include "capture/Probenahme.h"
#include "capture/PrufProtokoll1.h"
#include "capture/PrufProtokoll2.h"
#include "capture/PrufProtokoll3.h"
#include "capture/Schlammfang.h"
#include "capture/Schlammfang2.h"
#include "capture/Schlammfang3.h"
#include "capture/Schlammfang4.h"
#include "capture/SchlammfangMenge.h"
#include "capture/SonstigeAnlage.h"
#include "capture/Wartung.h"
#include "capture/Wasserkreislauf.h"
#include "capture/Zeichnen.h"
#include "capture/ZeichnenUserText.h"
#include "capture/Zustand.h"
#include "capture/ZustandEingabeFreieText.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "project/Transferstickerstellen.h"
#include "project/Transfersticklesen.h"
#include "records/AbscheiderDatenbank.h"
#include "records/AuftraggeberSQL.h"
#include "report/BerichtsvorlageBearbeiten.h"
#include "structure/BautechnErfass.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnFAErweitert.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSF2.h"
#include "structure/BautechnSF3.h"
#include "structure/BautechnSF4.h"
#include "structure/BautechnSFAuswahl.h"
#include "widgets/FocusInView.h"
#include "widgets/ListKeys.h"
#include "widgets/ScrollKeys.h"

namespace rendal {

// The windows keep a reference to ctx, so it must outlive them. A form's constructor must not
// follow the pointer of a form created further down, which is not set yet. A second call would
// build a second set and redirect the pointers to it.
void Forms::createAll(AppContext &ctx)
{
    // This constructor already uses ctx: it wires buttons to ctx.prompt, takes the date from
    // ctx.system and writes the next inspection date, 60 months on, into ctx.shared. Those parts
    // must be ready before this call.
    Form1 = add(new TForm1(ctx));
    // One rule for the keys of every list, in the program as in its tests,
    // one for the wheel and the page keys over every answer, and one that
    // keeps the focus in sight in every window.
    installListKeys(Form1);
    installScrollKeys(Form1);
    installFocusInView(Form1);
    overview = Form1;
    // Points into Form1 itself, so it is valid only as long as Form1 lives.
    skins = &Form1->sSkinManager1;
    // Holds a copy of the Form1 pointer, not of this object; it must not be called once Form1 is
    // deleted.
    makeReport = [main = Form1] { main->SendennachMSWordnurBericht(); };
    // The main window opens most dialogs with showForm, which compares object names and silently
    // does nothing without a match. The name a form passes to FormBase must therefore stay equal
    // to the string used there. BemessungButtonClick also reads AnordnungCombo here: at index 5 it
    // shows this form before the sizing form.
    AbscheideranlageForm = add(new TAbscheideranlageForm(ctx));
    BautechnErfassen = add(new TBautechnErfassen(ctx));
    FAErweitert = add(new TFAErweitert(ctx));
    BilderForm = add(new TBilderForm(ctx));
    DichtheitForm = add(new TDichtheitForm(ctx));
    // Drucken1Click calls proposeDeadline on this form before showing it, so the proposal is in
    // place when it opens.
    Drucken2 = add(new TDrucken2(ctx));
    EinstellungenForm = add(new TEinstellungenForm(ctx));
    FAForm = add(new TFAForm(ctx));
    GroesserForm = add(new TGroesserForm(ctx));
    InfoForm = add(new TInfoForm(ctx));
    KombianlageForm = add(new TKombianlageForm(ctx));
    Form2 = add(new TForm2(ctx));
    OrdnungspruefungForm = add(new TOrdnungspruefungForm(ctx));
    PForm = add(new TPForm(ctx));
    SFForm = add(new TSFForm(ctx));
    Wartungform = add(new TWartungform(ctx));
    ZustandForm = add(new TZustandForm(ctx));
    BautechnikFA = add(new TBautechnikFA(ctx));
    BautechnikSF = add(new TBautechnikSF(ctx));
    // Opened by pressing the unticked TechnischePruefungCheckBox, which is ticked first; pressing
    // a ticked box only unticks it.
    AnlagenGepr = add(new TAnlagenGepr(ctx));
    AbwasseranfallstellenForm = add(new TAbwasseranfallstellenForm(ctx));
    WasserkreislaufForm = add(new TWasserkreislaufForm(ctx));
    KlasseIForm = add(new TKlasseIForm(ctx));
    SonstigeAnlageForm = add(new TSonstigeAnlageForm(ctx));
    BemessungLFAForm = add(new TBemessungLFAForm(ctx));
    RegenabflussForm = add(new TRegenabflussForm(ctx));
    SchmutzwasserForm = add(new TSchmutzwasserForm(ctx));
    SchlammVolumenForm = add(new TSchlammVolumenForm(ctx));
    DichtefaktorForm = add(new TDichtefaktorForm(ctx));
    BaulicheMaßnahmenForm = add(new TBaulicheMaßnahmenForm(ctx));
    BaulicherZustandSF = add(new TBaulicherZustandSF(ctx));
    BaulicherZustandLFAII = add(new TBaulicherZustandLFAII(ctx));
    BaulicherZustandLFAI = add(new TBaulicherZustandLFAI(ctx));
    ZustandSonstigeAnlagen = add(new TZustandSonstigeAnlagen(ctx));
    BautechnischLFAI = add(new TBautechnischLFAI(ctx));
    BautechnischLFAII = add(new TBautechnischLFAII(ctx));
    // Since the form survives closing, its file names would too; the main window clears them
    // before each showing.
    TransfersdiskerstellenForm = add(new TTransfersdiskerstellenForm(ctx));
    TransferdisklesenForm = add(new TTransferdisklesenForm(ctx));
    FreierTextForm = add(new TFreierTextForm(ctx));
    Tarierung1Form = add(new TTarierung1Form(ctx));
    Volumenberechnung1Form = add(new TVolumenberechnung1Form(ctx));
    Tarierung2Form = add(new TTarierung2Form(ctx));
    Volumenberechnen2Form1 = add(new TVolumenberechnen2Form1(ctx));
    UeberhoehungSFForm = add(new TUeberhoehungSFForm(ctx));
    WarnanlageVorhandenForm = add(new TWarnanlageVorhandenForm(ctx));
    UeberhoehungLFAKlasseIIForm = add(new TUeberhoehungLFAKlasseIIForm(ctx));
    UeberhoehungLFAKlasseIForm = add(new TUeberhoehungLFAKlasseIForm(ctx));
    UeberhoehungKompaktanlageForm = add(new TUeberhoehungKompaktanlageForm(ctx));
    WievielSFForm = add(new TWievielSFForm(ctx));
    SF2Form = add(new TSF2Form(ctx));
    SF3Form = add(new TSF3Form(ctx));
    SF4Form = add(new TSF4Form(ctx));
    BautechnikSF2 = add(new TBautechnikSF2(ctx));
    BautechnikSFAuswahl = add(new TBautechnikSFAuswahl(ctx));
    BautechnikSF3 = add(new TBautechnikSF3(ctx));
    BautechnikSF4 = add(new TBautechnikSF4(ctx));
    UeberhoehungSF2Form = add(new TUeberhoehungSF2Form(ctx));
    UeberhoehungSF3Form = add(new TUeberhoehungSF3Form(ctx));
    UeberhoehungSF4Form = add(new TUeberhoehungSF4Form(ctx));
    // The main window loads a document into the viewer first and shows the form only if reading
    // succeeded.
    PDFAnzeigeForm = add(new TPDFAnzeigeForm(ctx));
    PrufProtokoll1Form = add(new TPrufProtokoll1Form(ctx));
    PrufProtokoll2Form = add(new TPrufProtokoll2Form(ctx));
    EntwasserungsplanForm = add(new TEntwasserungsplanForm(ctx));
    BerichtsVorlageBearbeitenForm = add(new TBerichtsVorlageBearbeitenForm(ctx));
    PrufProtokoll3Form = add(new TPrufProtokoll3Form(ctx));
    // Besides being shown, this form serves the three store buttons, which call its methods
    // directly without opening it.
    AuftraggeberSQLForm = add(new TAuftraggeberSQLForm(ctx));
    StofflisteForm = add(new TStofflisteForm(ctx));
    SchraegregenForm = add(new TSchraegregenForm(ctx));
    ZeichnenForm = add(new TZeichnenForm(ctx));
    LFAKonfigForm = add(new TLFAKonfigForm(ctx));
    ZeichnenUserTextForm = add(new TZeichnenUserTextForm(ctx));
    AbscheiderDatenbankForm = add(new TAbscheiderDatenbankForm(ctx));
    OnlineUpdateForm = add(new TOnlineUpdateForm(ctx));
}

// Neither FormBase nor TForm1 passes a Qt parent, so this list is what frees them; deleting a form
// elsewhere would free it twice. takeLast removes the entry before the delete, so a destructor
// that walks the list does not meet its own window there.
Forms::~Forms()
{
    // Dialogs first, the main window last, as the application frees them.
    while (!all_.isEmpty())
        delete all_.takeLast();
}

} // namespace rendal
