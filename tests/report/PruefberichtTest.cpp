// The inspection report: the frame (progress, cursor, Word missing, template
// missing, fields the template lacks), the table writer, and the sections
// read back from a document that DocxWord wrote.
#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
#include "capture/AnlagenGepr.h"
#include "capture/Dichtheit.h"
#include "capture/Ordnungspruefung.h"
#include "platform/Formats.h"
#include "report/Berichtsfelder.h"
#include "report/Pruefbericht.h"
#include "report/ReportSections.h"
#include "report/ReportTestSupport.h"
#include "state/Classification.h"
#include "support/TestContext.h"
#include "widgets/Controls.h"
#include "word/DocxContents.h"
#include "word/DocxWord.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <functional>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

using test::Report;
using test::expectRestored;
using test::ShowingWord;

// The same end position, 130, is expected here with a complete template and in the test with
// lacking fields. Skipped fields must therefore not shorten the progress, and a report step added
// or dropped has to be followed up in both places.
TEST(Pruefbericht, RunsThirteenStepsAndShowsTheDocument)
{
    Report r;
    r.run();
    // The order is the point here: the template is opened before a single field is written, and
    // the document is shown only as the very last call, so the inspector never sees a half-filled
    // report.
    EXPECT_EQ(r.word->calls.first(), "AddDocument(/vorlagen/BerichtSoloHV.docx)");
    EXPECT_EQ(r.word->calls.last(), "MakeVisible()");
    EXPECT_EQ(r.word->positionWhenShown, 130);
    expectRestored(r);
    EXPECT_TRUE(r.t.prompt.messages.empty());
}

// No program for ".docx": the report is written all the same, and the one
// message names it and its folder.
TEST(Pruefbericht, WithoutWordProcessorTheReportIsWrittenAndNamed)
{
    Report r;
    // Everything runs as usual except that no viewer is there. The run goes through runHandler
    // with the test's prompt, so that the one message can be looked up afterwards by the start of
    // the report's name.
    test::writeDocumentsWithoutViewer(r.t);
    runHandler(r.t.prompt, [&] { r.run(); });
    test::expectWrittenAndNamed(r.t, QStringLiteral("Prüfbericht - Muster - "));
    expectRestored(r);
}

TEST(Pruefbericht, MissingTemplateFileRestoresCursorAndProgress)
{
    Report r;
    // A program for ".docx" is registered so that the run cannot stumble over a missing viewer.
    // The missing template is then the one reason left for the error.
    r.t.system.programs[QStringLiteral(".docx")] = QStringLiteral("Textverarbeitung");
    r.t.useDocxWord();
    // The path is only named, and nothing in this test puts a template there, so opening
    // BerichtSoloHV.docx has to fail.
    r.t.shared().paths.templateFolder = r.t.tmp.filePath("leer");
    EXPECT_THROW(r.run(), RendalError);
    expectRestored(r);
    // No document came into being, so none may be handed to the system for display, although a
    // program for it is registered.
    EXPECT_TRUE(r.t.system.opened.isEmpty());
}

TEST(Pruefbericht, TemplateLackingFieldsGetsEveryOtherFieldAndOneMessage)
{
    // The second list lacks two fields that belong to different points. Both names must turn up in
    // the same error, which proves that the fill goes on after the first missing field and
    // collects the names instead of stopping there.
    for (const QStringList &lacking : {QStringList{"Bemerkung2_3"}, QStringList{"BTBMangel2_1", "Frist2_8"}}) {
        Report r(lacking);
        // These answers make points 2_3 and 2_8 defects. Without a defect their class fields would
        // stay unwritten, and the checks on Klasse2_3 and Klasse2_8 below would have no text to
        // find.
        r.order().ZustimmungdesBetreibersRadioGroup->setCurrentIndex(1);
        r.order().EntwaesserungsplanRadioGroup->setCurrentIndex(1);
        r.order().LabeledEdit3->setText("alt");
        try {
            r.run();
            // Needed because all checks on the message sit in the catch block: a run that returned
            // normally would skip them and the test would pass without having looked at anything.
            ADD_FAILURE() << "no error for " << lacking.join(',').toStdString();
        } catch (const RendalError &e) {
            for (const QString &name : lacking)
                EXPECT_TRUE(e.text.contains(name)) << e.text.toStdString();
            EXPECT_TRUE(e.text.contains("BerichtSoloHV.docx")) << e.text.toStdString();
        }
        // A field the template lacks must not be recorded as written, neither as text nor as a
        // tick box. Both maps are searched because the name alone does not tell which kind the
        // field is.
        for (const QString &name : lacking)
            EXPECT_FALSE(r.word->texts.contains(name) || r.word->checks.contains(name));
        // Fields before and after the missing ones are written all the same.
        EXPECT_EQ(r.word->texts.value("Klasse2_3"), "erheblicher Mangel");
        EXPECT_EQ(r.word->texts.value("Klasse2_8"), "erheblicher Mangel");
        EXPECT_TRUE(r.word->texts.contains("Bemerkung2_8"));
        EXPECT_EQ(r.word->calls.last(), "MakeVisible()");
        EXPECT_EQ(r.word->positionWhenShown, 130);
        expectRestored(r);
    }
}

