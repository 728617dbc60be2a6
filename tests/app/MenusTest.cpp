/*
 * Exercises the main window and the info box, and compares captions, states, messages and opened
 * windows with what is expected. Every test that needs a window builds its own test context, whose
 * prompt records messages and modal windows, so a check follows the order clear, act, compare. The
 * records pile up while a context lives; a step that leaves out the clearing also sees what
 * earlier steps caused. The menu test works from one table, while the other tests call click
 * handlers directly or press the real controls.
 */
#include "app/Hauptfenster.h"
#include "app/Info.h"
#include "app/Startup.h"
#include "capture/DocumentViewer.h"
#include "capture/PDFAnzeige.h"
#include "support/TestContext.h"
#include "state/Paths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

// Delivers a left click to the middle of the widget without the event queue: sendEvent() returns
// only after the widget has handled the event, so the caller can check the effect at once.
void mouseClick(QWidget *w)
{
    // Dividing by 2.0 keeps the half pixel: a width of 25 gives 12.5, not 12.
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // The two button arguments differ in meaning: first the button that caused the event, then the
    // buttons held down after it. For a press that is left and left.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    // After the release no button is held any more, hence NoButton in second place.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Caption path of an item: its menus and its own caption joined by " > ".
QString path(QAction *a)
{
    // Starts with the item's own caption and climbs the parents, putting each menu title in front,
    // so the outermost menu ends up first. An item "Info" in the menu "Hilfe" gives "Hilfe >
    // Info". Parents that are not a QMenu add nothing. The result depends on an action being a
    // child of its menu, and a submenu a child of the menu above it.
    QStringList parts{a->text()};
    for (QObject *o = a->parent(); o; o = o->parent())
        if (auto *m = qobject_cast<QMenu *>(o))
            parts.prepend(m->title());
    return parts.join(" > ");
}

// One expected menu entry. The caption path is read as UTF-8 and the window name as Latin-1, so
// umlauts belong in the path only.
struct Item {
    // Key for menuItem(), and the label that a failed check of this row carries.
    const char *name;
    const char *path;
    // State in a fresh context, before any project data is entered.
    bool enabled;
    const char *opens;  // window shown modally, or nullptr
};

// Expected menu entries, triggered in this order within one context. With nullptr as window the
// entry is checked but not triggered, so "Beenden1" does not end anything here. Two entries may
// share a window: "Hauptfenster3" and "Hauptfenster4" both open "BaulicherZustandLFAI". A new menu
// entry with an object name needs a row here, because the test also compares the number of
// entries.
const Item items[] = {
    {"Laden1", "Datei > Projekt Öffnen ...", true, nullptr},
    {"Neu1", "Datei > Projekt Speichern ...", false, nullptr},
    {"Speichern1", "Datei > Projekt Speichern unter ...", true, nullptr},
    {"AuftraggeberDatenbank1", "Datei > Auftraggeber Datenbank ...", true, "AuftraggeberSQLForm"},
    {"ransferdiskerstellen1", "Datei > Transferstick erstellen ...", true, "TransfersdiskerstellenForm"},
    {"ransferdisklesen1", "Datei > Transferstick lesen ...", true, "TransferdisklesenForm"},
    {"Beenden1", "Datei > Rendal beenden", true, nullptr},
    {"Ordnungsprfung1", "Menü > Ordnungsprüfung", true, "OrdnungspruefungForm"},
    {"WartungEntsorgung1", "Menü > Wartung und Entsorgung", true, "Wartungform"},
    {"Anschlussdaten1", "Menü > Anschluss-, Bestands- und Betriebsdaten > Hauptfenster", true, "AbscheideranlageForm"},
    {"Abwasseranfallstellen1", "Menü > Anschluss-, Bestands- und Betriebsdaten > Abwasseranfallstellen", true, "AbwasseranfallstellenForm"},
    {"Wasserkreislauffhrung1", "Menü > Anschluss-, Bestands- und Betriebsdaten > Wasserkreislaufführung", true, "WasserkreislaufForm"},
    {"Hauptfenster5", "Menü > Anschluss-, Bestands- und Betriebsdaten > Kompaktanlage Daten > Hauptfenster", true, "KombianlageForm"},
    {"berhehungberechnen1", "Menü > Anschluss-, Bestands- und Betriebsdaten > Kompaktanlage Daten > Überhöhung berechnen", true, "UeberhoehungKompaktanlageForm"},
    {"Hauptfenster6", "Menü > Anschluss-, Bestands- und Betriebsdaten > Schlammfang Daten > Hauptfenster", true, "SFForm"},
    {"berhhungberechnen1", "Menü > Anschluss-, Bestands- und Betriebsdaten > Schlammfang Daten > Überhöhung berechnen", true, "UeberhoehungSFForm"},
    {"Hauptfenster7", "Menü > Anschluss-, Bestands- und Betriebsdaten > LFA Klasse II Daten > Hauptfenster", true, "FAForm"},
    {"berhhungberechnen2", "Menü > Anschluss-, Bestands- und Betriebsdaten > LFA Klasse II Daten > Überhöhung berechnen", true, "UeberhoehungLFAKlasseIIForm"},
    {"Hauptfenster8", "Menü > Anschluss-, Bestands- und Betriebsdaten > LFA Klasse I Daten > Hauptfenster", true, "KlasseIForm"},
    {"berhhungberechnen3", "Menü > Anschluss-, Bestands- und Betriebsdaten > LFA Klasse I Daten > Überhöhung berechnen", true, "UeberhoehungLFAKlasseIForm"},
    {"Behandlungsanlage1", "Menü > Anschluss-, Bestands- und Betriebsdaten > Behandlungsanlage", true, "SonstigeAnlageForm"},
    {"Probenahmeschacht1", "Menü > Anschluss-, Bestands- und Betriebsdaten > Probenahmeschacht", true, "PForm"},
    {"Hauptfenster1", "Menü > Bemessung der Anlage > Hauptfenster", true, "BemessungLFAForm"},
    {"RegenwasseranfallberechnenQr1", "Menü > Bemessung der Anlage > Regenwasseranfall berechnen Qr", true, "RegenabflussForm"},
    {"SchmutzwasseranfallberechnenQs1", "Menü > Bemessung der Anlage > Schmutzwasseranfall berechnen Qs", true, "SchmutzwasserForm"},
    {"Schlammanfallangeben1", "Menü > Bemessung der Anlage > Schlammanfall angeben", true, "SchlammVolumenForm"},
    {"Dichtefaktorangeben1", "Menü > Bemessung der Anlage > Dichtefaktor angeben", true, "DichtefaktorForm"},
    {"Schlammfang1", "Menü > Baulicher Zustand der Anlage > Schlammfang", true, "BaulicherZustandSF"},
    {"Hauptfenster2", "Menü > Baulicher Zustand der Anlage > LFA Klasse II > Hauptfenster", true, "BaulicherZustandLFAII"},
    {"arierungsassistent1", "Menü > Baulicher Zustand der Anlage > LFA Klasse II > Tarierungs-Assistent", true, "Tarierung2Form"},
    {"Hauptfenster3", "Menü > Baulicher Zustand der Anlage > LFA Klasse I > Hauptfenster", true, "BaulicherZustandLFAI"},
    {"arierungsAssistent2", "Menü > Baulicher Zustand der Anlage > LFA Klasse I > Tarierungs-Assistent", true, "Tarierung1Form"},
    {"Hauptfenster4", "Menü > Baulicher Zustand der Anlage > Kompaktanlage > Hauptfenster", true, "BaulicherZustandLFAI"},
    {"arierungsAssistent3", "Menü > Baulicher Zustand der Anlage > Kompaktanlage > Tarierungs-Assistent", true, "Tarierung1Form"},
    {"Probenahmeschacht2", "Menü > Baulicher Zustand der Anlage > Probenahmeschacht", true, "ZustandForm"},
    {"DichtheitderAnlage1", "Menü > Dichtheit der Anlage", true, "DichtheitForm"},
    {"SchlammfangDatenerfassen1", "Menü > Skizze erstellen > Schlammfang Daten erfassen", true, "BautechnikSF"},
    {"LFAKlasseIIDatenerfassen1", "Menü > Skizze erstellen > LFA Klasse II Daten erfassen", true, "BautechnischLFAII"},
    {"LFAKlasseIDatenerfassen1", "Menü > Skizze erstellen > LFA Klasse I Daten erfassen", true, "BautechnischLFAI"},
    {"KompaktanlageDatenerfassen1", "Menü > Skizze erstellen > Kompaktanlage Daten erfassen", true, "BautechnikFA"},
    {"Fotodokumentation1", "Menü > Fotodokumentation", true, "BilderForm"},
    {"KompaktanlageodergemeinsamePrfung1", "Menü > Prüfprotokolle > Kompaktanlage oder gemeinsame Prüfung", true, nullptr},
    {"Schlammfang2", "Menü > Prüfprotokolle > Schlammfang", true, nullptr},
    {"LFAKlasseII2", "Menü > Prüfprotokolle > LFA Klasse II", true, nullptr},
    {"LFAKlasseI2", "Menü > Prüfprotokolle > LFA Klasse I", true, nullptr},
    {"Zulaufleitungen1", "Menü > Prüfprotokolle > Zulaufleitungen", true, nullptr},
    {"Probenahmeschacht3", "Menü > Prüfprotokolle > Probenahmeschacht", true, nullptr},
    {"Ablaufleitungen1", "Menü > Prüfprotokolle > Ablaufleitungen", true, nullptr},
    {"WeitereBauwerke1", "Menü > Prüfprotokolle > Weitere Bauwerke", false, nullptr},
    {"Entwsserungsplan1", "Menü > Entwässerungsplan", true, "EntwasserungsplanForm"},
    {"Entwsserungsplanerstellen1", "Menü > Entwässerungsplan erstellen", true, "ZeichnenForm"},
    {"AbscheiderDatenbank1", "Menü > Abscheider-Datenbank", true, "AbscheiderDatenbankForm"},
    {"Drucken1", "Berichte erzeugen > Gi-Prüfbericht erzeugen", true, "Drucken2"},
    {"BilderBlatterstellen1", "Berichte erzeugen > Fotodokumentation erstellen", false, nullptr},
    {"SchlammfangSkizzeerstellen1", "Berichte erzeugen > Bauteil-Skizze erzeugen > Schlammfang Skizze erzeugen", true, nullptr},
    {"AbscheiderSkizzeerstellen1", "Berichte erzeugen > Bauteil-Skizze erzeugen > Kombianlage Skizze erzeugen", true, nullptr},
    {"LFAKlasseIISkizzeerstellen1", "Berichte erzeugen > Bauteil-Skizze erzeugen > LFA Klasse II Skizze erzeugen", true, nullptr},
    {"LFAKlasseISkizzeerstellen1", "Berichte erzeugen > Bauteil-Skizze erzeugen > LFA Klasse I Skizze erzeugen", true, nullptr},
    {"DatenblattKompaktanlage1", "Berichte erzeugen > Überhöhungsberechnung > Datenblatt Kompaktanlage", false, nullptr},
    {"SF11", "Berichte erzeugen > Überhöhungsberechnung > Datenblatt Schlammfang > Schlammfang 1", false, nullptr},
    {"Schlammfang21", "Berichte erzeugen > Überhöhungsberechnung > Datenblatt Schlammfang > Schlammfang 2", false, nullptr},
    {"Schlammfang31", "Berichte erzeugen > Überhöhungsberechnung > Datenblatt Schlammfang > Schlammfang 3", false, nullptr},
    {"Schlammfang41", "Berichte erzeugen > Überhöhungsberechnung > Datenblatt Schlammfang > Schlammfang 4", false, nullptr},
    {"DatenblattLFAKlI1", "Berichte erzeugen > Überhöhungsberechnung > Datenblatt LFA Kl. I", false, nullptr},
    {"DatenblattLFAKlII1", "Berichte erzeugen > Überhöhungsberechnung > Datenblatt LFA Kl. II", false, nullptr},
    {"BetriebstagebuchVorlage1", "Berichte erzeugen > Betriebstagebuch erzeugen", true, nullptr},
    {"Kompaktanlage2", "DP-Protokolle > Kompaktanlage", true, nullptr},
    {"Schlammfang3", "DP-Protokolle > Schlammfang", true, nullptr},
    {"LFAKlasseII3", "DP-Protokolle > LFA Klasse II", true, nullptr},
    {"LFAKlasseI3", "DP-Protokolle > LFA Klasse I", true, nullptr},
    {"Zulaufleitungen2", "DP-Protokolle > Zulaufleitungen", true, nullptr},
    {"Probenahmeschacht4", "DP-Protokolle > Probenahmeschacht", true, nullptr},
    {"Ablaufleitungen2", "DP-Protokolle > Ablaufleitungen", true, nullptr},
    {"WeitereBauwerke2", "DP-Protokolle > Weitere Bauwerke", true, nullptr},
    {"Einstellungen1", "Einstellungen > Programmeinstellungen", true, "EinstellungenForm"},
    {"Prfberichtebearbeiten1", "Einstellungen > Berichtsvorlagen bearbeiten", true, "BerichtsVorlageBearbeitenForm"},
    {"Hilfe2", "Hilfe > Hilfe", true, nullptr},
    {"AbscheiderDatenbank2", "Hilfe > Abscheider-Datenbank", true, "AbscheiderDatenbankForm"},
    {"SofflisteDichte1", "Hilfe > Stoffliste Dichte", true, nullptr},
    {"MSWordWxport1", "Hilfe > Bewertungshilfe > MS Word Export", true, nullptr},
    {"PDFExport1", "Hilfe > Bewertungshilfe > PDF Export", true, nullptr},
    {"MSWordExport1", "Hilfe > Massnahmenliste > MS Word Export", true, nullptr},
    {"PDFExport2", "Hilfe > Massnahmenliste > PDF Export", true, nullptr},
    {"NachUpdatesuchen1", "Hilfe > Online nach Update suchen ...", true, nullptr},
    {"Updateinstallieren1", "Hilfe > Update installieren", false, nullptr},
    {"Info1", "Hilfe > Info", true, "InfoForm"},
};

} // namespace

