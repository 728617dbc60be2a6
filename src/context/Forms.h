/*
 * Keeps the windows in two views: a typed pointer for code that needs one particular window, and a
 * list for code that walks through them. The pointers start as nullptr, and main calls createAll
 * after the context has its arguments, word processor and http object. Windows reach each other
 * through the context's Forms, so a lookup made while they are still being created can find
 * nullptr.
 */
#pragma once
// The windows of the program, one member per form variable,
// created once in its fixed order and alive until the program ends.
#include <QList>

#include <functional>

// A declaration is enough for a list of pointers; converting a window pointer to QWidget needs the
// window's full class.
class QWidget;

namespace rendal {

// AppContext.h includes this header because the context holds a Forms by value. Including it back
// from here would make a circle, so the context is only declared.
struct AppContext;
class OverviewPanel;
class SkinManager;
// The window classes are only declared, which is all a pointer member needs. A source file that
// calls a window, or converts its pointer to a base class, includes that window's own header, as
// ZustandLFAI.cpp does for the plant dialog.
class TForm1;
class TAbscheideranlageForm;
class TBautechnErfassen;
class TFAErweitert;
class TBilderForm;
class TDichtheitForm;
class TDrucken2;
class TEinstellungenForm;
class TFAForm;
class TGroesserForm;
class TInfoForm;
class TKombianlageForm;
class TForm2;
class TOrdnungspruefungForm;
class TPForm;
class TSFForm;
class TWartungform;
class TZustandForm;
class TBautechnikFA;
class TBautechnikSF;
class TAnlagenGepr;
class TAbwasseranfallstellenForm;
class TWasserkreislaufForm;
class TKlasseIForm;
class TSonstigeAnlageForm;
class TBemessungLFAForm;
class TRegenabflussForm;
class TSchmutzwasserForm;
class TSchlammVolumenForm;
class TDichtefaktorForm;
class TBaulicheMaßnahmenForm;
class TBaulicherZustandSF;
class TBaulicherZustandLFAII;
class TBaulicherZustandLFAI;
class TZustandSonstigeAnlagen;
class TBautechnischLFAI;
class TBautechnischLFAII;
class TTransfersdiskerstellenForm;
class TTransferdisklesenForm;
class TFreierTextForm;
class TTarierung1Form;
class TVolumenberechnung1Form;
class TTarierung2Form;
class TVolumenberechnen2Form1;
class TUeberhoehungSFForm;
class TWarnanlageVorhandenForm;
class TUeberhoehungLFAKlasseIIForm;
class TUeberhoehungLFAKlasseIForm;
class TUeberhoehungKompaktanlageForm;
class TWievielSFForm;
class TSF2Form;
class TSF3Form;
class TSF4Form;
class TBautechnikSF2;
class TBautechnikSFAuswahl;
class TBautechnikSF3;
class TBautechnikSF4;
class TUeberhoehungSF2Form;
class TUeberhoehungSF3Form;
class TUeberhoehungSF4Form;
class TPDFAnzeigeForm;
class TPrufProtokoll1Form;
class TPrufProtokoll2Form;
class TEntwasserungsplanForm;
class TBerichtsVorlageBearbeitenForm;
class TPrufProtokoll3Form;
class TAuftraggeberSQLForm;
class TStofflisteForm;
class TSchraegregenForm;
class TZeichnenForm;
class TLFAKonfigForm;
class TZeichnenUserTextForm;
class TAbscheiderDatenbankForm;
class TOnlineUpdateForm;

// A new window needs a class declaration above, a pointer member below and its creation in
// createAll. The pointer and the list entry are separate: a window missing from the list is not
// reached by code that walks all(), and a member left unassigned stays nullptr.
class Forms {
public:
    // Has to be written out, since the deleted copy constructor keeps the language from supplying
    // a default one.
    Forms() = default;
    // A copy would hold the same raw window pointers as the original, and both destructors would
    // then run over one set of windows.
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;
    // Code that deletes windows through their typed pointers needs the full classes, which this
    // header does not have.
    ~Forms();

    // Creates every window in its fixed order; the main window first.
    void createAll(AppContext &ctx);
    // Every window in creation order.
    const QList<QWidget *> &all() const { return all_; }
    // The main window as the parent of windows that belong to it; nullptr before it exists.
    QWidget *mainWindow() const { return all_.value(0); }

    // What the main window offers the windows below it, set when it is created.
    OverviewPanel *overview = nullptr;  // project overview lines and done ticks
    SkinManager *skins = nullptr;       // the look of every window
    // Empty until it is set; calling an empty std::function throws std::bad_function_call.
    std::function<void()> makeReport;   // the inspection report from the recorded data