// A write the word processor refuses ends the fill, yet the document is shown
// and cursor and progress come back before the error leaves.
TEST(Pruefbericht, FailedWriteStillShowsDocumentAndRestores)
{
    // Builds on ShowingWord so that the progress position is still noted when the document is
    // shown. Only one text field is refused; the throw comes before the recording, so the refused
    // field leaves no trace in texts.
    struct RefusingWord : ShowingWord {
        void SetFieldText(const QString &name, const QString &text) override
        {
            if (name == "Bemerkung2_2")
                throw RendalError("Word antwortet nicht.");
            // All other fields must be passed on to the recording base, or texts would stay empty
            // and the check on BTBMangel2_1 would fail for the wrong reason.
            RecordingWord::SetFieldText(name, text);
        }
    };
    Report r;
    auto w = std::make_unique<RefusingWord>();
    w->progress = r.progress;
    // The raw pointer has to be taken before the move, since afterwards the context owns the
    // object and w is empty. The checks below read through it because the context no longer uses
    // the word that the fixture had set up.
    auto *refusing = w.get();
    r.t.ctx->word = std::move(w);
    EXPECT_THROW(r.run(), RendalError);
    EXPECT_EQ(refusing->calls.last(), "MakeVisible()");
    // These two checks fix the point where the fill broke off: BTBMangel2_1 is written before the
    // refused Bemerkung2_2, and Bemerkung2_3 would come after it. They depend on the row order of
    // the order check table, so moving rows there means choosing other fields here.
    EXPECT_TRUE(refusing->texts.contains("BTBMangel2_1"));
    EXPECT_FALSE(refusing->texts.contains("Bemerkung2_3"));
    expectRestored(r);
}

// Strings the tables together in the given order and keeps repeated rows. That matters to the
// catalogue comparison, which should notice a field that two tables of one section both claim.
report::Table joined(std::initializer_list<report::Table> tables)
{
    report::Table all;
    for (const report::Table &t : tables)
        all.insert(all.end(), t.begin(), t.end());
    return all;
}

// Every name the built sections' tables write is a catalogue field of the
// section, and every catalogue field of the section is written.
TEST(Pruefbericht, TablesWriteExactlyTheirSectionsCatalogueFields)
{
    const struct {
        ReportSection section;
        report::Table table;
    } cases[] = {
        {ReportSection::Deckblatt, report::coverTable()},
        {ReportSection::Ordnungspruefung, report::orderCheckTable()},
        {ReportSection::Bemessung, report::sizingTable()},
        {ReportSection::WartungEntsorgung, report::maintenanceTable()},
        {ReportSection::Zustand, [] {
             // All five condition blocks are joined here, whatever a given plant would open,
             // because the catalogue lists the fields of the whole section.
             report::Table all;
             for (const report::Table &block :
                  {report::conditionSludgeTrapTable(), report::conditionClassIITable(), report::conditionClassITable(),
                   report::conditionOtherTreatmentTable(), report::conditionSamplingTable()})
                 all.insert(all.end(), block.begin(), block.end());
             return all;
         }()},
        {ReportSection::Anlagendaten,
         joined({report::pipeRoutingTable(), report::arrangementTable(), report::sourcesTable(),
                 report::recirculationTable(), report::cleanersTable()})},
    };
    for (const auto &c : cases) {
        // Both sides are compared as sorted lists and not as sets. The order of rows is therefore
        // free, but a name that stands twice on one side and once on the other still fails, as
        // does one that is missing on either side.
        QStringList catalogue;
        for (const ReportField &f : reportFields())
            if (f.section == c.section)
                catalogue << f.qname();
        QStringList written = report::fieldsOf(c.table);
        written.sort();
        catalogue.sort();
        EXPECT_EQ(written, catalogue) << sectionTitle(c.section);
    }
}