// Checks in both directions: the row loop finds entries that are missing from the menus, the count
// finds entries that are missing from the table.
TEST(Menus, EveryItemHasItsCaptionStateAndWindow)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    int itemCount = 0;
    // The search goes through nested submenus too. Left out are actions that only open a submenu,
    // separators, and actions without an object name, since the table could not address those.
    for (QAction *a : f->menuBar()->findChildren<QAction *>())
        if (!a->menu() && !a->isSeparator() && !a->objectName().isEmpty())
            ++itemCount;
    EXPECT_EQ(itemCount, int(std::size(items)));  // no item beyond the table
    for (const Item &it : items) {
        // Adds the row's name to any failure below, which would otherwise show only the line in
        // the loop.
        SCOPED_TRACE(it.name);
        QAction *a = f->menuItem(it.name);
        // Stops the whole test, since the following lines use the pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(path(a), QString::fromUtf8(it.path));
        EXPECT_EQ(a->isEnabled(), it.enabled);
        // Rows that name no window end here, after caption and state are checked.
        if (!it.opens || !it.enabled)
            continue;
        // Without clearing, the window of the previous row would still be last in the list, and an
        // entry that opens nothing could pass when two neighbouring rows share a window.
        t.prompt.modalShown.clear();
        t.prompt.messages.clear();
        a->trigger();
        // back() on an empty vector is undefined, so the test has to stop before it.
        ASSERT_FALSE(t.prompt.modalShown.empty());
        // Only the last window counts; an entry that first shows another one still passes.
        EXPECT_EQ(t.prompt.modalShown.back(), QString::fromLatin1(it.opens));
    }
}