    // main installs the document writer before createAll, while this is still nullptr. The
    // writer's lambda therefore keeps a reference to the context and reads this pointer when it is
    // called.
    TForm1 *Form1 = nullptr;
    TAbscheideranlageForm *AbscheideranlageForm = nullptr;
    TBautechnErfassen *BautechnErfassen = nullptr;
    TFAErweitert *FAErweitert = nullptr;
    TBilderForm *BilderForm = nullptr;
    TDichtheitForm *DichtheitForm = nullptr;
    TDrucken2 *Drucken2 = nullptr;
    TEinstellungenForm *EinstellungenForm = nullptr;
    TFAForm *FAForm = nullptr;
    TGroesserForm *GroesserForm = nullptr;
    TInfoForm *InfoForm = nullptr;
    TKombianlageForm *KombianlageForm = nullptr;
    TForm2 *Form2 = nullptr;
    TOrdnungspruefungForm *OrdnungspruefungForm = nullptr;
    TPForm *PForm = nullptr;
    TSFForm *SFForm = nullptr;
    TWartungform *Wartungform = nullptr;
    TZustandForm *ZustandForm = nullptr;
    TBautechnikFA *BautechnikFA = nullptr;
    TBautechnikSF *BautechnikSF = nullptr;
    TAnlagenGepr *AnlagenGepr = nullptr;
    TAbwasseranfallstellenForm *AbwasseranfallstellenForm = nullptr;
    TWasserkreislaufForm *WasserkreislaufForm = nullptr;
    TKlasseIForm *KlasseIForm = nullptr;
    TSonstigeAnlageForm *SonstigeAnlageForm = nullptr;
    TBemessungLFAForm *BemessungLFAForm = nullptr;
    TRegenabflussForm *RegenabflussForm = nullptr;
    TSchmutzwasserForm *SchmutzwasserForm = nullptr;
    TSchlammVolumenForm *SchlammVolumenForm = nullptr;
    TDichtefaktorForm *DichtefaktorForm = nullptr;
    TBaulicheMaßnahmenForm *BaulicheMaßnahmenForm = nullptr;
    // This window and the next three share the base TankConditionForm and differ in the
    // TankConditionKind their constructors pass; BaulicherZustandLFAI also overrides the two
    // verdict texts.
    TBaulicherZustandSF *BaulicherZustandSF = nullptr;
    TBaulicherZustandLFAII *BaulicherZustandLFAII = nullptr;
    TBaulicherZustandLFAI *BaulicherZustandLFAI = nullptr;
    TZustandSonstigeAnlagen *ZustandSonstigeAnlagen = nullptr;
    TBautechnischLFAI *BautechnischLFAI = nullptr;
    TBautechnischLFAII *BautechnischLFAII = nullptr;
    TTransfersdiskerstellenForm *TransfersdiskerstellenForm = nullptr;
    TTransferdisklesenForm *TransferdisklesenForm = nullptr;
    TFreierTextForm *FreierTextForm = nullptr;
    TTarierung1Form *Tarierung1Form = nullptr;
    TVolumenberechnung1Form *Volumenberechnung1Form = nullptr;
    TTarierung2Form *Tarierung2Form = nullptr;
    TVolumenberechnen2Form1 *Volumenberechnen2Form1 = nullptr;
    TUeberhoehungSFForm *UeberhoehungSFForm = nullptr;
    TWarnanlageVorhandenForm *WarnanlageVorhandenForm = nullptr;
    TUeberhoehungLFAKlasseIIForm *UeberhoehungLFAKlasseIIForm = nullptr;
    TUeberhoehungLFAKlasseIForm *UeberhoehungLFAKlasseIForm = nullptr;
    TUeberhoehungKompaktanlageForm *UeberhoehungKompaktanlageForm = nullptr;
    TWievielSFForm *WievielSFForm = nullptr;
    TSF2Form *SF2Form = nullptr;
    TSF3Form *SF3Form = nullptr;
    TSF4Form *SF4Form = nullptr;
    TBautechnikSF2 *BautechnikSF2 = nullptr;
    TBautechnikSFAuswahl *BautechnikSFAuswahl = nullptr;
    TBautechnikSF3 *BautechnikSF3 = nullptr;
    TBautechnikSF4 *BautechnikSF4 = nullptr;
    TUeberhoehungSF2Form *UeberhoehungSF2Form = nullptr;
    TUeberhoehungSF3Form *UeberhoehungSF3Form = nullptr;
    TUeberhoehungSF4Form *UeberhoehungSF4Form = nullptr;
    TPDFAnzeigeForm *PDFAnzeigeForm = nullptr;
    TPrufProtokoll1Form *PrufProtokoll1Form = nullptr;
    TPrufProtokoll2Form *PrufProtokoll2Form = nullptr;
    TEntwasserungsplanForm *EntwasserungsplanForm = nullptr;
    TBerichtsVorlageBearbeitenForm *BerichtsVorlageBearbeitenForm = nullptr;
    TPrufProtokoll3Form *PrufProtokoll3Form = nullptr;
    TAuftraggeberSQLForm *AuftraggeberSQLForm = nullptr;
    TStofflisteForm *StofflisteForm = nullptr;
    TSchraegregenForm *SchraegregenForm = nullptr;
    TZeichnenForm *ZeichnenForm = nullptr;
    TLFAKonfigForm *LFAKonfigForm = nullptr;
    TZeichnenUserTextForm *ZeichnenUserTextForm = nullptr;
    TAbscheiderDatenbankForm *AbscheiderDatenbankForm = nullptr;
    TOnlineUpdateForm *OnlineUpdateForm = nullptr;

private:
    // Returns the pointer with its own type, so that one expression can both list a window and
    // assign its typed member.
    template <typename W>
    W *add(W *w)
    {
        // The order of these calls is the order all() reports. mainWindow() takes entry 0, so the
        // main window has to be added before any other.
        all_.append(w);
        return w;
    }
    // Holds plain pointers: destroying or clearing the list deletes no window.
    QList<QWidget *> all_;
};

} // namespace rendal
