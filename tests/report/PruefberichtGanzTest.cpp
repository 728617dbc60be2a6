// The whole inspection report: the fully recorded inspection written by the
// real Word layer into the four-trap template and read back, section by
// section; and for every report template, the fields the report's tables can
// write against the fields the template holds.
#include "report/BerichtTeile.h"
#include "report/Berichtsfelder.h"
#include "report/ReportSections.h"
#include "report/ReportTemplates.h"
#include "report/ReportTestSupport.h"
#include "support/FilledInspection.h"
#include "word/DocxContents.h"
#include "word/DocxWord.h"

#include <gtest/gtest.h>
#include <variant>

using namespace rendal;

namespace {

using test::Report;

// A field the report leaves as the template has it.
struct Untouched {};
// Lets a table row say untouched next to texts and booleans. Only the type carries the meaning, as
// the struct holds no data.
constexpr Untouched untouched;

// A text field's expected result, a check box's expected state, or untouched.
struct Expected {
    // The catalogue name of the field as UTF-8 bytes. Some names contain umlauts, so it goes
    // through QString::fromUtf8 before each lookup.
    const char *field;
    // The initialiser in the table picks the alternative: a string literal becomes const char *,
    // since it only has to decay to a pointer, and true or false becomes bool. The check "false"
    // must therefore be written as a boolean; as a quoted word it would be compared as a text
    // field.
    std::variant<const char *, bool, Untouched> value;
};

// One report section with the rows expected in it. The section is more than a heading for failure
// messages: the test also requires the catalogue to file each listed field under it.
struct SectionValues {
    ReportSection section;
    std::vector<Expected> values;
};

// What the filled inspection's report shows, section by section.
const std::vector<SectionValues> &expectedReport()
{
    // Built once on the first call and kept for the whole run, so the returned reference stays
    // valid. Only the fields listed here are checked by value; a field without a row can change
    // without failing the section test.
    static const std::vector<SectionValues> table = {
        {ReportSection::Deckblatt,
         {
             {"Berichtnr1", "20240305-12"},
             {"AuftraggeberFirma", "Stadtwerke Musterstadt"},
             {"BetreiberOrt", "Kassel-Bettenhausen"},
             {"Anlagenstandort", "Waschplatz hinter Halle 2"},
             {"Prüfer", "Dipl.-Ing. Petra Schulz"},
             {"Sachverständiger", true},
             {"wiederkehrend", true},
             {"Erstprüfung", false},
             {"GeprSonstige", true},
             {"GeprSonstigeText", "Hofablauf"},
             {"GeprBauwerk", false},
             {"GeprAbscheiderBez", "Kompaktanlage NS 6 / SF 3000"},
             {"VorschriftM143", false},
             {"VorschriftSonstiges", true},
             {"VorschriftText", "AwSV"},
             {"Datum", "05.03.2024"},
             {"naechstertermin", "nach Mängelbeseitigung"},
             {"Teilprüfung", false},
             {"Bemerkungen", "Schlammfang 3 stark verschlammt, Probenahmeschacht zugestellt."},
             {"BehördenKontakt", true},
             {"Stilllegen", true},
             {"Bedenken", false},
             {"FotoDokuAnlage", true},
             {"Kallibrierung", true},
             {"Fotos", false},
             {"BefristungVorschlag", "3 Monate"},
             {"NachprüfungJa", true},
             {"MitMangel", true},
             {"OhneMangel", false},
             {"Ort150", "Göttingen"},
             {"Datum2", "05.03.2024"},
         }},
        {ReportSection::Ordnungspruefung,
         {
             {"Ordnung7unrel", true},
             {"BTBMangel2_1", "Einträge seit 2022 fehlen"},
             {"Klasse2_1", "geringfügiger Mangel"},
             {"Frist2_1", "3 Monate"},
             {"Ordnung2OK", true},
             {"Klasse2_2", untouched},
             {"Ordnung3fehlt", true},
             {"Klasse2_3", "erheblicher Mangel"},
             {"Frist2_3", "1 Monat"},
             {"Ordnung5fehlt", true},
             {"Frist2_4", "Weitere Vorhergehensweise mit Behörde klären"},
             {"WaschOK", false},
             {"Wasch2fehlt", true},
             {"Klasse2_6", "geringfügiger Mangel"},
             {"Ordnung4OK", true},
             {"Bemerkung2_8", "Plan von 1998"},
         }},
        {ReportSection::Anlagendaten,
         {
             {"Nein3_1", true},
             {"Klasse3_1", "erheblicher Mangel"},
             {"Frist3_1", "3 Monate"},
             {"SIIIP", true},
             {"SIP", false},
             {"Kompaktanlage3_2", true},
             {"Einzelbehälter3_2", false},
             {"Bemerkung3_2", "Baujahr 1995"},
             {"KS3_3", true},
             {"KanalAnbindungOK", true},
             {"Klasse3_3", untouched},
             {"ja13_4", true},
             {"nein23_4", true},
             {"np123_4", true},
             {"ja163_4", true},
             {"Sonstiges23_4", "Kehrmaschine"},
             {"Klasse3_4", "erheblicher Mangel"},
             {"Frist3_4", "3 Monate"},
             {"vorhanden3_5", true},
             {"nein23_5", true},
             {"UV3_5", true},
             {"problematisch43_5", true},
             {"Klasse3_5", "Keine Mängel"},
             {"Bemerkung3_5", "UV-Lampe 2023 getauscht"},
             {"Anzahl3_6", "3"},
             {"Celsius13_6", "60°C"},
             {"bar23_6", "110 bar"},
             {"Celsius33_6", "55°C"},
             {"ja3_6", true},
             {"nein3_6", false},
             {"Klasse3_6", "erheblicher Mangel"},
             {"Frist3_6", "1 Monat"},
             {"Bemerkung3_6", "Gerät 2 mit 110 bar"},
         }},
        // Every part of the other configuration and all four traps get their block.
        {ReportSection::Kompaktanlage, {{"Kombi1Ja", true}}},
        {ReportSection::Schlammfang,
         {{"Schlamm1Ja", true}, {"Schlamm2Ja", true}, {"Schlamm3Ja", true}, {"Schlamm4Ja", true}}},
        {ReportSection::AbscheiderKlasseII, {{"Fett1Ja", true}}},
        {ReportSection::AbscheiderKlasseI, {{"LFAKlasseI374", true}}},
        {ReportSection::Behandlungsanlage, {{"Behandlung375", true}}},
        {ReportSection::Probenahme, {{"Probe1Ja", true}}},
        {ReportSection::Bemessung,
         {
             // Without FAME 4,4 and with it 6 against an installed 6; 3000 l against 2500 l.
             {"NS4OK", true},
             {"NSFame4OK", true},
             {"SFInhaltOK", true},
             {"nichtgeeignet4", true},
             {"Klasse4Geeignet", "gefährlicher Mangel"},
             {"Frist4Geeignet", "3 Monate"},
         }},
        {ReportSection::WartungEntsorgung,
         {
             {"EinzelEntsorgung", true},
             {"Nein6_1", true},
             {"Klasse6_1", "erheblicher Mangel"},
             {"Frist6_1", "1 Monat"},
             {"Klasse5_3", "geringfügiger Mangel"},
         }},
        {ReportSection::Zustand,
         {
             {"InnenMangelfrei7_1", true},
             {"EinbauMängelfrei7_5", true},
             {"EigendichteOK7_2", "0,90"},
             {"EigendichteOK7_3", "0,870"},
         }},
        {ReportSection::Dichtheit,
         {
             {"getrennt8_1", true},
             {"fehlen9_1", true},
             {"klasse9_1", "Erheblicher Mangel, 6 Monate"},
         }},
        {ReportSection::Messanhang,
         {
             {"MessQr", "12,75"},
             {"MessQs", "5,00"},
             {"Messff", "1,25"},
             {"MessNsohneFame", "4,40"},
             {"MessNSIstvorhanden", "6"},
             {"MessVerforderlich", "2500"},
             {"MessVvorhanden", "3000"},
             {"MessNSFamevorhanden", true},
             {"MessVvorhandenJa", true},
             {"Messausreichend", true},
             {"Fame5_10Mess", true},
             {"Ort250", "Göttingen"},
             {"Datum250", "05.03.2024"},
         }},
    };
    return table;
}

// The filled inspection's report through DocxWord into the four-trap
// template, read back.
struct WholeReport {
    // Holds the test surroundings the run works in. It has to exist before the constructor body,
    // which sets paths, ratings and the Word layer through it.
    Report r;
    // Stays default-constructed when the run did not open exactly one document, so a test has to
    // check the opened count before it reads from here.
    word::DocxContents doc;
    word::DocxContents blank; // the template itself