TEST(Pruefbericht, OrderCheckTicksByAnswerAndWritesClassAndDeadline)
{
    // The list is a pointer to member because each case gets a new Report with its own dialog. An
    // empty cls stands for an answer without a defect, for which the class field must not be
    // written at all.
    struct Case {
        QComboBox *TOrdnungspruefungForm::*list;
        int index;
        QString box, classField, cls, deadlineField, deadline;
    };
    // One tick box can stand for different ratings, so box and class are checked apart.
    // DibtRadioGroup shows it: positions 1 and 2 both tick Ordnung5fehlt, but 1 gives a minor
    // defect with "3 Monate" and 2 a major one with the text about the authority. Position 3 ticks
    // Ordnung5unrel and is no defect.
    const Case cases[] = {
        {&TOrdnungspruefungForm::BetriebstagebuchRadioGroup, 2, "Ordnung7unrel", "Klasse2_1", "geringfügiger Mangel", "Frist2_1", "3 Monate"},
        {&TOrdnungspruefungForm::WasserrechtlicheGenehmigungRadioGroup, 2, "Ordnung2unrel", "Klasse2_2", "", "Frist2_2", ""},
        {&TOrdnungspruefungForm::ZustimmungdesBetreibersRadioGroup, 1, "Ordnung3fehlt", "Klasse2_3", "erheblicher Mangel", "Frist2_3", "1 Monat"},
        {&TOrdnungspruefungForm::DibtRadioGroup, 2, "Ordnung5fehlt", "Klasse2_4", "erheblicher Mangel", "Frist2_4", "Weitere Vorhergehensweise mit Behörde klären"},
        {&TOrdnungspruefungForm::DibtRadioGroup, 1, "Ordnung5fehlt", "Klasse2_4", "geringfügiger Mangel", "Frist2_4", "3 Monate"},
        {&TOrdnungspruefungForm::DibtRadioGroup, 3, "Ordnung5unrel", "Klasse2_4", "", "Frist2_4", ""},
        {&TOrdnungspruefungForm::BedienungsanleitungRadioGroup, 2, "Ordnung6unrel", "Klasse2_5", "geringfügiger Mangel", "Frist2_5", "3 Monate"},
        {&TOrdnungspruefungForm::SachkundeRadioGroup, 2, "Sachkundeunrel", "Klasse2_7", "", "Frist2_7", ""},
        {&TOrdnungspruefungForm::EntwaesserungsplanRadioGroup, 2, "Ordnung4unrel", "Klasse2_8", "erheblicher Mangel", "Frist2_8", "3 Monate"},
    };
    for (const Case &c : cases) {
        Report r;
        // All answers of the dialog are cleared first, whatever they start with. Only then can the
        // count further down expect a single ticked box for the one answer that is set next.
        for (QComboBox *list : r.order().findChildren<QComboBox *>())
            list->setCurrentIndex(-1);
        (r.order().*c.list)->setCurrentIndex(c.index);
        r.run();
        const QString what = c.box + " " + QString::number(c.index);
        EXPECT_EQ(r.word->checks.value(c.box), true) << what.toStdString();
        // Exactly one box of the section is ticked: the unanswered points tick none.
        int ticked = 0;
        // Only boxes written as true add to the count; one written as false adds nothing. The
        // section is looked up in the catalogue by field name, so each recorded box name has to be
        // known there.
        for (auto it = r.word->checks.cbegin(); it != r.word->checks.cend(); ++it)
            if (findReportField(it.key())->section == ReportSection::Ordnungspruefung)
                ticked += it.value();
        EXPECT_EQ(ticked, 1) << what.toStdString();
        // No defect leaves class and deadline as the template has them.
        EXPECT_EQ(r.word->texts.contains(c.classField), !c.cls.isEmpty()) << what.toStdString();
        // For a field that was not written value() gives an empty string as well, so this line
        // alone could not tell "empty" from "untouched". The contains() check before it makes that
        // difference for the class.
        EXPECT_EQ(r.word->texts.value(c.classField), c.cls) << what.toStdString();
        EXPECT_EQ(r.word->texts.value(c.deadlineField), c.deadline) << what.toStdString();
    }
}

