// The main window's menu bar, built from one table of entries.
#include "app/Hauptfenster.h"

#include "context/AppContext.h"
#include "calc/UeberhoehungForm.h"
#include "capture/Dichtheit.h"
#include "platform/ui/Events.h"

#include <QMenuBar>
#include <QShortcut>

#include <functional>
#include <vector>

namespace rendal {
namespace {

using Handler = std::function<void(TForm1 &)>;

// When an entry can be chosen.
enum class Enabled {
    Always,    // from the start
    ByWindow,  // once another window or handler enables it through its member
    Never,     // shown for completeness, no handler
};

// The rows are a tree written in order: a row belongs to the nearest earlier row whose depth is
// one less. From one row to the next the depth may rise by at most one, and only below a submenu,
// because buildMenus() indexes its open menus by depth. It may fall by several levels at once, as
// from the last elevation entry (3) to "Behandlungsanlage" (2) or from a 3 to a 1.
struct MenuEntry {
    int depth;            // 0: a menu of the bar; 1: its entries; 2 and 3: entries of submenus
    const char *caption;
    const char *name;     // object name of the action (and of the submenu)
    // A row with deeper rows after it is built as a menu, and its handler, enabled and member are
    // not read; set them on leaf rows only.
    Handler handler = {}; // none for a submenu: an entry followed by deeper ones
    Enabled enabled = Enabled::Always;
    // A pointer to a data member, not to an action: the table can name the slot before the action
    // exists, and buildMenus() fills it.
    QAction *TForm1::*member = nullptr;  // the member that keeps the action, for entries others enable
};

// The window is passed in when the entry is triggered, so the handler itself holds nothing but the
// member function pointer.
Handler call(void (TForm1::*handler)())
{
    return [handler](TForm1 &f) { (f.*handler)(); };
}

// The protocol launchers belong to the tightness dialog.
Handler protocol(void (TDichtheitForm::*launcher)())
{
    // The dialog is looked up in ctx.forms at the moment of the click, not when the table is
    // built, so the menus do not need the dialog to exist yet.
    return [launcher](TForm1 &f) { (f.ctx.forms.DichtheitForm->*launcher)(); };
}

// The data sheet of an elevation dialog, enabled by its "Daten übernehmen".
Handler sheet(const char *formName)
{
    // The cast is unchecked: formName must be the name of an existing window that is a
    // UeberhoehungForm. Only the pointer to the name is captured, so it has to be a string literal
    // or something else that outlives the menu.
    return [formName](TForm1 &f) { static_cast<UeberhoehungForm *>(f.formNamed(formName))->Button3Click(); };
}

// A caption with an accelerator for Alt and a letter (or the letter alone in an
// open menu): the first letter that begins a word and is still free in its
// menu, else any free letter. The caption itself reads as written.
QString withMnemonic(const QString &caption, QString &taken)
{
    // -1 stands for no letter found; it ends up so when every letter of the caption is already
    // taken.
    int at = -1;
    // Pass 0 looks at word beginnings only, pass 1 at every letter, and pass 1 runs only if pass 0
    // found none. In the submenu with "Schlammfang 1" to "Schlammfang 4" the first gets S; the
    // others have no free word beginning, as a digit is no letter, and get c, h and l in turn.
    for (int pass = 0; pass < 2 && at < 0; ++pass) {
        for (int i = 0; i < caption.size(); ++i) {
            const QChar c = caption.at(i);
            // A word also begins after a hyphen or other sign. "DP-Protokolle" finds D taken by
            // "Datei", skips the P at index 1 because a letter precedes it, and takes the P at
            // index 3.
            const bool wordStart = i == 0 || !caption.at(i - 1).isLetterOrNumber();
            // Letters are compared and stored in lower case, since an accelerator does not tell S
            // from s.
            if (c.isLetter() && (pass == 1 || wordStart) && !taken.contains(c.toLower())) {
                at = i;
                break;
            }
        }
    }
    QString text = caption;
    // Qt reads a single '&' in a menu text as the accelerator mark and shows "&&" as one '&', so
    // the caption's own ones are doubled before the mark goes in.
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    // With no free letter the entry simply has no accelerator; the doubled '&' still has to be
    // returned.
    if (at < 0)
        return text;
    // This changes the caller's set, so earlier entries of a menu have first choice. In "Datei",
    // "Projekt Öffnen ..." takes P, "Projekt Speichern ..." then S, and "Projekt Speichern unter
    // ..." is left with u. Moving rows can therefore change accelerators.
    taken += caption.at(at).toLower();
    // Every '&' before the letter was doubled.
    const int shifted = at + static_cast<int>(caption.left(at).count(QLatin1Char('&')));
    // For "A & B" with B chosen, at is 4 and one '&' precedes it, so the mark goes in at 5 of "A
    // && B", giving "A && &B".
    return text.insert(shifted, QLatin1Char('&'));
}

} // namespace

// Walks the table once and creates menus and actions as it goes. The action members named in the
// table, such as Neu1, are set here, so code that enables them must run afterwards.
void TForm1::buildMenus()
{
    // showForm() is private, so this helper is a lambda inside the member function and not a free
    // function beside call() and sheet().
    const auto form = [](const char *formName) -> Handler { return [formName](TForm1 &f) { f.showForm(formName); }; };
    using E = Enabled;

    // Order matters twice: it gives the nesting and the order on screen. Captions such as
    // "Hauptfenster" or "Schlammfang" recur, so the object names carry differing numbers;
    // menuItem() goes by these names, and a changed name breaks whoever asks for it.
    const MenuEntry entries[] = {
        {0, "Datei", "Datei1"},
        {1, "Projekt Öffnen ...", "Laden1", call(&TForm1::Laden1Click)},
        {1, "Projekt Speichern ...", "Neu1", [](TForm1 &f) { f.Speichern1Click(f.Neu1); }, E::ByWindow, &TForm1::Neu1},
        {1, "Projekt Speichern unter ...", "Speichern1", [](TForm1 &f) { f.Speichern1Click(); }},
        {1, "Auftraggeber Datenbank ...", "AuftraggeberDatenbank1", call(&TForm1::Button2Click)},
        {1, "Transferstick erstellen ...", "ransferdiskerstellen1", call(&TForm1::ransferdiskerstellen1Click)},
        {1, "Transferstick lesen ...", "ransferdisklesen1", call(&TForm1::ransferdisklesen1Click)},
        {1, "Rendal beenden", "Beenden1", [](TForm1 &f) { f.close(); }},

        {0, "Menü", "Men1"},
        {1, "Ordnungsprüfung", "Ordnungsprfung1", call(&TForm1::OrdnungsprüfungButtonClick)},
        {1, "Wartung und Entsorgung", "WartungEntsorgung1", call(&TForm1::WartungButtonClick)},
        {1, "Anschluss-, Bestands- und Betriebsdaten", "AnschlussBestandsundBetriebsdaten1"},
        {2, "Hauptfenster", "Anschlussdaten1", call(&TForm1::ArtderAbscheideranlageButtonClick)},
        {2, "Abwasseranfallstellen", "Abwasseranfallstellen1", form("AbwasseranfallstellenForm")},
        {2, "Wasserkreislaufführung", "Wasserkreislauffhrung1", form("WasserkreislaufForm")},
        {2, "Kompaktanlage Daten", "KompaktanlageDaten1"},
        {3, "Hauptfenster", "Hauptfenster5", form("KombianlageForm")},
        {3, "Überhöhung berechnen", "berhehungberechnen1", form("UeberhoehungKompaktanlageForm")},
        {2, "Schlammfang Daten", "SchlammfangDaten1"},
        {3, "Hauptfenster", "Hauptfenster6", form("SFForm")},
        {3, "Überhöhung berechnen", "berhhungberechnen1", form("UeberhoehungSFForm")},
        {2, "LFA Klasse II Daten", "LFAKlasseIIDaten1"},
        {3, "Hauptfenster", "Hauptfenster7", form("FAForm")},
        {3, "Überhöhung berechnen", "berhhungberechnen2", form("UeberhoehungLFAKlasseIIForm")},
        {2, "LFA Klasse I Daten", "LFAKlasseIDaten1"},
        {3, "Hauptfenster", "Hauptfenster8", form("KlasseIForm")},
        {3, "Überhöhung berechnen", "berhhungberechnen3", form("UeberhoehungLFAKlasseIForm")},
        {2, "Behandlungsanlage", "Behandlungsanlage1", form("SonstigeAnlageForm")},
        {2, "Probenahmeschacht", "Probenahmeschacht1", form("PForm")},
        {1, "Bemessung der Anlage", "BemessungderAnlage1"},
        {2, "Hauptfenster", "Hauptfenster1", call(&TForm1::BemessungButtonClick)},
        {2, "Regenwasseranfall berechnen Qr", "RegenwasseranfallberechnenQr1", form("RegenabflussForm")},
        {2, "Schmutzwasseranfall berechnen Qs", "SchmutzwasseranfallberechnenQs1", form("SchmutzwasserForm")},
        {2, "Schlammanfall angeben", "Schlammanfallangeben1", form("SchlammVolumenForm")},
        {2, "Dichtefaktor angeben", "Dichtefaktorangeben1", form("DichtefaktorForm")},
        {1, "Baulicher Zustand der Anlage", "BaulicherZustandderAnlage1"},
        {2, "Schlammfang", "Schlammfang1", form("BaulicherZustandSF")},
        {2, "LFA Klasse II", "LFAKlasseII1"},
        {3, "Hauptfenster", "Hauptfenster2", form("BaulicherZustandLFAII")},
        {3, "Tarierungs-Assistent", "arierungsassistent1", form("Tarierung2Form")},
        {2, "LFA Klasse I", "LFAKlasseI1"},
        {3, "Hauptfenster", "Hauptfenster3", form("BaulicherZustandLFAI")},
        {3, "Tarierungs-Assistent", "arierungsAssistent2", form("Tarierung1Form")},
        {2, "Kompaktanlage", "Kompaktanlage1"},
        {3, "Hauptfenster", "Hauptfenster4", form("BaulicherZustandLFAI")},
        {3, "Tarierungs-Assistent", "arierungsAssistent3", form("Tarierung1Form")},
        {2, "Probenahmeschacht", "Probenahmeschacht2", form("ZustandForm")},
        {1, "Dichtheit der Anlage", "DichtheitderAnlage1", call(&TForm1::DichtheitButtonClick)},
        {1, "Skizze erstellen", "Skizzeerstellen1"},
        {2, "Schlammfang Daten erfassen", "SchlammfangDatenerfassen1", form("BautechnikSF")},
        {2, "LFA Klasse II Daten erfassen", "LFAKlasseIIDatenerfassen1", form("BautechnischLFAII")},
        {2, "LFA Klasse I Daten erfassen", "LFAKlasseIDatenerfassen1", form("BautechnischLFAI")},
        {2, "Kompaktanlage Daten erfassen", "KompaktanlageDatenerfassen1", form("BautechnikFA")},
        {1, "Fotodokumentation", "Fotodokumentation1", call(&TForm1::BilderButtonClick)},
        {1, "Prüfprotokolle", "Prfprotokolle1"},
        {2, "Kompaktanlage oder gemeinsame Prüfung", "KompaktanlageodergemeinsamePrfung1", protocol(&TDichtheitForm::Button4Click)},
        {2, "Schlammfang", "Schlammfang2", protocol(&TDichtheitForm::Button1Click)},
        {2, "LFA Klasse II", "LFAKlasseII2", protocol(&TDichtheitForm::Button2Click)},
        {2, "LFA Klasse I", "LFAKlasseI2", protocol(&TDichtheitForm::Button3Click)},
        {2, "Zulaufleitungen", "Zulaufleitungen1", protocol(&TDichtheitForm::Button5Click)},
        {2, "Probenahmeschacht", "Probenahmeschacht3", protocol(&TDichtheitForm::Button6Click)},
        {2, "Ablaufleitungen", "Ablaufleitungen1", protocol(&TDichtheitForm::Button7Click)},
        {2, "Weitere Bauwerke", "WeitereBauwerke1", {}, E::Never},
        {1, "Entwässerungsplan", "Entwsserungsplan1", call(&TForm1::Entwsserungsplan1Click)},
        {1, "Entwässerungsplan erstellen", "Entwsserungsplanerstellen1", form("ZeichnenForm")},
        {1, "Abscheider-Datenbank", "AbscheiderDatenbank1", form("AbscheiderDatenbankForm")},

        {0, "Berichte erzeugen", "Berichteerzeugen1"},
        {1, "Gi-Prüfbericht erzeugen", "Drucken1", call(&TForm1::Drucken1Click)},
        {1, "Fotodokumentation erstellen", "BilderBlatterstellen1", call(&TForm1::BilderBlatterstellen1Click), E::ByWindow,
         &TForm1::BilderBlatterstellen1},
        {1, "Bauteil-Skizze erzeugen", "BauteilSkizzeerzeugen1"},
        {2, "Schlammfang Skizze erzeugen", "SchlammfangSkizzeerstellen1", call(&TForm1::SchlammfangSkizzeerstellen1Click)},
        {2, "Kombianlage Skizze erzeugen", "AbscheiderSkizzeerstellen1", call(&TForm1::AbscheiderSkizzeerstellen1Click)},
        {2, "LFA Klasse II Skizze erzeugen", "LFAKlasseIISkizzeerstellen1", call(&TForm1::LFAKlasseIISkizzeerstellen1Click)},
        {2, "LFA Klasse I Skizze erzeugen", "LFAKlasseISkizzeerstellen1", call(&TForm1::LFAKlasseISkizzeerstellen1Click)},
        {1, "Überhöhungsberechnung", "berhhungsberechnung1"},
        {2, "Datenblatt Kompaktanlage", "DatenblattKompaktanlage1", sheet("UeberhoehungKompaktanlageForm"), E::ByWindow,
         &TForm1::DatenblattKompaktanlage1},
        {2, "Datenblatt Schlammfang", "DatenblattSchlammfang1"},
        {3, "Schlammfang 1", "SF11", sheet("UeberhoehungSFForm"), E::ByWindow, &TForm1::SF11},
        {3, "Schlammfang 2", "Schlammfang21", sheet("UeberhoehungSF2Form"), E::ByWindow, &TForm1::Schlammfang21},
        {3, "Schlammfang 3", "Schlammfang31", sheet("UeberhoehungSF3Form"), E::ByWindow, &TForm1::Schlammfang31},
        {3, "Schlammfang 4", "Schlammfang41", sheet("UeberhoehungSF4Form"), E::ByWindow, &TForm1::Schlammfang41},
        {2, "Datenblatt LFA Kl. I", "DatenblattLFAKlI1", sheet("UeberhoehungLFAKlasseIForm"), E::ByWindow,
         &TForm1::DatenblattLFAKlI1},
        {2, "Datenblatt LFA Kl. II", "DatenblattLFAKlII1", sheet("UeberhoehungLFAKlasseIIForm"), E::ByWindow,
         &TForm1::DatenblattLFAKlII1},
        {1, "Betriebstagebuch erzeugen", "BetriebstagebuchVorlage1", call(&TForm1::BetriebstagebuchVorlage1Click)},

        {0, "DP-Protokolle", "DPProtokolle1"},
        {1, "Kompaktanlage", "Kompaktanlage2", protocol(&TDichtheitForm::Button4Click)},
        {1, "Schlammfang", "Schlammfang3", protocol(&TDichtheitForm::Button1Click)},
        {1, "LFA Klasse II", "LFAKlasseII3", protocol(&TDichtheitForm::Button2Click)},
        {1, "LFA Klasse I", "LFAKlasseI3", protocol(&TDichtheitForm::Button3Click)},
        {1, "Zulaufleitungen", "Zulaufleitungen2", protocol(&TDichtheitForm::Button5Click)},
        {1, "Probenahmeschacht", "Probenahmeschacht4", protocol(&TDichtheitForm::Button6Click)},
        {1, "Ablaufleitungen", "Ablaufleitungen2", protocol(&TDichtheitForm::Button7Click)},
        {1, "Weitere Bauwerke", "WeitereBauwerke2", protocol(&TDichtheitForm::Button8Click)},

        {0, "Einstellungen", "Einstellungen2"},
        {1, "Programmeinstellungen", "Einstellungen1", form("EinstellungenForm")},
        {1, "Berichtsvorlagen bearbeiten", "Prfberichtebearbeiten1", form("BerichtsVorlageBearbeitenForm")},

        {0, "Hilfe", "Hilfe1"},
        {1, "Hilfe", "Hilfe2", call(&TForm1::Hilfe2Click)},
        {1, "Abscheider-Datenbank", "AbscheiderDatenbank2", form("AbscheiderDatenbankForm")},
        {1, "Stoffliste Dichte", "SofflisteDichte1",
         [](TForm1 &f) {
             // Shown directly and not through showForm(); when formNamed() yields no window,
             // nothing happens.
             if (QWidget *w = f.formNamed("StofflisteForm"))
                 w->show();
         }},
        {1, "Bewertungshilfe", "Bewertungshilfe1"},
        {2, "MS Word Export", "MSWordWxport1", call(&TForm1::MSWordWxport1Click)},
        {2, "PDF Export", "PDFExport1", call(&TForm1::PDFExport1Click)},
        {1, "Massnahmenliste", "Massnahmenliste1"},
        {2, "MS Word Export", "MSWordExport1", call(&TForm1::MSWordExport1Click)},
        {2, "PDF Export", "PDFExport2", call(&TForm1::PDFExport2Click)},
        {1, "Online nach Update suchen ...", "NachUpdatesuchen1", call(&TForm1::NachUpdatesuchen1Click)},
        {1, "Update installieren", "Updateinstallieren1", call(&TForm1::Updateinstallieren1Click), E::ByWindow,
         &TForm1::Updateinstallieren1},
        {1, "Info", "Info1", form("InfoForm")},
    };

    // open[d] is the menu that takes the entries of depth d + 1; taken[d] the
    // accelerator letters already given in it (taken[0]: the menu bar's).
    std::vector<QMenu *> open;
    // The menu bar's set must be there before the loop, because taken[e.depth] is read for the
    // first row before anything is resized.
    std::vector<QString> taken(1);
    const size_t count = std::size(entries);
    // Counted by index because a row is recognised as a submenu by looking at the row after it.
    for (size_t i = 0; i < count; ++i) {
        const MenuEntry &e = entries[i];
        // The set of the row's own menu is still there when the table climbs back: after rows of
        // depth 2 and 3, a row of depth 1 goes on with the letters its earlier siblings left.
        const QString caption = withMnemonic(QString::fromUtf8(e.caption), taken[e.depth]);
        const QString name = QString::fromLatin1(e.name);
        // Closes the menus deeper than this row's parent, so that open.back() is the parent. For a
        // row of depth 2 two remain, the bar's menu and its submenu. Only pointers are dropped;
        // the menus belong to their Qt parents.
        open.resize(e.depth);
        // Keeps the sets down to this row's own menu and forgets those of closed submenus, so a
        // new submenu starts with all letters free.
        taken.resize(e.depth + 1);
        // A row of depth 0 becomes a menu even with nothing below it. The test of i + 1 keeps the
        // last row from reading past the table.
        const bool submenu = e.depth == 0 || (i + 1 < count && entries[i + 1].depth > e.depth);
        if (submenu) {
            QMenu *m = e.depth == 0 ? menuBar()->addMenu(caption) : open.back()->addMenu(caption);
            m->setObjectName(name);
            // The menu's own action is what its parent lists, so it needs the name as well for a
            // submenu to be found among actions.
            m->menuAction()->setObjectName(name);
            open.push_back(m);
            // Grows together with open, which keeps taken exactly one longer: the extra set is the
            // menu bar's.
            taken.emplace_back();
            continue;
        }
        QAction *a = open.back()->addAction(caption);
        a->setObjectName(name);
        // ByWindow and Never start out alike, greyed; they differ in that a ByWindow row has a
        // member through which it can be enabled later.
        a->setEnabled(e.enabled == Enabled::Always);
        // The handler is copied into the connection because the table is a local array and is gone
        // when buildMenus() returns.
        if (e.handler)
            connect(a, &QAction::triggered, this, [this, h = e.handler] { runHandler(ctx.prompt, [this, &h] { h(*this); }); });
        // Set after the connection, yet in time for the handler of Neu1, which reads f.Neu1 only
        // when it is triggered.
        if (e.member)
            this->*e.member = a;
    }

    // F10 opens the menu bar, as on the desktop; the arrow keys and Return
    // then reach every entry, as Alt and a caption's letter do.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // The menu bar and its first menu are looked up at each key press; constFirst() must not be
    // called on an empty list, hence the test.
    connect(menuKey, &QShortcut::activated, this, [this] {
        QMenuBar *bar = menuBar();
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().constFirst());
    });
}

} // namespace rendal