// Takes the PDF viewer away from a finished context and checks both places that react to it, the
// menus and the line in the info box.
TEST(Menus, WithoutAPdfViewerItsMenusAreDisabled)
{
    test::TestContext t;
    applyPdfAvailability(*t.ctx, false);
    // The first two names are not in the table above, because it holds no entries that open a
    // submenu. The other two are single entries from the help menu.
    for (const char *name : {"DPProtokolle1", "Prfprotokolle1", "PDFExport1", "PDFExport2"})
        EXPECT_FALSE(t.forms().Form1->menuItem(name)->isEnabled()) << name;
    EXPECT_EQ(t.forms().InfoForm->Label12->text(),
              "PDF-Anzeige: nicht vorhanden! Import + Anzeige von DP-Protokollen nicht möglich!");
}

// Button numbers start at 1, the arrays and pictures at 0. Button 3, for example, has the caption
// "Anlagendaten" at index 2, picture 2, and opens "AbscheideranlageForm".
TEST(ToolBar, NineSectionsOpenTheirDialogsAndShowTheDoneTick)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    const char *captions[] = {"Ordnungsprüfung", "Wartung und Entsorgung", "Anlagendaten", "Bemessung", "Zustand",
                              "Dichtheit", "Skizze", "Fotos", "Entwässerungsplan"};
    // Runs parallel to the captions, so a section that is inserted or moved must change in both
    // arrays at the same position.
    const char *opens[] = {"OrdnungspruefungForm", "Wartungform", "AbscheideranlageForm", "BemessungLFAForm", "ZustandForm",
                           "DichtheitForm", "BautechnErfassen", "BilderForm", "EntwasserungsplanForm"};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(f->sButton(i)->text(), QString::fromUtf8(captions[i - 1]));
        // Sections without a tick use pictures 0 to 8; the tick checked further down is picture 9.
        EXPECT_EQ(f->imageIndex(i), i - 1);
        // Leaves only the window of this click in the list, so that back() cannot return the one
        // before.
        t.prompt.modalShown.clear();
        f->sButton(i)->click();
        EXPECT_EQ(t.prompt.modalShown.back(), QString::fromLatin1(opens[i - 1]));
    }
    // Section 4 had picture 3 until now; the tick replaces it with 9.
    f->setDoneTick(4);
    EXPECT_EQ(f->imageIndex(4), 9);
    // The icon carries two pictures, one for each mode. They are compared as images because
    // QPixmap has no equality operator.
    const QIcon icon = f->sButton(4)->icon();
    // The tick shows, the section's own picture while the pointer is over the button.
    EXPECT_NE(icon.pixmap(30, QIcon::Normal).toImage(), icon.pixmap(30, QIcon::Active).toImage());
    // The tick belongs to one button: its neighbour keeps picture 4.
    EXPECT_EQ(f->imageIndex(5), 4);
}