    // The steps depend on their order: the Word layer, the template path, the answers and the
    // ratings must all be in place before run(), because the report is written from them during
    // that call. The results are read only afterwards.
    WholeReport()
    {
        r.t.system.programs[QStringLiteral(".docx")] = QStringLiteral("Textverarbeitung");
        r.t.useDocxWord();
        r.t.shared().paths.templateFolder = QStringLiteral(RENDAL_PROGRAM_DIR);
        // The leading slash belongs to the value. Folder and file name are joined below without a
        // separator, so dropping it would give a path that does not exist.
        r.t.shared().paths.reportTemplateFile = QStringLiteral("/BerichtSoloHV-4SF-1.docx");
        test::fillInspection(*r.t.ctx);
        // What the dialogs' ratings hold for those answers: defects, one
        // asking for a re-inspection.
        r.t.shared().ratings.orderCheck[2] = {2, 1, 1};
        r.t.shared().ratings.plantData[0] = {2, 2, 0};
        r.run();
        // Read from the same path the run was given, so the untouched rows are compared with the
        // very template the report was made from.
        blank = word::readDocxContents(r.t.shared().paths.templateFolder + r.t.shared().paths.reportTemplateFile);
        // A fatal googletest assertion cannot be used in a constructor, so the count is only
        // tested here and each test asserts it again. The condition also keeps first() from being
        // called on an empty list.
        if (r.t.system.opened.size() == 1)
            doc = word::readDocxContents(r.t.system.opened.first());
    }
};

// Walks the expected table row by row. Structural conditions are ASSERTs, which end the test,
// while value differences are EXPECTs, so one run can report several wrong fields.
TEST(PruefberichtGanz, FilledInspectionReadsBackSectionBySection)
{
    WholeReport w;
    // Must come before any look at w.doc, which is empty unless exactly one document was opened.
    ASSERT_EQ(w.r.t.system.opened.size(), 1);
    test::expectRestored(w.r);
    // The filled inspection is meant to print without the user being told or asked anything, so a
    // single message fails the test.
    EXPECT_TRUE(w.r.t.prompt.messages.empty());
    for (const SectionValues &s : expectedReport())
        for (const Expected &e : s.values) {
            const QString name = QString::fromUtf8(e.field);
            // Names section and field in the failure text; otherwise a failure in this shared loop
            // would not show which row it came from.
            const std::string where = std::string(sectionTitle(s.section)) + ": " + e.field;
            // The lookup result is dereferenced at once, so each name in the table has to exist in
            // the report catalogue.
            ASSERT_EQ(findReportField(name)->section, s.section) << where;
            ASSERT_TRUE(w.doc.hasField(name)) << where;
            // The row does not say whether the field is a text or a check box, so both are
            // compared with the blank template. For the kind the field is not, both sides give the
            // same default value. Klasse2_2 is such a row: its point has no defect to classify.
            if (std::holds_alternative<Untouched>(e.value)) {
                EXPECT_EQ(w.doc.texts.value(name), w.blank.texts.value(name)) << where;
                EXPECT_EQ(w.doc.checks.value(name), w.blank.checks.value(name)) << where;
            } else if (const auto *text = std::get_if<const char *>(&e.value)) {
                // Tells a text field that is absent from one that is empty, and catches a row that
                // gives a text for a check box.
                ASSERT_TRUE(w.doc.texts.contains(name)) << where;
                EXPECT_EQ(w.doc.texts.value(name), QString::fromUtf8(*text)) << where;
            } else {
                // Needed for the rows that expect false: value() also gives false for a missing
                // box, so {"WaschOK", false} would pass without any such box in the document.
                ASSERT_TRUE(w.doc.checks.contains(name)) << where;
                EXPECT_EQ(w.doc.checks.value(name), std::get<bool>(e.value)) << where;
            }
        }
}

// Every field the report's tables can write into a template for `traps`
// sludge traps: every section, the part blocks with one trap block per trap.
QStringList tableFields(int traps)
{
    using namespace report;
    // The tables that do not depend on the number of traps. A new report table has to be added
    // here too, or its fields show up in the template comparison as never written.
    std::vector<Table> tables = {
        coverTable(),
        orderCheckTable(),
        pipeRoutingTable(),
        arrangementTable(),
        sourcesTable(),
        recirculationTable(),
        cleanersTable(),
        partBlockTable(PartBlock::Compact),
        partBlockTable(PartBlock::ClassII),
        partBlockTable(PartBlock::ClassI),
        partBlockTable(PartBlock::OtherTreatment),
        partBlockTable(PartBlock::Sampling),
        sizingTable(),
        maintenanceTable(),
        conditionSludgeTrapTable(),
        conditionClassIITable(),
        conditionClassITable(),
        conditionOtherTreatmentTable(),
        conditionSamplingTable(),
        tightnessTable(),
        appendixInstalledTable(),
        appendixRestTable(),
    };
    // Traps count from 1 and the last one is included: with traps = 4 the tables 1, 2, 3 and 4 are
    // added, with 0 none.
    for (int trap = 1; trap <= traps; ++trap)
        tables.push_back(sludgeTrapTable(trap));
    // A field that occurs in several tables is taken once, at its first place, so the result works
    // as a set that keeps table order.
    QStringList all;
    for (const Table &t : tables)
        for (const QString &f : fieldsOf(t))
            if (!all.contains(f))
                all << f;
    return all;
}

// The report's catalogue fields a template holds; the photo documentation's
// captions come with the inserted photo pages, not with the template.
QStringList templateFields(const word::DocxContents &doc)
{
    // Walks the catalogue and not the document. A field that a table writes but the catalogue
    // lacks is therefore missing here and turns up in the comparison as written but not in the
    // template.
    QStringList names;
    for (const ReportField &f : reportFields())
        if (f.section != ReportSection::Fotodokumentation && doc.hasField(f.qname()))
            names << f.qname();
    return names;
}

// The names of the first list that the second lacks, in their original order: A, B, C without B
// gives A, C. It works in one direction only, so an equality check needs two calls with the
// arguments swapped.
QStringList without(const QStringList &all, const QStringList &less)
{
    QStringList rest;
    for (const QString &name : all)
        if (!less.contains(name))
            rest << name;
    return rest;
}

// The fields the catalogue groups as one value (the layout test keeps each
// group out of a shared cell) do read the same in a filled report.
TEST(PruefberichtGanz, FieldsOfOneValueReadTheSame)
{
    WholeReport w;
    ASSERT_EQ(w.r.t.system.opened.size(), 1);
    for (const QStringList &group : reportFieldsOfOneValue()) {
        const QString first = w.doc.texts.value(group.first());
        // Without this check a group whose fields are all empty or missing would pass, because
        // empty texts equal each other.
        EXPECT_FALSE(first.trimmed().isEmpty()) << group.first().toStdString();
        for (const QString &name : group)
            EXPECT_EQ(w.doc.texts.value(name), first) << name.toStdString();
    }
}

// Runs over each registered template, so a newly registered one is covered without a change here.
// Its trap count has to fit the file: too high a count leaves fields written but not held, too low
// a count leaves fields held but never written.
TEST(PruefberichtGanz, EveryTemplateHoldsExactlyTheFieldsTheTablesWrite)
{
    for (const ReportTemplate &t : reportTemplates()) {
        // The slash is added here, so the file names in the template list come without one, unlike
        // the path set in WholeReport.
        const word::DocxContents doc =
            word::readDocxContents(QStringLiteral(RENDAL_PROGRAM_DIR "/") + QString::fromUtf8(t.file));
        const QStringList written = tableFields(t.traps);
        const QStringList held = templateFields(doc);
        // The lists run in different orders, table order against catalogue order, so they are not
        // compared directly. Comparing each difference with an empty list also makes a failure
        // print just the offending names.
        EXPECT_EQ(without(written, held), QStringList()) << t.file << ": written, not in the template";
        EXPECT_EQ(without(held, written), QStringList()) << t.file << ": in the template, never written";
    }
}

} // namespace
