// Section 3.7 of the report: which part blocks a plant gets, in which order,
// and what each block writes from its dialogs.
#include "capture/Abscheideranlage.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Probenahme.h"
#include "capture/Schlammfang.h"
#include "capture/Schlammfang2.h"
#include "capture/SchlammfangTeil.h"
#include "capture/SchlammfangMenge.h"
#include "capture/SonstigeAnlage.h"
#include "capture/TankPartFields.h"
#include "capture/Wasserkreislauf.h"
#include "report/BerichtTeile.h"
#include "report/Berichtsfelder.h"
#include "report/ReportTestSupport.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSF2.h"
#include "structure/BautechnSF3.h"
#include "structure/BautechnSF4.h"
#include "support/TestContext.h"

#include <QSignalBlocker>
#include <gtest/gtest.h>

using namespace rendal;
using report::PartBlock;

namespace {

// The plant and the answers the selection reads; -1 is "not answered".
struct Plant {
    // Item index; by the rows of the selection table 0 is S-I-P, 1 S-II-P, 2 S-II-I-P, 3 S-ESP and
    // 4 the other configuration. The default 5 is the placeholder, so a row that leaves it out has
    // nothing chosen.
    int arrangement = 5;   // "Bitte wählen ..."
    // The table uses 0 for single tanks, 1 for a compact plant, 2 for stacked tanks and -1 for no
    // answer. It decides whether the arrangement or the answered dialogs pick the blocks.
    int construction = 0;  // "Einzelbehälteranlage"
    // The number of traps is the index plus one. With -1 no count is chosen, and S-II-P then still
    // gets trap 1 but no further one.
    int traps = 0;         // count item: 0 "1" .. 3 "4"
    // Two gates for the sampling block. S-I-P goes by the first answer: "Ja" without a kind brings
    // the block, "Nein" with a kind doesn't. The other configuration goes by the kind: "Nein" with
    // a kind brings it, "Ja" without one doesn't.
    int samplingPresent = -1, samplingKind = -1;
    // Type plates answered, one letter each: S trap 1, 2 trap 2, K compact,
    // F class II, I class I, O other treatment.
    const char *plates = "";
    // First answer list of the recirculation dialog. In the table 0 and 2 (not in operation) bring
    // the other-treatment block, while 1 (missing) and -1 don't, even with that dialog's type
    // plate answered.
    int recirculation = -1;
};

// Assigns each member of the plant, the -1 values included, so nothing of the previous row
// survives in forms that are used again. A new member of Plant needs its line here, or its value
// would leak from row to row.
void setUp(Forms &f, const Plant &p)
{
    f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(p.arrangement);
    f.AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(p.construction);
    f.WievielSFForm->ComboBox1->setCurrentIndex(p.traps);
    f.PForm->RadioGroup1->setCurrentIndex(p.samplingPresent);
    f.PForm->ProbenahmeArtRadioGroup->setCurrentIndex(p.samplingKind);
    f.WasserkreislaufForm->RadioGroup1->setCurrentIndex(p.recirculation);
    const QString plates = QString::fromLatin1(p.plates);
    // Alternate "Ja" and "Nein": either answer counts.
    const auto plate = [&](QComboBox *list, char letter) {
        // The letter's position decides the answer: in "SKFIO" S is at 0 and gives "Ja", K at 1
        // gives "Nein", F at 2 gives "Ja" again. A letter that isn't in the string sets -1,
        // unanswered.
        list->setCurrentIndex(plates.contains(QLatin1Char(letter)) ? int(plates.indexOf(QLatin1Char(letter))) % 2 : -1);
    };
    plate(f.SFForm->TypenschildRadioGroup, 'S');
    plate(f.SF2Form->TypenschildRadioGroup, '2');
    plate(f.KombianlageForm->TypenschildRadioGroup, 'K');
    plate(f.FAForm->TypenschildRadioGroup, 'F');
    plate(f.KlasseIForm->TypenschildRadioGroup, 'I');
    plate(f.SonstigeAnlageForm->TypenschildRadioGroup, 'O');
}

// The report's selection as a decision table: construction x arrangement, the
// sludge-trap count, both sampling gates, the type plates and the water
// recirculation, with the blocks before and after the progress step.
TEST(PruefberichtTeile, SelectionFollowsTheDecisionTable)
{
    using enum PartBlock;
    const struct {
        const char *what;
        // Rows name only what differs from the defaults of Plant, so {} is a single-tank plant
        // with nothing chosen or answered.
        Plant plant;
        // Blocks before and after the progress step. Single tanks in S-II-P and compact plants
        // come before it, while S-I-P, S-II-I-P, stacked tanks and the other configuration come
        // after. A compact plant in the other configuration stands in both lists, and in the S-ESP
        // row other treatment comes twice, once for its type plate and once for the recirculation.
        std::vector<PartBlock> first, rest;
    } cases[] = {
        {"single tanks, nothing chosen", {}, {}, {}},
        {"single tanks, nothing chosen, recirculation", {.plates = "O", .recirculation = 2}, {}, {OtherTreatment}},
        {"single tanks, nothing chosen, recirculation missing", {.plates = "O", .recirculation = 1}, {}, {}},
        {"single tanks, nothing chosen, recirculation unanswered", {.plates = "O"}, {}, {}},
        {"S-II-P, three traps, no dialog answered", {.arrangement = 1, .traps = 2},
         {SludgeTrap1, SludgeTrap2, SludgeTrap3, ClassII}, {}},
        {"S-II-P, four traps, sampling Ja", {.arrangement = 1, .traps = 3, .samplingPresent = 0},
         {SludgeTrap1, SludgeTrap2, SludgeTrap3, SludgeTrap4, ClassII, Sampling}, {}},
        {"S-II-P, no count chosen", {.arrangement = 1, .traps = -1}, {SludgeTrap1, ClassII}, {}},
        {"S-I-P, sampling Ja without kind", {.arrangement = 0, .samplingPresent = 0}, {}, {SludgeTrap1, ClassI, Sampling}},
        {"S-I-P, sampling Nein with kind", {.arrangement = 0, .samplingPresent = 1, .samplingKind = 0}, {},
         {SludgeTrap1, ClassI}},
        {"S-I-P, recirculation not in operation", {.arrangement = 0, .plates = "O", .recirculation = 2}, {},
         {SludgeTrap1, ClassI, OtherTreatment}},
        {"S-I-P, recirculation missing", {.arrangement = 0, .plates = "O", .recirculation = 1}, {}, {SludgeTrap1, ClassI}},
        {"S-II-I-P, class I before class II", {.arrangement = 2, .traps = 1, .samplingPresent = 0}, {},
         {SludgeTrap1, SludgeTrap2, ClassI, ClassII, Sampling}},
        {"compact, S-I-P, four traps", {.arrangement = 0, .construction = 1, .traps = 3, .samplingPresent = 0},
         {Compact, Sampling}, {}},
        {"compact, nothing chosen, unanswered dialog", {.construction = 1}, {Compact}, {}},
        {"compact, S-II-I-P, sampling Nein with kind",
         {.arrangement = 2, .construction = 1, .samplingPresent = 1, .samplingKind = 1}, {Compact}, {}},
        {"compact, other configuration, answered: written twice",
         {.arrangement = 4, .construction = 1, .traps = 1, .samplingPresent = 0, .samplingKind = 0, .plates = "SK"},
         {Compact, Sampling}, {SludgeTrap1, SludgeTrap2, Compact, Sampling}},
        {"compact, S-ESP, nothing answered", {.arrangement = 3, .construction = 1}, {Compact}, {}},
        {"stacked, S-I-P: answered parts only", {.arrangement = 0, .construction = 2, .plates = "F"}, {}, {ClassII}},
        {"stacked, nothing chosen, every part answered",
         {.construction = 2, .traps = 3, .samplingKind = 1, .plates = "SKFIO"}, {},
         {SludgeTrap1, SludgeTrap2, SludgeTrap3, SludgeTrap4, Compact, ClassII, ClassI, OtherTreatment, Sampling}},
        {"other configuration, trap 1 unanswered, trap 2 answered", {.arrangement = 4, .traps = 3, .plates = "2"}, {}, {}},
        {"other configuration, sampling Nein with kind", {.arrangement = 4, .samplingPresent = 1, .samplingKind = 0}, {},
         {Sampling}},
        {"other configuration, sampling Ja without kind", {.arrangement = 4, .samplingPresent = 0}, {}, {}},
        {"S-ESP, treatment by answer and by recirculation",
         {.arrangement = 3, .samplingKind = 1, .plates = "O", .recirculation = 0}, {},
         {OtherTreatment, Sampling, OtherTreatment}},
        {"no construction, S-I-P", {.arrangement = 0, .construction = -1, .samplingPresent = 0}, {}, {}},
        {"no construction, other configuration", {.arrangement = 4, .construction = -1, .plates = "I"}, {}, {ClassI}},
    };
    // Every case sets every input, so one program serves the table.
    test::TestContext t;
    for (const auto &c : cases) {
        setUp(t.forms(), c.plant);
        // The lists are compared element by element, so a block in the wrong place or written once
        // too often fails just like a missing one.
        EXPECT_EQ(report::partBlocksFirst(*t.ctx), c.first) << c.what;
        EXPECT_EQ(report::partBlocksRest(*t.ctx), c.rest) << c.what;
    }
}

// Filters the catalogue by section and trap number. The blocks that aren't sludge traps ask with
// trap 0, whereas the trap sections need their number from 1 to 4. Names come back in catalogue
// order, so the caller sorts before comparing.
QStringList catalogueFields(ReportSection section, int trap = 0)
{
    QStringList names;
    for (const ReportField &f : reportFields())
        if (f.section == section && f.trap == trap)
            names << f.qname();
    return names;
}

// Each block's table writes exactly its section's catalogue fields; trap k's
// table exactly the fields of trap k.
TEST(PruefberichtTeile, BlocksWriteExactlyTheirCatalogueFields)
{
    const struct {
        PartBlock block;
        ReportSection section;
        int trap;
        // Pins the size independently of the catalogue. A field dropped from both the block's
        // table and the catalogue would leave the two lists equal, but the count would still fail.
        qsizetype count;
    } cases[] = {
        {PartBlock::Compact, ReportSection::Kompaktanlage, 0, 35},
        {PartBlock::SludgeTrap1, ReportSection::Schlammfang, 1, 26},
        {PartBlock::SludgeTrap2, ReportSection::Schlammfang, 2, 26},
        {PartBlock::SludgeTrap3, ReportSection::Schlammfang, 3, 26},
        {PartBlock::SludgeTrap4, ReportSection::Schlammfang, 4, 26},
        {PartBlock::ClassII, ReportSection::AbscheiderKlasseII, 0, 34},
        {PartBlock::ClassI, ReportSection::AbscheiderKlasseI, 0, 36},
        {PartBlock::OtherTreatment, ReportSection::Behandlungsanlage, 0, 15},
        {PartBlock::Sampling, ReportSection::Probenahme, 0, 10},
    };
    for (const auto &c : cases) {
        // Takes the names straight from the block's table; no dialog is filled in and no document
        // written, so conditions on answers play no part here.
        QStringList written = report::fieldsOf(report::partBlockTable(c.block));
        EXPECT_EQ(written.size(), c.count) << sectionTitle(c.section) << c.trap;
        QStringList catalogue = catalogueFields(c.section, c.trap);
        // Only the sets of fields matter, not their order, so both sides are sorted. Sorting keeps
        // duplicates, so a field listed twice in a table still makes the lists differ.
        written.sort();
        catalogue.sort();
        EXPECT_EQ(written, catalogue) << sectionTitle(c.section) << c.trap;
    }
}

// What a block wrote into a document that knows every field of the
// four-trap template.
struct Written {
    test::TestContext t;
    // Teaches the recording document the names of the template for four traps, so blocks of each
    // trap number find their fields. Check boxes are entered a second time in their own set, since
    // the names alone don't tell the two kinds apart.
    Written()
    {
        QSet<QString> known;
        for (const QString &name : reportTemplateFieldNames(4)) {
            known.insert(name);
            // The lookup result is used directly, which relies on each template name having its
            // entry in the catalogue.
            if (findReportField(name)->kind == ReportFieldKind::Check)
                t.word->knownChecks.insert(name);
        }
        t.word->knownFields = known;
    }
    // Sends one block through the same table writer for the forms as they stand now, so the
    // dialogs have to be filled in before the call. As the document knows the whole template, the
    // fill must have nothing to report as missing; if it does, the names are printed.
    void write(PartBlock block)
    {
        ReportFill fill(*t.ctx, *t.word);
        report::write(fill, report::partBlockTable(block));
        EXPECT_TRUE(fill.missing().isEmpty()) << fill.missing().join(',').toStdString();
    }
};

// An expected field: a text, a ticked or cleared box, or untouched.
struct Field {
    // Cleared and Untouched are different results: Cleared means the report wrote false into the
    // box, Untouched that it wrote neither a text nor a check under that name.
    enum Kind { Text, Ticked, Cleared, Untouched };
    QString name;
    Kind kind;
    // Used by the Text kind alone; the default lets the other three kinds be built from name and
    // kind.
    QString text = {};
};
Field text(const QString &name, const QString &value) { return {name, Field::Text, value}; }
Field ticked(const QString &name) { return {name, Field::Ticked}; }
Field cleared(const QString &name) { return {name, Field::Cleared}; }
Field untouched(const QString &name) { return {name, Field::Untouched}; }

// Checks just the fields it is given, so a case may name only those it is about. Each message
// carries the case and the field, because one call covers many of them.
void expectFields(const word::RecordingWord &w, const std::vector<Field> &fields, const std::string &what)
{
    for (const Field &f : fields) {
        const std::string where = what + " " + f.name.toStdString();
        switch (f.kind) {
        case Field::Text:
            // An unwritten field reads as empty text, so without this check an expected "" would
            // pass for a field the block never touched.
            EXPECT_TRUE(w.texts.contains(f.name)) << where;
            EXPECT_EQ(w.texts.value(f.name), f.text) << where;
            break;
        // The fallback is the opposite of the expected value, here false and in the next case
        // true, so a box that was never written fails both ways.
        case Field::Ticked: EXPECT_EQ(w.checks.value(f.name, false), true) << where; break;
        case Field::Cleared: EXPECT_EQ(w.checks.value(f.name, true), false) << where; break;
        // Looks in both records because the expectation doesn't say whether the name belongs to a
        // text or a box.
        case Field::Untouched: EXPECT_FALSE(w.texts.contains(f.name) || w.checks.contains(f.name)) << where; break;
        }
    }
}

// Fills the part of a structure dialog that the blocks read. The areas go in after the check
// boxes, so a recalculation set off by a box can't replace them. They are plain numbers here; the
// blocks turn them into text with a comma and two decimals.
void setStructure(TBautechnikForm *dialog, bool slab, bool cone, bool ring, double body, double superstructure)
{
    dialog->CheckBox6->setChecked(slab);
    dialog->CheckBox5->setChecked(cone);
    dialog->CheckBox8->setChecked(ring);
    // The areas as the dialog last computed them.
    dialog->Werte.InnenwandMono = body;
    dialog->Werte.InnenwandAufbau = superstructure;
}

// Finds the structure dialog that belongs to a trap, as sludgeTrap() does for the trap's own
// dialog. The number must be from 1 to 4, since it is used as an array index after subtracting one
// and isn't checked.
TBautechnikForm *trapStructure(Forms &f, int trap)
{
    TBautechnikForm *const dialogs[] = {f.BautechnikSF, f.BautechnikSF2, f.BautechnikSF3, f.BautechnikSF4};
    return dialogs[trap - 1];
}

// One table for the four traps: the same answers give the same values, each
// trap in its own fields and no other trap's.
TEST(PruefberichtTeile, SludgeTrapBlockByTrapNumber)
{
    const struct {
        const char *what;
        // Gets the trap's dialog and its structure dialog as parameters, so one set of answers can
        // be applied to each of the four traps without naming a form.
        std::function<void(TSchlammfangTeilForm &, TBautechnikForm &)> set;
        // Written once with the names of trap 1; the loop below translates them for the other
        // traps.
        std::vector<Field> expected;  // trap 1's names
    } cases[] = {
        {"as created",
         [](TSchlammfangTeilForm &, TBautechnikForm &) {},
         {ticked("Schlamm1Ja"), text("SchlammHersteller", "Bitte wählen..."), text("SchlammTyp", ""),
          text("Prufzeichen372", ""), text("SchlammInhalt", "650"), text("SchlammBaujahr", ""),
          text("Material372", "Stahlbeton (SB)"), untouched("SchlammOberirdisch"), ticked("SchlammUnterirdisch"),
          untouched("SchlammBeschichtung"), untouched("Beschichtungmat372"), ticked("Beschichtung372Nein"),
          untouched("sfSchildJa"), untouched("sfSchildNein"), untouched("Zulauf372Ja"), untouched("Zulauf372Nein"),
          untouched("Zulauf372nerf"), untouched("Ablauf372Ja"), untouched("Ablauf372Nein"), untouched("Ablauf372nerf"),
          text("Bemerkungen372", ""), text("sfinnenwandmono", "0,00"), text("sfinnenwandaufbau", "0,00"),
          cleared("SchlammDeckenplatte"), cleared("SchlammKonus"), cleared("SchlammAufsatz")}},
        {"filled in, elevation lists at their third answer",
         [](TSchlammfangTeilForm &p, TBautechnikForm &s) {
             p.HerstellerComboBox->setEditText(QStringLiteral("Eigenbau Müller"));
             p.TypenbezeichnungEdit->setText(QStringLiteral("SF 3000"));
             p.PruefzeichenEdit->setText(QStringLiteral("Z-54.1-1"));
             // The volume is taken as text, so the typed "3000,5" has to come back with its comma
             // and without rounding.
             p.LiterEdit->setEditText(QStringLiteral("3000,5"));
             p.BaujahrEdit->setText(QStringLiteral("1998"));
             p.MaterialCombo->setCurrentIndex(0);
             // Index 0 ticks the above-ground box. The form starts with the underground one, so
             // this also shows that the answer moves from one box to the other.
             p.EinbauortRadioGroup->setCurrentIndex(0);
             p.BeschichtungCheckBox->setChecked(true);
             // Coated, but with no material named: the material field has to be written, and
             // written empty. The uncoated case further down expects the reverse, a text in the
             // dialog and an untouched field.
             p.MaterialInnebeschichtungEdit->setText(QString());
             p.TypenschildRadioGroup->setCurrentIndex(1);
             // Inlet and outlet have three answers each, and index 2 ticks the boxes ending in
             // "nerf". The other two boxes of each group must stay untouched, not cleared.
             p.ÜberhöhungZulaufRadiGroup->setCurrentIndex(2);
             p.ÜberhöhungAblaufRadioGroup->setCurrentIndex(2);
             p.BemerkungenEdit->setText(QStringLiteral("Deckel locker"));
             // The areas 7.5 and 23.456 come out as "7,50" and "23,46". The cone is off and its
             // box is expected to be cleared, because the structure boxes are written either way,
             // unlike the boxes that follow an answer.
             setStructure(&s, true, false, true, 7.5, 23.456);
         },
         {ticked("Schlamm1Ja"), text("SchlammHersteller", "Eigenbau Müller"), text("SchlammTyp", "SF 3000"),
          text("Prufzeichen372", "Z-54.1-1"), text("SchlammInhalt", "3000,5"), text("SchlammBaujahr", "1998"),
          ticked("SchlammOberirdisch"), untouched("SchlammUnterirdisch"), ticked("SchlammBeschichtung"),
          text("Beschichtungmat372", ""), untouched("Beschichtung372Nein"), untouched("sfSchildJa"),
          ticked("sfSchildNein"), untouched("Zulauf372Ja"), untouched("Zulauf372Nein"), ticked("Zulauf372nerf"),
          untouched("Ablauf372Ja"), untouched("Ablauf372Nein"), ticked("Ablauf372nerf"),
          text("Bemerkungen372", "Deckel locker"), text("sfinnenwandmono", "7,50"), text("sfinnenwandaufbau", "23,46"),
          ticked("SchlammDeckenplatte"), cleared("SchlammKonus"), ticked("SchlammAufsatz")}},
        {"uncoated with a material left, answers Ja",
         [](TSchlammfangTeilForm &p, TBautechnikForm &) {
             p.BeschichtungCheckBox->setChecked(true);
             p.MaterialInnebeschichtungEdit->setText(QStringLiteral("Epoxid"));
             p.BeschichtungCheckBox->setChecked(false);
             // Enters the material again after the coating is taken off. Should unticking empty
             // the edit, the text is back by now, so the case really has a material left over
             // without a coating.
             p.MaterialInnebeschichtungEdit->setText(QStringLiteral("Epoxid"));
             p.TypenschildRadioGroup->setCurrentIndex(0);
             p.ÜberhöhungZulaufRadiGroup->setCurrentIndex(0);
             p.ÜberhöhungAblaufRadioGroup->setCurrentIndex(1);
         },
         {untouched("SchlammBeschichtung"), untouched("Beschichtungmat372"), ticked("Beschichtung372Nein"),
          ticked("sfSchildJa"), untouched("sfSchildNein"), ticked("Zulauf372Ja"), untouched("Zulauf372nerf"),
          ticked("Ablauf372Nein"), untouched("Ablauf372nerf")}},
    };
    for (int trap = 1; trap <= 4; ++trap) {
        for (const auto &c : cases) {
            // A new program and document for each trap and case; the check for foreign fields at
            // the end would otherwise also see what earlier blocks wrote.
            Written w;
            c.set(*sludgeTrap(*w.t.ctx, trap), *trapStructure(w.t.forms(), trap));
            // Counts on from the first trap's block, so trap 3 becomes SludgeTrap1 + 2. This holds
            // only while the four enumerators follow one another without a gap.
            w.write(PartBlock(int(PartBlock::SludgeTrap1) + trap - 1));
            std::vector<Field> expected;
            // Works on a copy because the name is changed for the current trap, while the table
            // must keep trap 1's names for the next round.
            for (Field f : c.expected) {
                f.name = trapFieldName(f.name, trap);
                expected.push_back(f);
            }
            expectFields(*w.t.word, expected, std::string(c.what) + " trap " + std::to_string(trap));
            // Nothing outside trap k's own fields.
            for (const QString &name : w.t.word->texts.keys() + w.t.word->checks.keys())
                EXPECT_EQ(findReportField(name)->trap, trap) << name.toStdString();
        }
    }
}


struct BlockCase {
    const char *what;
    // Receives the whole set of forms, not one dialog, since a block can draw on two: the compact
    // block reads its own dialog and a structure dialog.
    std::function<void(Forms &)> set;
    std::vector<Field> expected;
};

// Runs each case in a new program, so the answers of one can't reach the next. The setup comes
// first and the block is written afterwards, from whatever the dialogs then hold.
void expectBlock(PartBlock block, std::initializer_list<BlockCase> cases)
{
    for (const BlockCase &c : cases) {
        Written w;
        c.set(w.t.forms());
        w.write(block);
        expectFields(*w.t.word, c.expected, c.what);
    }
}

// Setup for the "as created" cases. These therefore pin the starting values of the dialogs, such
// as the size "2" or the volume "650", and a changed default in a form shows up here.
void nothing(Forms &) {}

TEST(PruefberichtTeile, CompactSystemBlock)
{
    // The first case names each of the block's 35 fields, so it also settles which are left alone
    // when nothing is answered. The second names those that the answers change.
    expectBlock(PartBlock::Compact,
                {{"as created", nothing,
                  {ticked("Kombi1Ja"), text("KombiHersteller", "Bitte wählen..."), text("KombiDibtvom", ""),
                   text("KombiTyp", ""), text("KombiDibt", ""), untouched("KombiOberirdisch"), ticked("KombiUnterirdisch"),
                   text("Material3_7_1", "Stahlbeton (SB)"), text("KombiNS", "2"), text("KombiInhalt", "650"),
                   untouched("KombiBeschichtung"), untouched("Beschichtungmat3_7_1"), ticked("BeschichtungNo3_7_1"),
                   untouched("KombiSchildJa"), untouched("KombiSchildNein"), untouched("NiveauSens371Ja"),
                   untouched("NiveauSens371Nein"), untouched("SchichtSens371Ja"), untouched("SchichtSens371Nein"),
                   untouched("Zulauf371Ja"), untouched("Zulauf371Nein"), untouched("Ablauf371Ja"),
                   untouched("Ablauf371Nein"), untouched("Warnanlage371Ja"), untouched("Warnanlage371Nein"),
                   untouched("Verschluss371Ja"), untouched("Verschluss371Nein"), untouched("Koalisenzplatten371"),
                   untouched("Koalisenzmatten371"), text("Bemerkung371", ""), text("kombiinnenwand", "0,00"),
                   text("kombiaufbauwand", "0,00"), cleared("KombiDeckenplatte"), cleared("KombiKonus"),
                   cleared("KombiAufsatz")}},
                 {"filled in",
                  [](Forms &f) {
                      TKombianlageForm &k = *f.KombianlageForm;
                      k.HerstellerComboBox->setEditText(QStringLiteral("Mall"));
                      k.PruefzeichenDatumEdit->setText(QStringLiteral("05/2001"));
                      k.NenngroesseComboBox->setEditText(QStringLiteral("6"));
                      k.LiterEdit->setEditText(QStringLiteral("1200"));
                      k.EinbauortRadioGroup->setCurrentIndex(0);
                      k.BeschichtungCheckBox->setChecked(true);
                      k.MaterialInnebeschichtungEdit->setText(QStringLiteral("Epoxid"));
                      k.TypenschildRadioGroup->setCurrentIndex(0);
                      // The answers of neighbouring groups alternate, so two swapped groups would
                      // be noticed: the electrical group at 1 ticks "NiveauSens371Nein", the layer
                      // group below at 0 ticks "SchichtSens371Ja".
                      k.ElektrischRadioGroup->setCurrentIndex(1);
                      k.SchichtdickenRadioGroup->setCurrentIndex(0);
                      k.ÜberhöhungZulaufRadiGroup->setCurrentIndex(1);
                      k.ÜberhöhungAblaufRadioGroup->setCurrentIndex(0);
                      k.WarnanlageRadiogroup->setCurrentIndex(1);
                      k.VerschlusseinrichtungRadioGroup->setCurrentIndex(0);
                      // Plates and mats are separate check boxes here and may both be ticked. When
                      // off they stay untouched, unlike the structure boxes, which are cleared.
                      k.KoalisenzplattenCheckBox->setChecked(true);
                      k.KoalisenzmattenCheckBox->setChecked(true);
                      k.BemerkungenEdit->setText(QStringLiteral("Sensor defekt"));
                      // The compact plant takes its structure from this dialog and not from a
                      // trap's. Only the cone is set, and 12.3456 must appear as "12,35".
                      setStructure(f.BautechnikFA, false, true, false, 2.5, 12.3456);
                  },
                  {text("KombiHersteller", "Mall"), text("KombiDibtvom", "05/2001"), text("KombiNS", "6"),
                   text("KombiInhalt", "1200"), ticked("KombiOberirdisch"), untouched("KombiUnterirdisch"),
                   ticked("KombiBeschichtung"), text("Beschichtungmat3_7_1", "Epoxid"), untouched("BeschichtungNo3_7_1"),
                   ticked("KombiSchildJa"), ticked("NiveauSens371Nein"), untouched("NiveauSens371Ja"),
                   ticked("SchichtSens371Ja"), ticked("Zulauf371Nein"), ticked("Ablauf371Ja"),
                   ticked("Warnanlage371Nein"), ticked("Verschluss371Ja"), ticked("Koalisenzplatten371"),
                   ticked("Koalisenzmatten371"), text("Bemerkung371", "Sensor defekt"), text("kombiinnenwand", "2,50"),
                   text("kombiaufbauwand", "12,35"), cleared("KombiDeckenplatte"), ticked("KombiKonus"),
                   cleared("KombiAufsatz")}}});
}

TEST(PruefberichtTeile, ClassIISeparatorBlock)
{
    // As with the compact block, the first case covers the whole table, here 34 fields, and the
    // second gives answers that differ from the starting ones.
    expectBlock(PartBlock::ClassII,
                {{"as created", nothing,
                  {ticked("Fett1Ja"), text("FettHersteller", "Bitte wählen..."), text("FettTyp", ""), text("FettDibt", ""),
                   text("FettDibtvom", ""), text("FettNS", "2"), untouched("FettOberirdisch"), ticked("FettUnterirdisch"),
                   untouched("FettSchildJa"), untouched("FettSchildNein"), untouched("Niveau373Ja"),
                   untouched("Niveau373Nein"), text("Material373", "Stahlbeton (SB)"), untouched("FettBeschichtung"),
                   untouched("BeschMat373"), ticked("Beschichtung373Nein"), untouched("Schicht373Ja"),
                   untouched("Schicht373Nein"), untouched("Zulauf373Ja"), untouched("Zulauf373Nein"),
                   untouched("Ablauf373Ja"), untouched("Ablauf373Nein"), untouched("Warnanlage373Ja"),
                   untouched("Warnanlage373Nein"), untouched("Verschluss373Ja"), untouched("Verschluss373Nein"),
                   untouched("Uberhöhung373Ja"), untouched("Uberhöhung373Nein"), text("Bemerkung373", ""),
                   text("lfaIIinnenwandmono", "0,00"), text("lfaIIinnenwandaufbau", "0,00"), cleared("FettDeckenplatte"),
                   cleared("FettKonus"), cleared("FettAufsatz")}},
                 {"filled in, coated without material",
                  [](Forms &f) {
                      TFAForm &a = *f.FAForm;
                      a.HerstellerComboBox->setEditText(QStringLiteral("ACO"));
                      a.TypenbezeichnungEdit->setText(QStringLiteral("Oleopator"));
                      a.PruefzeichenEdit->setText(QStringLiteral("Z-54.6-99"));
                      a.PruefzeichenDatumEdit->setText(QStringLiteral("2004"));
                      a.NenngroesseComboBox->setEditText(QStringLiteral("10"));
                      // Takes back the answer the form starts with. Neither place box may then be
                      // ticked, so "FettUnterirdisch" from the first case must not remain as a
                      // fallback.
                      a.EinbauortRadioGroup->setCurrentIndex(-1);
                      a.TypenschildRadioGroup->setCurrentIndex(1);
                      a.ElektrischRadioGroup->setCurrentIndex(0);
                      a.BeschichtungCheckBox->setChecked(true);
                      // The material field must be written empty, as for a coated sludge trap, and
                      // the box for no coating stays untouched although no material is given.
                      a.MaterialInnebeschichtungEdit->setText(QString());
                      a.SchichtdickenRadioGroup->setCurrentIndex(1);
                      a.ÜberhöhungZulaufRadiGroup->setCurrentIndex(0);
                      a.ÜberhöhungAblaufRadioGroup->setCurrentIndex(1);
                      a.WarnanlageRadiogroup->setCurrentIndex(0);
                      a.VerschlusseinrichtungRadioGroup->setCurrentIndex(1);
                      // A third group beside the inlet and outlet ones, with its own pair of
                      // boxes: index 1 ticks "Uberhöhung373Nein", whatever the two groups above
                      // say.
                      a.RadioGroup1->setCurrentIndex(1);
                      a.BemerkungenEdit->setText(QStringLiteral("ok"));
                      // With all three parts set each structure box is ticked. The superstructure
                      // area of 0 still has to be written, as "0,00".
                      setStructure(f.BautechnischLFAII, true, true, true, 7.5, 0);
                  },
                  {text("FettHersteller", "ACO"), text("FettTyp", "Oleopator"), text("FettDibt", "Z-54.6-99"),
                   text("FettDibtvom", "2004"), text("FettNS", "10"), untouched("FettOberirdisch"),
                   untouched("FettUnterirdisch"), ticked("FettSchildNein"), ticked("Niveau373Ja"),
                   ticked("FettBeschichtung"), text("BeschMat373", ""), untouched("Beschichtung373Nein"),
                   ticked("Schicht373Nein"), ticked("Zulauf373Ja"), ticked("Ablauf373Nein"), ticked("Warnanlage373Ja"),
                   ticked("Verschluss373Nein"), ticked("Uberhöhung373Nein"), untouched("Uberhöhung373Ja"),
                   text("Bemerkung373", "ok"), text("lfaIIinnenwandmono", "7,50"), text("lfaIIinnenwandaufbau", "0,00"),
                   ticked("FettDeckenplatte"), ticked("FettKonus"), ticked("FettAufsatz")}}});
}

TEST(PruefberichtTeile, ClassISeparatorBlock)
{
    // Unlike the class II dialog, this one starts with an answer for the coalescence insert, so
    // the first case already expects the box for the mats to be ticked.
    expectBlock(PartBlock::ClassI,
                {{"as created", nothing,
                  {ticked("LFAKlasseI374"), text("Hersteller374", "Bitte wählen..."), text("Typ374", ""),
                   text("Zeichen374", ""), text("Datum374", ""), text("NS374", "2"), ticked("unterirdisch374"),
                   untouched("oberirdisch374"), untouched("Schild374Ja"), untouched("Schild374Nein"),
                   text("Material374", "Stahlbeton (SB)"), ticked("Besch374Nein"), untouched("Besch374Ja"),
                   untouched("BeschMat374"), untouched("Uberhöhung374Ja"), untouched("Uberhöhung374Nein"),
                   untouched("Koalisenzplatten374"), ticked("Koalisenzmatten374"), text("Bemerkung374", ""),
                   text("lfaIinnenwandmono", "0,00"), text("lfaIinnenwandaufbau", "0,00"), cleared("DeckenPlatte374"),
                   cleared("Konus374"), cleared("Aufsatz374")}},
                 {"filled in, uncoated with a material left",
                  [](Forms &f) {
                      TKlasseIForm &k = *f.KlasseIForm;
                      k.NenngroesseComboBox->setEditText(QStringLiteral("3"));
                      k.BeschichtungCheckBox->setChecked(false);
                      // The text stays in the dialog while the coating is off. The report has to
                      // follow the check box and leave the material field untouched.
                      k.MaterialInnebeschichtungEdit->setText(QStringLiteral("PE"));
                      k.TypenschildRadioGroup->setCurrentIndex(0);
                      // The electrical group at 1 ticks "Niveau374Nein" and the layer group at 0
                      // ticks "Schicht374Ja"; these pairs are looked at in this case only, as the
                      // first case doesn't name them.
                      k.ElektrischRadioGroup->setCurrentIndex(1);
                      k.SchichtdickenRadioGroup->setCurrentIndex(0);
                      k.WarnanlageRadiogroup->setCurrentIndex(1);
                      k.VerschlusseinrichtungRadioGroup->setCurrentIndex(0);
                      k.UberhöhungRadioGroup->setCurrentIndex(0);
                      // Plates and mats are one choice in this dialog, so index 0 ticks the plates
                      // and the mats ticked at the start must stay untouched.
                      k.KoalisenzRadioGroup->setCurrentIndex(0);
                      // The value 4.125 lies exactly halfway between two hundredths and is
                      // expected as "4,13", so a half is rounded up and not to the even digit.
                      setStructure(f.BautechnischLFAI, false, false, true, 0, 4.125);
                  },
                  {text("NS374", "3"), ticked("Besch374Nein"), untouched("BeschMat374"), ticked("Schild374Ja"),
                   ticked("Niveau374Nein"), ticked("Schicht374Ja"), ticked("Warnanlage374Nein"),
                   ticked("Verschluss374Ja"), ticked("Uberhöhung374Ja"), ticked("Koalisenzplatten374"),
                   untouched("Koalisenzmatten374"), text("lfaIinnenwandaufbau", "4,13"), cleared("DeckenPlatte374"),
                   ticked("Aufsatz374")}}});
}

TEST(PruefberichtTeile, OtherTreatmentBlock)
{
    // This block has no structure fields, so no structure dialog is involved. The first case names
    // all 15 of its fields and answers only the type plate.
    expectBlock(PartBlock::OtherTreatment,
                {{"as created, type plate Ja",
                  [](Forms &f) { f.SonstigeAnlageForm->TypenschildRadioGroup->setCurrentIndex(0); },
                  {ticked("Behandlung375"), text("Hersteller375", "Bitte wählen..."), text("Typ375", ""),
                   text("Zeichen375", ""), text("Datum375", ""), text("Material375", "Stahlbeton (SB)"),
                   untouched("oberirdisch375"), ticked("unterirdisch375"), ticked("Schild375Ja"),
                   untouched("Schild375Nein"), untouched("BeschJa375"), untouched("BeschMat375"), ticked("BeschNein375"),
                   text("Grösse375", ""), text("Bemerkung375", "")}},
                 {"filled in, place unanswered",
                  [](Forms &f) {
                      TSonstigeAnlageForm &o = *f.SonstigeAnlageForm;
                      o.TypenschildRadioGroup->setCurrentIndex(1);
                      // Without an answer for the place both boxes stay untouched, although the
                      // form starts with the underground one, as the first case shows.
                      o.EinbauortRadioGroup->setCurrentIndex(-1);
                      o.TypenbezeichnungEdit->setText(QStringLiteral("ESP 2"));
                      o.PruefzeichenDatumEdit->setText(QStringLiteral("2010"));
                      o.BeschichtungCheckBox->setChecked(true);
                      // Coated with a material, the third combination next to coated without one
                      // and uncoated with one: the box and the text are both written, and the box
                      // for no coating is left alone.
                      o.MaterialInnebeschichtungEdit->setText(QStringLiteral("GFK"));
                      o.GrösseEdit->setText(QStringLiteral("800"));
                      o.BemerkungenEdit->setText(QStringLiteral("Spaltanlage"));
                  },
                  {text("Typ375", "ESP 2"), text("Datum375", "2010"), untouched("oberirdisch375"),
                   untouched("unterirdisch375"), ticked("Schild375Nein"), ticked("BeschJa375"),
                   text("BeschMat375", "GFK"), untouched("BeschNein375"), text("Grösse375", "800"),
                   text("Bemerkung375", "Spaltanlage")}}});
}

TEST(PruefberichtTeile, SamplingBlock)
{
    // The first case names all ten fields of the block. The texts are written even when empty,
    // with one exception: the material, which stays untouched until a shaft is chosen.
    expectBlock(PartBlock::Sampling,
                {{"as created, sampling Ja",
                  [](Forms &f) { f.PForm->RadioGroup1->setCurrentIndex(0); },
                  {ticked("Probe1Ja"), text("Hersteller376", "Bitte wählen..."), text("Datum376", ""),
                   untouched("Material376"), untouched("ProbeSchacht"), untouched("Probeeinrichtung"),
                   untouched("ProbeSchlauch"), untouched("ProbeSonstiges"), text("Sonstiges376", ""),
                   text("Bemerkung376", "")}},
                 {"shaft: material and the other build's text",
                  [](Forms &f) {
                      // Choosing the shaft is what brings the material field into the report. The
                      // device in the last case, index 1, leaves it untouched.
                      f.PForm->ProbenahmeArtRadioGroup->setCurrentIndex(0);
                      f.PForm->MaterialCombo->setCurrentIndex(0);
                      // The text for another build goes into the report although no build is
                      // chosen in this case, so it doesn't depend on that answer.
                      f.PForm->sonstigeEdit->setText(QStringLiteral("Zapfhahn"));
                      f.PForm->PruefzeichenDatumEdit->setText(QStringLiteral("2015"));
                      f.PForm->BemerkungenEdit->setText(QStringLiteral("zugänglich"));
                  },
                  {ticked("ProbeSchacht"), untouched("Probeeinrichtung"),
                   text("Material376", materialItems().first()), text("Sonstiges376", "Zapfhahn"), text("Datum376", "2015"),
                   text("Bemerkung376", "zugänglich")}},
                 {"device in the separator, other build",
                  [](Forms &f) {
                      f.PForm->ProbenahmeArtRadioGroup->setCurrentIndex(1);
                      // Index 1 ticks the box for another build and leaves the one for the hose
                      // alone. The text set on the next line goes to its own field, separate from
                      // the box.
                      f.PForm->ProbenahmeBauartRadioGroup->setCurrentIndex(1);
                      f.PForm->sonstigeEdit->setText(QStringLiteral("Hahn am Ablauf"));
                  },
                  {ticked("Probeeinrichtung"), untouched("ProbeSchacht"), untouched("Material376"),
                   ticked("ProbeSonstiges"), untouched("ProbeSchlauch"), text("Sonstiges376", "Hahn am Ablauf")}}});
}

// Through the whole report: the chosen blocks land in the document in the
// selection's order, the others are not touched.
TEST(PruefberichtTeile, ReportWritesTheChosenBlocksInOrder)
{
    test::Report r;
    QSet<QString> known;
    // The template for two traps is enough, because the plant below has trap index 1, which means
    // two traps.
    for (const QString &name : reportTemplateFieldNames(2)) {
        known.insert(name);
        if (findReportField(name)->kind == ReportFieldKind::Check)
            r.word->knownChecks.insert(name);
    }
    r.word->knownFields = known;
    // S-II-I-P in single tanks, with sampling and a recirculation that brings the other treatment.
    // By the selection this gives both traps, class I, class II, sampling and, last, the other
    // treatment.
    setUp(r.t.forms(), {.arrangement = 2, .traps = 1, .samplingPresent = 0, .plates = "O", .recirculation = 0});
    r.run();
    // Gives the position of the first call that ticked the box in the document's call list, or -1
    // if there was none. It searches for the exact text of the call, such as
    // "SetFieldCheck(Fett1Ja, true)".
    const auto at = [&](const char *box) { return r.word->calls.indexOf(QStringLiteral("SetFieldCheck(%1, true)").arg(box)); };
    // Needed before the comparisons: a missing first box would be at -1 and count as earlier than
    // the second. Once it is known to be there, each later box must lie further on and so must
    // exist too.
    EXPECT_GE(at("Schlamm1Ja"), 0);
    EXPECT_LT(at("Schlamm1Ja"), at("Schlamm2Ja"));
    EXPECT_LT(at("Schlamm2Ja"), at("LFAKlasseI374"));
    EXPECT_LT(at("LFAKlasseI374"), at("Fett1Ja"));
    EXPECT_LT(at("Fett1Ja"), at("Probe1Ja"));
    EXPECT_LT(at("Probe1Ja"), at("Behandlung375"));
    // The compact block isn't part of this plant. Its box and one of its texts are both looked up,
    // as the block would write either kind of field.
    EXPECT_FALSE(r.word->checks.contains("Kombi1Ja"));
    EXPECT_FALSE(r.word->texts.contains("KombiHersteller"));
    test::expectRestored(r);
}

} // namespace