// A fresh context has no arrangement chosen, so one click leads to one message and two windows.
// The comparison includes their order: the plant data come first, and the sizing follows without a
// second click.
TEST(ToolBar, SizingAsksForThePlantDataFirstWhileTheArrangementIsNotChosen)
{
    test::TestContext t;
    t.forms().Form1->BemessungButtonClick();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Bitte machen Sie zunächst Angaben über Daten der Anlage!"});
    EXPECT_EQ(t.prompt.modalShown, (std::vector<QString>{"AbscheideranlageForm", "BemessungLFAForm"}));
}

// Compares the overview before anything is entered. The numbers 4, 7, 15, 21 and 24 are missing
// from the table because they are separator lines, checked at the end.
TEST(Overview, LabelsStartWithTheirTexts)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    const QString none = "Sie haben noch keine Daten eingegeben";
    struct Case {
        int label;
        QString text;
        bool visible;
    };
    // Labels 26 to 29 already hold the same text as the others but start hidden, so text and
    // visibility have to be checked apart.
    const Case cases[] = {
        {2, "Ordnungsprüfung", true}, {3, none, true}, {5, "Anschluss-, Bestands- und Betriebsdaten", true},
        {6, none, true}, {8, none, true}, {9, none, true}, {10, none, true}, {11, none, true}, {12, none, true},
        {13, "Bemessung der Anlage", true}, {14, none, true}, {16, "Baulicher Zustand der Anlage", true},
        {17, "Zustand Sonstige Anlagen", true}, {18, "Zustand LFA Klasse I", true}, {19, "Zustand LFA Klasse II", true},
        {20, "Zustand Schlammfang", true}, {22, "Zustand Probenahmeschacht", true}, {23, "Dichtheit der Anlage", true},
        {25, none, true}, {26, none, false}, {27, none, false}, {28, none, false}, {29, none, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(f->overviewLabel(c.label)->text(), c.text) << c.label;
        // The window is not shown in this test, so isVisible() would be false for any label.
        // isVisibleTo() tells whether the label would appear once the window does.
        EXPECT_EQ(f->overviewLabel(c.label)->isVisibleTo(f), c.visible) << c.label;
        // Ties the number used for the lookup to the object name: 26 must lead to "Label26".
        EXPECT_EQ(f->overviewLabel(c.label)->objectName(), QString("Label%1").arg(c.label));
    }
    // Only the first five underscores are compared, so the length of a line may change freely.
    for (int separator : {4, 7, 15, 21, 24})
        EXPECT_TRUE(f->overviewLabel(separator)->text().startsWith("_____")) << separator;
}

