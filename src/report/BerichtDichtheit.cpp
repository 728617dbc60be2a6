// Sections 8 and 9 of the report: how the tanks were tested for tightness
// (jointly, or sludge trap, class II and class I separator apart), whether the
// pipe protocols exist and the tests are made in time, and the tests of the
// supply pipes, the outlet pipe and the sampling shaft.
#include "capture/Dichtheit.h"
#include "report/ReportSections.h"
#include "report/ReportSources.h"

#include <QRadioButton>

namespace rendal::report {
namespace {

using D = TDichtheitForm;
constexpr auto Tight = &Forms::DichtheitForm;

// Item indexes of the dialog's lists.
enum { Gemeinsam = 0, Getrennt = 1 };     // AdvOfficeRadioGroup1
enum { LiegenVor = 0, Fehlen = 1 };       // AdvOfficeRadioGroup7
enum { FristJa = 0, FristNein = 1 };      // AdvOfficeRadioGroup8
enum { Geprueft = 0, NichtGeprueft = 1 }; // the pipe and shaft lists

// Class and deadline stand in one text of their own here: a failed tank test
// and missing or late protocols read the same in every report, whatever class
// and deadline texts the settings hold.
TextOf literal(const char *text)
{
    return [text](const AppContext &) { return QString::fromUtf8(text); };
}
const TextOf FailedTankText = literal("Gefährlicher Mangel, 6 Monate");
const TextOf ProtocolsText = literal("Erheblicher Mangel, 6 Monate");
// What they state, at the step the dialog's slots give every defect here.
const RatingOf FailedTank = [](const AppContext &) { return Defect{3, 3}; };
const RatingOf Protocols = [](const AppContext &) { return Defect{2, 3}; };

const TestOf Always = [](const AppContext &) { return true; };

// One tank of the separate test.
struct Tank {
    QComboBox *D::*kind;
    std::vector<const char *> kindBoxes; // "Prüfung im Regelfall" .. "Nicht geprüft"
    QRadioButton *D::*passed;
    const char *passedBox;
    QRadioButton *D::*failed;
    const char *failedBox;
    const char *classField;
};

// One pipe or shaft of section 9.
struct Pipe {
    QComboBox *D::*tested;
    const char *testedBox, *untestedBox;
    QRadioButton *D::*passed;
    const char *passedBox;
    QRadioButton *D::*failed;
    const char *failedBox;
    QDateEdit *D::*date;
    const char *dateField;
    QCheckBox *D::*rule1;
    const char *rule1Box;
    QCheckBox *D::*rule2;
    const char *rule2Box;
    QLineEdit *D::*remark;
    const char *remarkField;
};

const Tank Tanks[] = {
    {&D::AdvOfficeRadioGroup4, {"sfregel8_2", "sfsonder8_2", "sfbesonders8_2", "Nichtgeprueft8_2"},
     &D::AdvOfficeRadioButton3, "sfbestanden8_2", &D::AdvOfficeRadioButton4, "sfnichtbestanden8_2", "sfklasse8_2"},
    {&D::AdvOfficeRadioGroup5, {"IIregel8_2", "IIsonder8_2", "IIbesonders8_2", "Nichtgeprueft8_3"},
     &D::AdvOfficeRadioButton5, "IIbestanden8_2", &D::AdvOfficeRadioButton6, "IInichtbestanden8_2", "IIklasse8_2"},
    {&D::AdvOfficeRadioGroup6, {"Iregel8_2", "Isonder8_2", "Ibesonders8_2", "Nichtgeprueft8_4"},
     &D::AdvOfficeRadioButton7, "Ibestanden8_2", &D::AdvOfficeRadioButton8, "Inichtbestanden8_2", "Iklasse8_2"},
};

const Pipe Pipes[] = {
    {&D::AdvOfficeRadioGroup11, "gepruft9_2", "nichtgepruft9_2", &D::AdvOfficeRadioButton9, "bestanden9_2",
     &D::AdvOfficeRadioButton10, "nichtbestanden9_2", &D::DateTimePicker1, "datum9_2", &D::AdvOfficeCheckBox1,
     "en16109_2", &D::AdvOfficeCheckBox6, "prufung198630_9_2", &D::LabeledEdit4, "bemerkung9_2"},
    {&D::AdvOfficeRadioGroup9, "gepruft9_3", "nichtgepruft9_3", &D::AdvOfficeRadioButton13, "bestanden9_3",
     &D::AdvOfficeRadioButton14, "nichtbestanden9_3", &D::DateTimePicker2, "datum9_3", &D::AdvOfficeCheckBox2,
     "en16109_3", &D::AdvOfficeCheckBox3, "m1439_3", &D::LabeledEdit5, "bemerkung9_3"},
    {&D::AdvOfficeRadioGroup10, "gepruft9_4", "nichtgepruft9_4", &D::AdvOfficeRadioButton11, "bestanden9_4",
     &D::AdvOfficeRadioButton12, "nichtbestanden9_4", &D::DateTimePicker3, "datum9_4", &D::AdvOfficeCheckBox4,
     "en16109_4", &D::AdvOfficeCheckBox5, "m1439_4", &D::LabeledEdit6, "bemerkung9_4"},
};

// Every tank row is written in the separate test, also for a tank the plant
// lacks: an unanswered kind ticks no box and both result boxes are cleared.
Table tankRows(const Tank &t)
{
    return {
        AnswerRow{t.kindBoxes, indexOf(Tight, t.kind)},
        StateRow{t.passedBox, checkedOf(Tight, t.passed)},
        StateRow{t.failedBox, checkedOf(Tight, t.failed)},
        TextRow{t.classField, FailedTankText, checkedOf(Tight, t.failed), FailedTank},
    };
}

// A pipe that was not tested shows only its box; results, date, rules and
// comment belong to a test that took place.
Table pipeRows(const Pipe &p)
{
    Table rows{AnswerRow{{p.testedBox, p.untestedBox}, indexOf(Tight, p.tested)}};
    append(rows, onlyWhen(indexIs(Tight, p.tested, Geprueft),
                          {
                              StateRow{p.passedBox, checkedOf(Tight, p.passed)},
                              StateRow{p.failedBox, checkedOf(Tight, p.failed)},
                              TextRow{p.dateField, dateOf(Tight, p.date)},
                              StateRow{p.rule1Box, checkedOf(Tight, p.rule1)},
                              StateRow{p.rule2Box, checkedOf(Tight, p.rule2)},
                              TextRow{p.remarkField, textOf(Tight, p.remark)},
                          }));
    return rows;
}

Table jointTestRows()
{
    return onlyWhen(indexIs(Tight, &D::AdvOfficeRadioGroup1, Gemeinsam),
                    {
                        TickRow{"gemeinsam8_1", Always},
                        AnswerRow{{"Kombi8_1", "Einzelbehalter8_1"}, indexOf(Tight, &D::AdvOfficeRadioGroup2)},
                        AnswerRow{{"Sicht8_1", "Regelfall8_1", "Sonderfall8_1", "Besonders8_1", "Nichtgeprueft8_1"},
                                  indexOf(Tight, &D::AdvOfficeRadioGroup3)},
                        StateRow{"bestanden8_1", checkedOf(Tight, &D::AdvOfficeRadioButton1)},
                        StateRow{"nichtbestanden8_1", checkedOf(Tight, &D::AdvOfficeRadioButton2)},
                        TextRow{"bemerkung8_1", textOf(Tight, &D::LabeledEdit1)},
                        TextRow{"klasse8_1", FailedTankText, checkedOf(Tight, &D::AdvOfficeRadioButton2), FailedTank},
                    });
}

Table separateTestRows()
{
    Table rows{TickRow{"getrennt8_1", Always}};
    for (const Tank &t : Tanks)
        append(rows, tankRows(t));
    rows.push_back(TextRow{"bemerkung8_2", textOf(Tight, &D::LabeledEdit2)});
    return onlyWhen(indexIs(Tight, &D::AdvOfficeRadioGroup1, Getrennt), std::move(rows));
}

// 9.1 in both branches; the pipes and the shaft only with protocols present.
Table protocolRows()
{
    const TestOf answered = [](const AppContext &ctx) {
        const int protocols = ctx.forms.DichtheitForm->AdvOfficeRadioGroup7->currentIndex();
        return protocols == LiegenVor || protocols == Fehlen;
    };
    const TestOf protocolDefect = [](const AppContext &ctx) {
        const D &d = *ctx.forms.DichtheitForm;
        return d.AdvOfficeRadioGroup7->currentIndex() == Fehlen || d.AdvOfficeRadioGroup8->currentIndex() == FristNein;
    };
    Table rows = onlyWhen(answered, {
                                        AnswerRow{{"liegenvor9_1", "fehlen9_1"}, indexOf(Tight, &D::AdvOfficeRadioGroup7)},
                                        TextRow{"klasse9_1", ProtocolsText, protocolDefect, Protocols},
                                        AnswerRow{{"fristja9_1", "fristnein9_1"}, indexOf(Tight, &D::AdvOfficeRadioGroup8)},
                                        TextRow{"bemerkung9_1", textOf(Tight, &D::LabeledEdit3)},
                                    });
    Table pipes;
    for (const Pipe &p : Pipes)
        append(pipes, pipeRows(p));
    append(rows, onlyWhen(indexIs(Tight, &D::AdvOfficeRadioGroup7, LiegenVor), std::move(pipes)));
    return rows;
}

} // namespace

Table tightnessTable()
{
    Table rows = jointTestRows();
    append(rows, separateTestRows());
    append(rows, protocolRows());
    return rows;
}

std::array<bool, 8> tightnessSlotsPrinted(const AppContext &ctx)
{
    // The class field that prints each slot's defect, in slot order: the
    // joint test, the three tanks apart, the protocols. The pipes' and the
    // shaft's slots never hold a defect.
    static const char *const classFields[] = {"klasse8_1", "sfklasse8_2", "IIklasse8_2", "Iklasse8_2", "klasse9_1"};
    std::array<bool, 8> printed;
    printed.fill(true);
    const Table rows = tightnessTable();
    for (size_t slot = 0; slot < std::size(classFields); ++slot)
        for (const Row &row : rows)
            if (const auto *text = std::get_if<TextRow>(&row); text && qstrcmp(text->field, classFields[slot]) == 0)
                printed[slot] = !text->when || text->when(ctx);
    return printed;
}

void fillTightness(ReportFill &fill) { write(fill, tightnessTable()); }

} // namespace rendal::report
