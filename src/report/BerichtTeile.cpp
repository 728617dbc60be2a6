// Section 3.7 of the report: the part blocks of the plant. Which blocks a
// plant gets is a table of cases, each a test on the plant data and the
// blocks it writes in order; each block is a table of field rows.
#include "report/BerichtTeile.h"

#include "capture/Abscheideranlage.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Probenahme.h"
#include "capture/Schlammfang.h"
#include "capture/Schlammfang2.h"
#include "capture/Schlammfang3.h"
#include "capture/Schlammfang4.h"
#include "capture/SchlammfangMenge.h"
#include "capture/SonstigeAnlage.h"
#include "capture/Wasserkreislauf.h"
#include "platform/Formats.h"
#include "report/Berichtsfelder.h"
#include "report/ReportSections.h"
#include "report/ReportSources.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSF2.h"
#include "structure/BautechnSF3.h"
#include "structure/BautechnSF4.h"

namespace rendal::report {
namespace {

// ---- Which blocks ---------------------------------------------------------

// The parts a case can write; the sludge traps are one run: trap 1 and the
// further traps the count asks for.
enum class Part { Compact, SludgeTraps, ClassII, ClassI, OtherTreatment, Sampling };

// A part of a case, written when its test holds (no test: always).
struct Step {
    Part part;
    // An empty test makes the step unconditional. select checks for that before calling it, so
    // leaving the second member out of a step is allowed.
    TestOf when = {};
};
// A case: its test and the parts it writes, in order.
struct Case {
    // Unlike a step's test, this one is called without a check for emptiness, so each case has to
    // supply it.
    TestOf when;
    std::vector<Step> steps;
};

// Item index of the arrangement list, to be compared with SIP to OtherConfiguration below. An
// index outside those constants matches no case by arrangement.
int arrangement(const AppContext &ctx) { return ctx.forms.AbscheideranlageForm->AnordnungCombo->currentIndex(); }
int construction(const AppContext &ctx) { return ctx.forms.AbscheideranlageForm->AnordnungBehälter->currentIndex(); }

// Item positions in AnordnungBehälter, as construction() returns them. They depend on the order of
// the dialog's items, so reordering the items means changing these numbers too.
constexpr int SingleTanks = 0, CompactSystem = 1, StackedTanks = 2;
// Item positions in AnordnungCombo, as arrangement() returns them, with the same dependence on the
// order of the items.
constexpr int SIP = 0, SIIP = 1, SIIIP = 2, SESP = 3, OtherConfiguration = 4;

// Two different questions decide about sampling. Cases with a fixed part list ask this one, where
// item 0 means present; the case decided by the part dialogs asks whether a kind was chosen at
// all.
bool samplingPresent(const AppContext &ctx) { return ctx.forms.PForm->RadioGroup1->currentIndex() == 0; }
bool samplingKindAnswered(const AppContext &ctx) { return ctx.forms.PForm->ProbenahmeArtRadioGroup->currentIndex() >= 0; }

// A part dialog's "Typenschild vorhanden?" counts as answered with either answer.
template <class Form>
TestOf typePlateAnswered(Form *Forms::*form)
{
    // The lambda keeps the pointer to member, not a dialog, and looks the dialog up in the context
    // it is given. That lets the static case tables hold the test. Index 0 and index 1 both pass;
    // -1 does not.
    return [form](const AppContext &ctx) { return (ctx.forms.*form)->TypenschildRadioGroup->currentIndex() >= 0; };
}

// Water recirculation "vorhanden" or "nicht in Betrieb" with an answered
// other treatment system.
bool recirculationTreatment(const AppContext &ctx)
{
    // The indices follow the first answer row of recirculationTable: 0 is "vorhanden", 1 "fehlt",
    // 2 "nicht in Betrieb". Both 1 and an unanswered -1 give false here.
    const int recirculation = ctx.forms.WasserkreislaufForm->RadioGroup1->currentIndex();
    return (recirculation == 0 || recirculation == 2) && typePlateAnswered(&Forms::SonstigeAnlageForm)(ctx);
}

// The two cases exclude each other, because construction has a single value. A compact system
// matches whatever its arrangement is; S-II-P matches only when built as single tanks.
const std::vector<Case> &firstCases()
{
    // Built once, on the first call, and shared by later calls. This works because the tests take
    // the context as an argument and keep nothing of a particular plant.
    static const std::vector<Case> cases = {
        {[](const AppContext &ctx) { return construction(ctx) == CompactSystem; },
         {{Part::Compact}, {Part::Sampling, samplingPresent}}},
        {[](const AppContext &ctx) { return construction(ctx) == SingleTanks && arrangement(ctx) == SIIP; },
         {{Part::SludgeTraps}, {Part::ClassII}, {Part::Sampling, samplingPresent}}},
    };
    return cases;
}

// These cases can hold together, and their parts are then added one after the other. A plant with
// S-I-P in single tanks, recirculation index 0 and an answered SonstigeAnlageForm gets its sludge
// traps, class I, sampling if present, and then the other treatment system from the last case.
const std::vector<Case> &restCases()
{
    static const std::vector<Case> cases = {
        {[](const AppContext &ctx) { return arrangement(ctx) == SIP && construction(ctx) == SingleTanks; },
         {{Part::SludgeTraps}, {Part::ClassI}, {Part::Sampling, samplingPresent}}},
        {[](const AppContext &ctx) { return arrangement(ctx) == SIIIP && construction(ctx) == SingleTanks; },
         {{Part::SludgeTraps}, {Part::ClassI}, {Part::ClassII}, {Part::Sampling, samplingPresent}}},
        // Plants without a fixed part list: the answered part dialogs decide.
        {[](const AppContext &ctx) {
             // One of the three conditions is enough, so stacked tanks come here with any
             // arrangement. A compact system with arrangement SESP has already matched in
             // firstCases and matches here again; its compact block is then chosen a second time
             // if the type plate question of KombianlageForm is answered.
             return arrangement(ctx) == OtherConfiguration || construction(ctx) == StackedTanks || arrangement(ctx) == SESP;
         },
         {{Part::SludgeTraps, typePlateAnswered(&Forms::SFForm)},
          {Part::Compact, typePlateAnswered(&Forms::KombianlageForm)},
          {Part::ClassII, typePlateAnswered(&Forms::FAForm)},
          {Part::ClassI, typePlateAnswered(&Forms::KlasseIForm)},
          {Part::OtherTreatment, typePlateAnswered(&Forms::SonstigeAnlageForm)},
          {Part::Sampling, samplingKindAnswered}}},
        {recirculationTreatment, {{Part::OtherTreatment}}},
    };
    return cases;
}

// Trap 1, then traps 2 to 4 by the count alone; no count chosen (or an item
// outside "1" to "4") is one trap.
void addSludgeTraps(const AppContext &ctx, std::vector<PartBlock> &blocks)
{
    const int item = ctx.forms.WievielSFForm->ComboBox1->currentIndex();
    // Item 2 gives 2 + 1 = 3 traps and item 3 gives 4. Item 0, -1 and anything above 3 give 1, so
    // the result stays between 1 and 4, the range that trapPart and trapStructure need.
    const int traps = item >= 1 && item <= 3 ? item + 1 : 1;
    // The cast relies on SludgeTrap1 to SludgeTrap4 standing next to each other in PartBlock. For
    // k = 3 it yields SludgeTrap1 + 2, which is SludgeTrap3; an enumerator put between them would
    // break this.
    for (int k = 1; k <= traps; ++k)
        blocks.push_back(PartBlock(int(PartBlock::SludgeTrap1) + k - 1));
}

// Turns a case table into the list of blocks to write. The order of the cases, and of the steps
// within each, becomes the order of writing, and duplicates are kept.
std::vector<PartBlock> select(const AppContext &ctx, const std::vector<Case> &cases)
{
    std::vector<PartBlock> blocks;
    for (const Case &c : cases) {
        // A failed test skips just this case, and a match does not end the loop either, so later
        // cases are still tested.
        if (!c.when(ctx))
            continue;
        for (const Step &step : c.steps) {
            if (step.when && !step.when(ctx))
                continue;
            // There is no default branch: a new Part needs its own line here, otherwise its steps
            // add no block.
            switch (step.part) {
            case Part::SludgeTraps: addSludgeTraps(ctx, blocks); break;
            case Part::Compact: blocks.push_back(PartBlock::Compact); break;
            case Part::ClassII: blocks.push_back(PartBlock::ClassII); break;
            case Part::ClassI: blocks.push_back(PartBlock::ClassI); break;
            case Part::OtherTreatment: blocks.push_back(PartBlock::OtherTreatment); break;
            case Part::Sampling: blocks.push_back(PartBlock::Sampling); break;
            }
        }
    }
    return blocks;
}

// Each table is built just before it is written, and its rows read the dialogs through the fill's
// context. A block listed twice is therefore built and written twice.
void writeBlocks(ReportFill &fill, const std::vector<PartBlock> &blocks)
{
    for (PartBlock block : blocks)
        write(fill, partBlockTable(block));
}

// ---- What a block writes --------------------------------------------------

bool always(const AppContext &) { return true; }

// Puts several tables into one, keeping the order of the arguments and of their rows. It lets a
// block mix its own rows with the shared ones from coatingRows and structureRows; an empty table
// adds nothing.
Table join(std::initializer_list<Table> parts)
{
    Table all;
    for (const Table &part : parts)
        append(all, part);
    return all;
}

// The coating: present ticks its box and writes the material; absent ticks
// only the other box, whatever the material edit still holds.
template <class Window>
Table coatingRows(Window part, const char *present, const char *material, const char *absent)
{
    // The one test drives all three rows, the last of them negated, so the two boxes cannot both
    // be chosen for the same state of the check box.
    const TestOf coated = checkedIn(part, &TankPartFields::BeschichtungCheckBox);
    return {
        TickRow{present, coated},
        TextRow{material, textIn(part, &TankPartFields::MaterialInnebeschichtungEdit), coated},
        TickRow{absent, [coated](const AppContext &ctx) { return !coated(ctx); }},
    };
}

// The tank's two wall areas as its structural dialog last computed them, and
// its cover slab, cone and attachment ring, which can also clear a box.
struct StructureFields {
    const char *wallBody, *wallSuperstructure, *slab, *cone, *ring;
};
// `structure` is a function from the context to the dialog, copied into the lambdas. The areas are
// thus read from Werte when the row is evaluated, not when the table is built, and nothing is
// recalculated here.
template <class Window>
Table structureRows(Window structure, const StructureFields &f)
{
    using B = TBautechnikForm;
    return {
        TextRow{f.wallBody, [=](const AppContext &ctx) { return fmt::fixed(structure(ctx)->Werte.InnenwandMono, 5, 2); }},
        TextRow{f.wallSuperstructure,
                [=](const AppContext &ctx) { return fmt::fixed(structure(ctx)->Werte.InnenwandAufbau, 5, 2); }},
        StateRow{f.slab, checkedIn(structure, &B::CheckBox6)},
        StateRow{f.cone, checkedIn(structure, &B::CheckBox5)},
        StateRow{f.ring, checkedIn(structure, &B::CheckBox8)},
    };
}

// `trap` counts from 1, so trap 3 is parts[2], the dialog SF3Form. The index is not checked;
// callers must pass 1 to 4.
const TSchlammfangTeilForm *trapPart(const AppContext &ctx, int trap)
{
    const TSchlammfangTeilForm *const parts[] = {ctx.forms.SFForm, ctx.forms.SF2Form, ctx.forms.SF3Form, ctx.forms.SF4Form};
    return parts[trap - 1];
}

const TBautechnikForm *trapStructure(const AppContext &ctx, int trap)
{
    // Keep the same order as in trapPart, so that one trap number leads to the part dialog and the
    // structural dialog of the same tank.
    const TBautechnikForm *const dialogs[] = {ctx.forms.BautechnikSF, ctx.forms.BautechnikSF2, ctx.forms.BautechnikSF3,
                                              ctx.forms.BautechnikSF4};
    return dialogs[trap - 1];
}

// The separators of class II and class I share their rows; class I adds the
// coalescence material before the remark.
struct SeparatorFields {
    // Filled by position from plain string lists, so two swapped names still compile and send
    // values to the wrong fields. After `material` come coated, coating and uncoated, for class II
    // "FettBeschichtung", "BeschMat373" and "Beschichtung373Nein". A new member must be added at
    // the same place in both lists.
    const char *present, *maker, *type, *approval, *installed, *size, *above, *below, *plateYes, *plateNo, *levelYes,
        *levelNo, *material, *coated, *coating, *uncoated, *layerYes, *layerNo, *inletYes, *inletNo, *outletYes,
        *outletNo, *warningYes, *warningNo, *closureYes, *closureNo, *elevationYes, *elevationNo, *remark;
    StructureFields structure;
};
// The common fields are read through TAbscheiderTeilForm, the base both dialogs share. The
// elevation answer comes in as an argument because each dialog keeps it in a control of its own:
// RadioGroup1 for class II, UberhöhungRadioGroup for class I.
template <class Form, class Structure>
Table separatorTable(Form *Forms::*form, Structure *Forms::*structure, const SeparatorFields &f, IndexOf elevation,
                     Table coalescence)
{
    using A = TAbscheiderTeilForm;
    // Turns the pointer to member into a function that finds the dialog in a context, the form
    // that textIn, indexIn and coatingRows expect.
    const auto part = windowOf(form);
    return join({
        {
            TickRow{f.present, always},
            TextRow{f.maker, textIn(part, &A::HerstellerComboBox)},
            TextRow{f.type, textIn(part, &A::TypenbezeichnungEdit)},
            TextRow{f.approval, textIn(part, &A::PruefzeichenEdit)},
            TextRow{f.installed, textIn(part, &A::PruefzeichenDatumEdit)},
            TextRow{f.size, textIn(part, &A::NenngroesseComboBox)},
            AnswerRow{{f.above, f.below}, indexIn(part, &A::EinbauortRadioGroup)},
            AnswerRow{{f.plateYes, f.plateNo}, indexIn(part, &A::TypenschildRadioGroup)},
            AnswerRow{{f.levelYes, f.levelNo}, indexIn(part, &A::ElektrischRadioGroup)},
            TextRow{f.material, textIn(part, &A::MaterialCombo)},
        },
        coatingRows(part, f.coated, f.coating, f.uncoated),
        {
            AnswerRow{{f.layerYes, f.layerNo}, indexIn(part, &A::SchichtdickenRadioGroup)},
            AnswerRow{{f.inletYes, f.inletNo}, indexIn(part, &A::ÜberhöhungZulaufRadiGroup)},
            AnswerRow{{f.outletYes, f.outletNo}, indexIn(part, &A::ÜberhöhungAblaufRadioGroup)},
            AnswerRow{{f.warningYes, f.warningNo}, indexIn(part, &A::WarnanlageRadiogroup)},
            AnswerRow{{f.closureYes, f.closureNo}, indexIn(part, &A::VerschlusseinrichtungRadioGroup)},
            AnswerRow{{f.elevationYes, f.elevationNo}, elevation},
        },
        coalescence,
        {TextRow{f.remark, textIn(part, &A::BemerkungenEdit)}},
        structureRows(windowOf(structure), f.structure),
    });
}

Table classIITable()
{
    // The last argument, an empty table, stands for the coalescence rows that class II does not
    // have; join then adds nothing between the elevation answer and the remark.
    return separatorTable(&Forms::FAForm, &Forms::BautechnischLFAII,
                          {"Fett1Ja", "FettHersteller", "FettTyp", "FettDibt", "FettDibtvom", "FettNS", "FettOberirdisch",
                           "FettUnterirdisch", "FettSchildJa", "FettSchildNein", "Niveau373Ja", "Niveau373Nein",
                           "Material373", "FettBeschichtung", "BeschMat373", "Beschichtung373Nein", "Schicht373Ja",
                           "Schicht373Nein", "Zulauf373Ja", "Zulauf373Nein", "Ablauf373Ja", "Ablauf373Nein",
                           "Warnanlage373Ja", "Warnanlage373Nein", "Verschluss373Ja", "Verschluss373Nein",
                           "Uberhöhung373Ja", "Uberhöhung373Nein", "Bemerkung373",
                           {"lfaIIinnenwandmono", "lfaIIinnenwandaufbau", "FettDeckenplatte", "FettKonus", "FettAufsatz"}},
                          indexOf(&Forms::FAForm, &TFAForm::RadioGroup1), {});
}

Table classITable()
{
    using K = TKlasseIForm;
    constexpr auto form = &Forms::KlasseIForm;
    // The coalescence material is one radio group here, so at most one of its two boxes is chosen:
    // index 0 the plates, index 1 the mats. The compact system has two separate check boxes
    // instead.
    return separatorTable(form, &Forms::BautechnischLFAI,
                          {"LFAKlasseI374", "Hersteller374", "Typ374", "Zeichen374", "Datum374", "NS374",
                           "oberirdisch374", "unterirdisch374", "Schild374Ja", "Schild374Nein", "Niveau374Ja",
                           "Niveau374Nein", "Material374", "Besch374Ja", "BeschMat374", "Besch374Nein", "Schicht374Ja",
                           "Schicht374Nein", "Zulauf374Ja", "Zulauf374Nein", "Ablauf374Ja", "Ablauf374Nein",
                           "Warnanlage374Ja", "Warnanlage374Nein", "Verschluss374Ja", "Verschluss374Nein",
                           "Uberhöhung374Ja", "Uberhöhung374Nein", "Bemerkung374",
                           {"lfaIinnenwandmono", "lfaIinnenwandaufbau", "DeckenPlatte374", "Konus374", "Aufsatz374"}},
                          indexOf(form, &K::UberhöhungRadioGroup),
                          {AnswerRow{{"Koalisenzplatten374", "Koalisenzmatten374"}, indexOf(form, &K::KoalisenzRadioGroup)}});
}

Table compactTable()
{
    using A = TAbscheiderTeilForm;
    using K = TKombianlageForm;
    // The rows reach this dialog by two types: A for the fields shared with the separators, K for
    // those of the compact system alone, such as the volume and the coalescence check boxes.
    const auto part = windowOf(&Forms::KombianlageForm);
    return join({
        {
            TickRow{"Kombi1Ja", always},
            TextRow{"KombiHersteller", textIn(part, &A::HerstellerComboBox)},
            TextRow{"KombiDibtvom", textIn(part, &A::PruefzeichenDatumEdit)},
            TextRow{"KombiTyp", textIn(part, &A::TypenbezeichnungEdit)},
            TextRow{"KombiDibt", textIn(part, &A::PruefzeichenEdit)},
            AnswerRow{{"KombiOberirdisch", "KombiUnterirdisch"}, indexIn(part, &A::EinbauortRadioGroup)},
            TextRow{"Material3_7_1", textIn(part, &A::MaterialCombo)},
            TextRow{"KombiNS", textIn(part, &A::NenngroesseComboBox)},
            TextRow{"KombiInhalt", textIn(part, &K::LiterEdit)},
        },
        coatingRows(part, "KombiBeschichtung", "Beschichtungmat3_7_1", "BeschichtungNo3_7_1"),
        {
            AnswerRow{{"KombiSchildJa", "KombiSchildNein"}, indexIn(part, &A::TypenschildRadioGroup)},
            AnswerRow{{"NiveauSens371Ja", "NiveauSens371Nein"}, indexIn(part, &A::ElektrischRadioGroup)},
            AnswerRow{{"SchichtSens371Ja", "SchichtSens371Nein"}, indexIn(part, &A::SchichtdickenRadioGroup)},
            AnswerRow{{"Zulauf371Ja", "Zulauf371Nein"}, indexIn(part, &A::ÜberhöhungZulaufRadiGroup)},
            AnswerRow{{"Ablauf371Ja", "Ablauf371Nein"}, indexIn(part, &A::ÜberhöhungAblaufRadioGroup)},
            AnswerRow{{"Warnanlage371Ja", "Warnanlage371Nein"}, indexIn(part, &A::WarnanlageRadiogroup)},
            AnswerRow{{"Verschluss371Ja", "Verschluss371Nein"}, indexIn(part, &A::VerschlusseinrichtungRadioGroup)},
            TickRow{"Koalisenzplatten371", checkedIn(part, &K::KoalisenzplattenCheckBox)},
            TickRow{"Koalisenzmatten371", checkedIn(part, &K::KoalisenzmattenCheckBox)},
            TextRow{"Bemerkung371", textIn(part, &A::BemerkungenEdit)},
        },
        structureRows(windowOf(&Forms::BautechnikFA),
                      {"kombiinnenwand", "kombiaufbauwand", "KombiDeckenplatte", "KombiKonus", "KombiAufsatz"}),
    });
}

// This dialog is read through its own type rather than the separators' base. The coating rows can
// still be shared because they need only TankPartFields. The block has no structure rows.
Table otherTreatmentTable()
{
    using O = TSonstigeAnlageForm;
    const auto part = windowOf(&Forms::SonstigeAnlageForm);
    return join({
        {
            TickRow{"Behandlung375", always},
            TextRow{"Hersteller375", textIn(part, &O::HerstellerComboBox)},
            TextRow{"Typ375", textIn(part, &O::TypenbezeichnungEdit)},
            TextRow{"Zeichen375", textIn(part, &O::PruefzeichenEdit)},
            TextRow{"Datum375", textIn(part, &O::PruefzeichenDatumEdit)},
            TextRow{"Material375", textIn(part, &O::MaterialCombo)},
            AnswerRow{{"oberirdisch375", "unterirdisch375"}, indexIn(part, &O::EinbauortRadioGroup)},
            AnswerRow{{"Schild375Ja", "Schild375Nein"}, indexIn(part, &O::TypenschildRadioGroup)},
        },
        coatingRows(part, "BeschJa375", "BeschMat375", "BeschNein375"),
        {
            TextRow{"Grösse375", textIn(part, &O::GrösseEdit)},
            TextRow{"Bemerkung375", textIn(part, &O::BemerkungenEdit)},
        },
    });
}

Table samplingTable()
{
    using P = TPForm;
    constexpr auto form = &Forms::PForm;
    // The shaft's body material belongs to the kind "Probenahmeschacht" only.
    const TestOf shaft = [](const AppContext &ctx) { return ctx.forms.PForm->ProbenahmeArtRadioGroup->currentIndex() == 0; };
    // Index 0 is also the answer that ticks "ProbeSchacht" below, so the material is written
    // together with that box. With index 1 or no answer, text left in MaterialCombo stays out of
    // the report.
    return {
        TickRow{"Probe1Ja", always},
        TextRow{"Hersteller376", textOf(form, &P::HerstellerComboBox)},
        TextRow{"Datum376", textOf(form, &P::PruefzeichenDatumEdit)},
        TextRow{"Material376", textOf(form, &P::MaterialCombo), shaft},
        AnswerRow{{"ProbeSchacht", "Probeeinrichtung"}, indexOf(form, &P::ProbenahmeArtRadioGroup)},
        AnswerRow{{"ProbeSchlauch", "ProbeSonstiges"}, indexOf(form, &P::ProbenahmeBauartRadioGroup)},
        TextRow{"Sonstiges376", textOf(form, &P::sonstigeEdit)},
        TextRow{"Bemerkung376", textOf(form, &P::BemerkungenEdit)},
    };
}

} // namespace

// The choice alone, without writing anything. The fill functions at the end use the same two
// calls, so the list seen here matches what they write for the same state of the dialogs.
std::vector<PartBlock> partBlocksFirst(const AppContext &ctx) { return select(ctx, firstCases()); }
std::vector<PartBlock> partBlocksRest(const AppContext &ctx) { return select(ctx, restCases()); }

// Builds the same rows for any of the four traps; the number selects the two dialogs and the field
// names. It has to be 1 to 4, because it goes unchecked into the arrays of trapPart and
// trapStructure.
Table sludgeTrapTable(int trap)
{
    using S = TSchlammfangTeilForm;
    // A lambda takes the place of windowOf here, because the dialog depends on the trap number.
    // The number is captured by value, so the rows stay valid after this function returns.
    const auto part = [trap](const AppContext &ctx) { return trapPart(ctx, trap); };
    const auto structure = [trap](const AppContext &ctx) { return trapStructure(ctx, trap); };
    // The table names trap 1's fields; the catalogue gives the same field of trap k.
    const auto field = [trap](const char *trap1) {
        // Returns the catalogue's own name pointer. A pointer into the QString built for the
        // lookup would dangle as soon as this lambda returns.
        const ReportField *f = findReportField(trapFieldName(QString::fromUtf8(trap1), trap));
        return f ? f->name : trap1;
    };
    return join({
        {
            TickRow{field("Schlamm1Ja"), always},
            TextRow{field("SchlammHersteller"), textIn(part, &S::HerstellerComboBox)},
            TextRow{field("SchlammTyp"), textIn(part, &S::TypenbezeichnungEdit)},
            TextRow{field("Prufzeichen372"), textIn(part, &S::PruefzeichenEdit)},
            TextRow{field("SchlammInhalt"), textIn(part, &S::LiterEdit)},
            TextRow{field("SchlammBaujahr"), textIn(part, &S::BaujahrEdit)},
            TextRow{field("Material372"), textIn(part, &S::MaterialCombo)},
            AnswerRow{{field("SchlammOberirdisch"), field("SchlammUnterirdisch")}, indexIn(part, &S::EinbauortRadioGroup)},
        },
        coatingRows(part, field("SchlammBeschichtung"), field("Beschichtungmat372"), field("Beschichtung372Nein")),
        {
            AnswerRow{{field("sfSchildJa"), field("sfSchildNein")}, indexIn(part, &S::TypenschildRadioGroup)},
            // The lists' third answer (item 2), which no hand picks but a
            // project can carry, ticks the third box of its group.
            AnswerRow{{field("Zulauf372Ja"), field("Zulauf372Nein"), field("Zulauf372nerf")},
                      indexIn(part, &S::ÜberhöhungZulaufRadiGroup)},
            AnswerRow{{field("Ablauf372Ja"), field("Ablauf372Nein"), field("Ablauf372nerf")},
                      indexIn(part, &S::ÜberhöhungAblaufRadioGroup)},
            TextRow{field("Bemerkungen372"), textIn(part, &S::BemerkungenEdit)},
        },
        structureRows(structure, {field("sfinnenwandmono"), field("sfinnenwandaufbau"), field("SchlammDeckenplatte"),
                                  field("SchlammKonus"), field("SchlammAufsatz")}),
    });
}

Table partBlockTable(PartBlock block)
{
    // Each enumerator returns directly. The four trap blocks share one function and differ only in
    // the number passed to it.
    switch (block) {
    case PartBlock::Compact: return compactTable();
    case PartBlock::SludgeTrap1: return sludgeTrapTable(1);
    case PartBlock::SludgeTrap2: return sludgeTrapTable(2);
    case PartBlock::SludgeTrap3: return sludgeTrapTable(3);
    case PartBlock::SludgeTrap4: return sludgeTrapTable(4);
    case PartBlock::ClassII: return classIITable();
    case PartBlock::ClassI: return classITable();
    case PartBlock::OtherTreatment: return otherTreatmentTable();
    case PartBlock::Sampling: return samplingTable();
    }
    // Reached only for a value that is none of the enumerators above; the empty table has no rows
    // to write.
    return {};
}

// Blocks are chosen afresh from the context at each call, separately for the first and the second
// part of the section.
void fillPartBlocksFirst(ReportFill &fill) { writeBlocks(fill, partBlocksFirst(fill.ctx)); }
void fillPartBlocksRest(ReportFill &fill) { writeBlocks(fill, partBlocksRest(fill.ctx)); }

} // namespace rendal::report