// The first part needs no window, as the text functions are static. The second part covers the
// example text in the site field, which goes away when the field is entered.
TEST(Hauptfenster, TextFunctionsAndTheSiteExample)
{
    // A count beyond the length gives the whole text, so "ab" with 5 stays "ab"; a count of 0
    // gives an empty text.
    EXPECT_EQ(TForm1::RightStr("abcdef", 2), "ef");
    EXPECT_EQ(TForm1::RightStr("ab", 5), "ab");
    EXPECT_EQ(TForm1::RightStr("ab", 0), "");
    EXPECT_EQ(TForm1::LeftStr("abcdef", 2), "ab");
    EXPECT_EQ(TForm1::LeftStr("ab", 5), "ab");

    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    // One space more at the end makes this a text of the user's, which entering the field must
    // keep. The comparison is therefore exact, without trimming.
    f->Standortedit->setText("z.B. Tankstelle Muster - Waschplatz ");
    f->StandorteditEnter();
    EXPECT_EQ(f->Standortedit->text(), "z.B. Tankstelle Muster - Waschplatz ");
    f->Standortedit->setText("z.B. Tankstelle Muster - Waschplatz");
    f->StandorteditEnter();
    EXPECT_EQ(f->Standortedit->text(), "");
}

// Presses three buttons in a fresh context and compares their messages in click order. With a name
// entered, the first of them asks a question in place of its message.
TEST(Hauptfenster, ClientOperatorAndSiteNeedAName)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    f->Button3->click();
    f->Button4->click();
    f->Button5->click();  // the example text counts as no site
    EXPECT_EQ(t.prompt.texts(), (QStringList{"Sie haben keinen Firmenname angegeben!", "Sie haben keinen Firmenname angegeben!",
                                             "Sie haben keinen Standort angegeben!"}));
    t.prompt.messages.clear();
    f->AuftraggeberFirmaEdit->setText("Muster GmbH");
    // The answer has to be in place before the click, because the question is asked while the
    // click is being handled.
    t.prompt.answers = {MsgButton::No};
    f->Button3->click();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Soll der Auftraggeber der Datenbank hinzugefügt werden?"});
}