TEST(Pruefbericht, CleaningAgentsDecideOverBothListsAndEmptyWithoutDefect)
{
    struct Case {
        int first, second;
        QStringList boxes;
        QString cls;
    };
    // Position 3 ticks no box and counts as no defect, in either list. With {3, 1} the second list
    // alone brings the defect, with {2, 0} the first alone, so one bad answer is enough. In the
    // last case the unanswered second list (-1) adds neither a box nor a defect.
    const Case cases[] = {
        {3, 1, {"Wasch2fehlt"}, "geringfügiger Mangel"},
        {3, 3, {}, ""},
        {2, 0, {"Waschunvol", "Wasch2OK"}, "geringfügiger Mangel"},
        {0, -1, {"WaschOK"}, ""},
    };
    for (const Case &c : cases) {
        Report r;
        r.order().WaschmittelRadioGroup->setCurrentIndex(c.first);
        r.order().Waschmittel2RAdioGroup->setCurrentIndex(c.second);
        r.run();
        // The ticked boxes are gathered in the order of the names in the loop below, so the boxes
        // of a case have to be listed in that order too.
        QStringList ticked;
        for (const char *box : {"WaschOK", "Waschfehlt", "Waschunvol", "Wasch2OK", "Wasch2fehlt", "Wasch2unvol"})
            if (r.word->checks.value(box))
                ticked << box;
        EXPECT_EQ(ticked, c.boxes) << c.first << c.second;
        // The one point that empties its fields when there is no defect.
        ASSERT_TRUE(r.word->texts.contains("Klasse2_6"));
        EXPECT_EQ(r.word->texts.value("Klasse2_6"), c.cls);
        EXPECT_EQ(r.word->texts.value("Frist2_6"), c.cls.isEmpty() ? "" : "3 Monate");
    }
}

TEST(Pruefbericht, ChangedDeadlineTextsAndCommentsAppearUnchanged)
{
    Report r;
    // The text is replaced in the ratings and not in the report, so the run has to fetch it from
    // there. Answer 1 of the next line leads to this entry, and its text must come out word for
    // word in Frist2_1.
    r.t.shared().ratings.deadlineTexts[1] = QStringLiteral("binnen 10 Wochen");
    r.order().BetriebstagebuchRadioGroup->setCurrentIndex(1);
    r.order().LabeledEdit1->setText(QStringLiteral("Seiten fehlen"));
    r.order().LabeledEdit2->setText(QString());
    r.run();
    EXPECT_EQ(r.word->texts.value("Frist2_1"), "binnen 10 Wochen");
    EXPECT_EQ(r.word->texts.value("BTBMangel2_1"), "Seiten fehlen");
    // An empty remark is still written, so that it replaces what the template has in the field.
    // The check is needed because value() would also give "" for a field that was left out.
    EXPECT_TRUE(r.word->texts.contains("Bemerkung2_2"));
    EXPECT_EQ(r.word->texts.value("Bemerkung2_2"), "");
}