// The mouse and the Space key press the box alike: unticked, it is ticked and
// asks for the inspected scope; ticked, it is unticked and asks nothing.
TEST(Hauptfenster, PressingTheUntickedTechnicalInspectionAsksForTheScope)
{
    // Names are kept beside the actions so that a failure tells which way of pressing it came
    // from.
    const std::pair<const char *, std::function<void(QWidget *)>> presses[] = {
        {"mouse", mouseClick},
        {"Space", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Space); }},
    };
    // Each way gets a new context, since the first press must find the box unticked and the list
    // of windows empty.
    for (const auto &[how, press] : presses) {
        test::TestContext t;
        TForm1 *f = t.forms().Form1;
        // mouseClick() takes its point from the size of the box, so the window is shown before the
        // press.
        f->show();
        press(f->TechnischePruefungCheckBox);
        EXPECT_TRUE(f->TechnischePruefungCheckBox->isChecked()) << how;
        EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"AnlagenGepr"}) << how;
        press(f->TechnischePruefungCheckBox);
        EXPECT_FALSE(f->TechnischePruefungCheckBox->isChecked()) << how;
        // The list is not cleared after the first press: a size of still 1 shows that unticking
        // opened nothing.
        EXPECT_EQ(t.prompt.modalShown.size(), 1u) << how;
    }
}

// Uses a temporary program folder that holds a single PDF, so one handler finds its file while the
// other two have to name what they miss.
TEST(Hauptfenster, AssessmentAidPdfsShowInTheOwnViewerAndWhatIsMissingIsNamed)
{
    test::TestContext t;
    t.shared().paths.programFolder = t.tmp.filePath("program") + '/';
    // Creates both levels of the path; QFile::copy() would fail without the target folder.
    QDir().mkpath(t.tmp.filePath("program/Anlagen"));
    const QString shown = t.tmp.filePath("program/Anlagen/A10_bewertungshilfe_LFA.pdf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RENDAL_PROGRAM_DIR "/Anlagen/A10_bewertungshilfe_LFA.pdf"), shown));
    TForm1 *f = t.forms().Form1;
    QString location;
    // Runs while the viewer counts as open and notes its location at that moment, not after the
    // handler has returned.
    t.prompt.onModal = [&](QDialog *) {
        location = t.forms().PDFAnzeigeForm->WebBrowser1->location();
        return 0;
    };
    f->PDFExport1Click();
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"PDFAnzeigeForm"});
    EXPECT_EQ(location, shown);
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();

    f->PDFExport2Click();  // not shipped here
    f->Hilfe2Click();      // neither
    // Still the one window from the first handler: neither missing file led to an empty viewer.
    EXPECT_EQ(t.prompt.modalShown.size(), 1u);
    // The messages show paths with the platform's separators, so the expected text is built in the
    // same way.
    const QString folder = QDir::toNativeSeparators(t.tmp.filePath("program"));
    EXPECT_EQ(t.prompt.texts(),
              (QStringList{"Die Datei \"A10_massnahmenliste_LFA.pdf\" kann nicht angezeigt werden.\nSie liegt im Ordner \"" +
                               QDir::toNativeSeparators(t.tmp.filePath("program/Anlagen")) + "\".",
                           "Die Hilfe \"Rendal_Hilfe.html\" kann nicht geöffnet werden.\nSie liegt im Ordner \"" + folder +
                               "\"."}));
    // The system's opener was not used, neither for the PDF that the own viewer shows nor for the
    // missing files.
    EXPECT_TRUE(t.system.opened.isEmpty());
}

// Covers two kinds of failure. In the first round opening fails at once and the message is there
// after the click. In the second the opener seems to work and reports its failure later, so the
// message comes only with failLater(). Both rounds must end with exactly one message.
TEST(Hauptfenster, HelpThatNothingOpensIsNamedAtOnceOrWhenItsOpenerFails)
{
    for (const bool later : {false, true}) {
        test::TestContext t;
        // The real program folder, not a temporary one: the later failure can only be reached when
        // the help file is there to be opened.
        t.shared().paths.programFolder = QStringLiteral(RENDAL_PROGRAM_DIR "/");
        t.system.opensFail = !later;
        t.system.opensFailLater = later;
        t.forms().Form1->Hilfe2Click();
        EXPECT_EQ(t.prompt.messages.size(), later ? 0u : 1u);
        // In the first round this must add nothing, or the failure would be named twice.
        t.system.failLater();
        ASSERT_EQ(t.prompt.messages.size(), 1u) << later;
        EXPECT_EQ(t.prompt.lastText(), "Die Hilfe \"Rendal_Hilfe.html\" kann nicht geöffnet werden.\nSie liegt im Ordner \"" +
                                           QDir::toNativeSeparators(QStringLiteral(RENDAL_PROGRAM_DIR)) + "\".");
    }
}

// RENDAL_VERSION is a string literal, joined to the text before it at compile time. FormShow() is
// called directly, so no window has to appear.
TEST(InfoBox, ShowsTheVersionOfTheBuild)
{
    test::TestContext t;
    t.forms().InfoForm->FormShow();
    EXPECT_EQ(t.forms().InfoForm->Label1->text(), "Rendal - Version " RENDAL_VERSION);
}

// Compares the room a label has with the room its text needs, which depends on the font and style
// of the machine the test runs on.
TEST(InfoBox, EveryLineShowsWhole)
{
    test::TestContext t;
    TInfoForm *info = t.forms().InfoForm;
    info->show();
    // Lets pending layout and show events finish before sizes are read.
    QCoreApplication::processEvents();
    for (QLabel *l : {info->Label1, info->Label2, info->Label7, info->Label8, info->Label11}) {
        // A wrapped text gets higher as its label gets narrower, so its height follows from the
        // present width. A single line needs just the height of its size hint.
        const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
        EXPECT_GE(l->height(), needed) << qPrintable(l->objectName());
        // Width is checked for single lines only, since a wrapped text adapts to its label.
        if (!l->wordWrap()) {
            EXPECT_GE(l->width(), l->sizeHint().width()) << qPrintable(l->objectName());
        }
    }
    info->close();
}