TEST(Pruefbericht, CoverWritesHeaderScopeAndDates)
{
    Report r;
    TForm1 &main = *r.t.forms().Form1;
    // Prefix and edit text are joined without anything between them: the hyphen in the expected
    // number comes from the edit.
    r.t.shared().project.reportNumberPrefix = QStringLiteral("20240115");
    main.Berichtnummeredit->setText(QStringLiteral("-7"));
    main.AuftraggeberFirmaEdit->setText(QStringLiteral("Müller GmbH"));
    main.DatumEdit->setDate(QDate(2024, 3, 5));
    main.PruefungskriterienRadioGroup->setCurrentIndex(2);
    main.HinweiseMemo->setText(QStringLiteral("Schacht 2 verschlammt"));
    // The box is cleared while its text is set, here and for CheckBox5 with Edit1. The text fields
    // must be written regardless of their boxes.
    main.VorschriftSonstige->setChecked(false);
    main.VorschriftSonstige->setText(QStringLiteral("DWA-A 138"));
    r.t.forms().AnlagenGepr->CheckBox5->setChecked(false);
    r.t.forms().AnlagenGepr->Edit1->setText(QStringLiteral("Rinne"));
    r.t.forms().EinstellungenForm->PruferPLZOrtEdit->setText(QStringLiteral("Kassel"));
    r.run();
    const auto &t = r.word->texts;
    EXPECT_EQ(t.value("Berichtnr1"), "20240115-7");
    EXPECT_EQ(t.value("AuftraggeberFirma"), "Müller GmbH");
    EXPECT_EQ(t.value("Datum"), "05.03.2024");
    EXPECT_EQ(t.value("Datum2"), "05.03.2024");
    EXPECT_EQ(t.value("Ort150"), "Kassel");
    EXPECT_EQ(t.value("Bemerkungen"), "Schacht 2 verschlammt");
    EXPECT_EQ(t.value("VorschriftText"), "DWA-A 138");
    EXPECT_EQ(t.value("GeprSonstigeText"), "Rinne");
    const auto &c = r.word->checks;
    EXPECT_TRUE(c.value("Nachprüfung"));
    EXPECT_FALSE(c.contains("Erstprüfung") || c.contains("wiederkehrend") || c.contains("bestehend"));
    // The default of true makes a box that was never written fail. These boxes must be written as
    // false, unlike the inspection kinds above, where only the chosen box is touched and the
    // others do not appear in checks.
    EXPECT_EQ(c.value("VorschriftSonstiges", true), false);
    EXPECT_EQ(c.value("GeprSonstige", true), false);
}

TEST(Pruefbericht, CoverVerdictFromTheTotals)
{
    // Each case changes the state before the run and names the boxes it expects. The entries touch
    // different parts of the ratings, so that each is shown to count towards the verdict by
    // itself.
    const struct {
        const char *what;
        std::function<void(test::TestContext &)> set;
        bool withDefect, reinspection;
    } cases[] = {
        {"nothing recorded", [](test::TestContext &) {}, false, false},
        {"one tank condition flag", [](test::TestContext &t) { t.shared().ratings.tankConditionFlags[2] = 1; }, true,
         false},
        {"a maintenance defect", [](test::TestContext &t) { t.shared().ratings.maintenance[3] = {1, 2, 0}; }, true,
         false},
        // Section 9 prints the missing protocols' defect: the cover counts it.
        {"a tightness report flag",
         [](test::TestContext &t) {
             t.forms().DichtheitForm->AdvOfficeRadioGroup7->setCurrentIndex(1);
             t.shared().ratings.tightness[4] = {3, 3, 1};
         },
         true, true},
    };
    for (const auto &c : cases) {
        Report r;
        c.set(r.t);
        r.run();
        const auto &k = r.word->checks;
        // The two verdict boxes shut each other out: the one that does not apply is not written as
        // false but left out, which is why contains() is asked and not the value.
        EXPECT_EQ(k.contains("MitMangel"), c.withDefect) << c.what;
        EXPECT_EQ(k.contains("OhneMangel"), !c.withDefect) << c.what;
        // A defect alone does not call for a reinspection. The tank flag and the maintenance
        // defect give MitMangel without this box, and only the tightness case brings both.
        EXPECT_EQ(k.contains("NachprüfungJa"), c.reinspection) << c.what;
        // The report only reads: the totals are not stored anywhere.
        EXPECT_EQ(defectTotal(r.t.shared()) > 0, c.withDefect) << c.what;
    }
}

TEST(Pruefbericht, PipeRoutingTicksAnswerAndRatesDeviation)
{
    // Positions 1 and 2 both count as a defect, though they tick different boxes. No answer (-1)
    // ticks nothing and is not a defect here, unlike an unanswered first list in the condition
    // section.
    const struct {
        int index;
        const char *box;
        bool defect;
    } cases[] = {{0, "Ja3_1", false}, {1, "Nein3_1", true}, {2, "np3_1", true}, {-1, nullptr, false}};
    for (const auto &c : cases) {
        Report r;
        r.t.forms().AbscheideranlageForm->LeitungsverlaufRadioGroup->setCurrentIndex(c.index);
        r.t.forms().AbscheideranlageForm->LeitungsverlaufEdit1->setText(QStringLiteral("Bogen fehlt"));
        r.run();
        for (const char *box : {"Ja3_1", "Nein3_1", "np3_1"})
            EXPECT_EQ(r.word->checks.contains(box), c.box && QString(box) == c.box) << c.index << box;
        EXPECT_EQ(r.word->texts.value("Bemerkung3_1"), "Bogen fehlt");
        EXPECT_EQ(r.word->texts.value("Klasse3_1"), c.defect ? "erheblicher Mangel" : "") << c.index;
        EXPECT_EQ(r.word->texts.value("Frist3_1"), c.defect ? "3 Monate" : "") << c.index;
    }
}

// Arrangement box by plant arrangement; "andere Konfiguration ..." takes the
// other-configuration dialog's arrangement; "Bitte wählen ..." ticks none.
TEST(Pruefbericht, ArrangementBoxFollowsPlantOrOtherConfiguration)
{
    // The second number only matters when the first is 4: {0, 2} stays SIP, while {4, 2} becomes
    // SIIIP. Position 3 of the other list and position 5 of the plant list name no arrangement
    // with a box, so nothing is ticked.
    const struct {
        int arrangement, other;
        const char *box;
    } cases[] = {{0, 2, "SIP"}, {3, 0, "SESP"}, {4, 1, "SIIP"}, {4, 2, "SIIIP"}, {4, 3, nullptr}, {5, 0, nullptr}};
    for (const auto &c : cases) {
        Report r;
        r.t.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(c.arrangement);
        r.t.forms().LFAKonfigForm->sComboBox1->setCurrentIndex(c.other);
        // Construction and drainage system are the same in each case. Their boxes must be ticked
        // even where the arrangement yields none.
        r.t.forms().AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(2);
        r.t.forms().AbscheideranlageForm->EntwässerungssystemCombo->setCurrentIndex(11);
        r.run();
        for (const char *box : {"SIP", "SIIP", "SIIIP", "SESP"})
            EXPECT_EQ(r.word->checks.contains(box), c.box && QString(box) == c.box) << c.arrangement << c.other << box;
        EXPECT_TRUE(r.word->checks.value("Stapelbehälter3_2"));
        EXPECT_TRUE(r.word->checks.value("GW3_3"));
        EXPECT_FALSE(r.word->checks.contains("Einzelbehälter3_2"));
    }
}

// The report written by DocxWord into the one-trap template and read back.
TEST(Pruefbericht, DocxReportReadsBack)
{
    Report r;
    r.t.system.programs[QStringLiteral(".docx")] = QStringLiteral("Textverarbeitung");
    r.t.useDocxWord();
    // Points at the program's own folder, so the real template is filled. This is the test that
    // would notice field names that the code and the shipped template spell differently.
    r.t.shared().paths.templateFolder = QStringLiteral(RENDAL_PROGRAM_DIR);
    r.order().DibtRadioGroup->setCurrentIndex(2);
    r.order().LabeledEdit4->setText(QStringLiteral("Zulassung nicht auffindbar"));
    r.run();
    // Has to be an ASSERT, because the next line takes the first opened path and an empty list has
    // none.
    ASSERT_EQ(r.t.system.opened.size(), 1);
    const word::DocxContents doc = word::readDocxContents(r.t.system.opened.first());
    EXPECT_TRUE(doc.checks.value("Ordnung5fehlt"));
    EXPECT_EQ(doc.texts.value("Bemerkung2_4"), "Zulassung nicht auffindbar");
    EXPECT_EQ(doc.texts.value("Klasse2_4"), "erheblicher Mangel");
    EXPECT_EQ(doc.texts.value("Frist2_4"), "Weitere Vorhergehensweise mit Behörde klären");
    expectRestored(r);
}

} // namespace
