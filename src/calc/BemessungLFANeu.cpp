#include "calc/BemessungLFANeu.h"

#include "context/AppContext.h"
#include "calc/Abwasseranfallstellen.h"
#include "calc/BaulicheMassnahmen.h"
#include "calc/Dichtefaktor.h"
#include "calc/LFAKonfig.h"
#include "calc/RegenabflussQr.h"
#include "calc/SchlammVolumen.h"
#include "calc/SchmutzwasserQs.h"
#include "calc/Sizing.h"
#include "calc/SizingControls.h"
#include "capture/Abscheideranlage.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "state/ProjectState.h"
#include "widgets/Overview.h"
#include "widgets/Header.h"
#include "widgets/Factories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace rendal {
namespace {

constexpr int Yes = 0, No = 1;
constexpr int OtherConfiguration = 4;  // "andere Konfiguration ..." of the plant's arrangement
constexpr int NotChosen = 5;           // "Bitte wählen ..."
constexpr int NoFame = 0;              // FAME share "kein"
const QString BeyondStandard = QStringLiteral(" (größer als die Standardgrößen)");
const QString NoSizingRule = QStringLiteral("keine Bemessungsregel für S-ESP");

// What the sizing needs before it can be rated: an arrangement, for "andere
// Konfiguration ..." the standard one named in its dialog, and the liquid
// density with a density factor that an arrangement rule has set.
bool arrangementGiven(const AppContext &ctx)
{
    const int arrangement = ctx.forms.AbscheideranlageForm->AnordnungCombo->currentIndex();
    return arrangement >= 0 && arrangement != NotChosen;
}
bool otherArrangementNamed(const AppContext &ctx)
{
    const int other = ctx.forms.LFAKonfigForm->sComboBox1->currentIndex();
    return ctx.forms.AbscheideranlageForm->AnordnungCombo->currentIndex() != OtherConfiguration ||
           (other >= 0 && other <= 2);
}
bool densityGiven(const SizingValues &v) { return v.liquidDensity > 0 && v.fd > 0; }

QLabel *line(const char *name, const QString &text)
{
    return named(new QLabel(text), name);
}

// The lines that a sub-dialog writes, under each other.
QWidget *lines(std::initializer_list<QWidget *> widgets)
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (QWidget *w : widgets)
        column->addWidget(w);
    return panel;
}

} // namespace

TBemessungLFAForm::TBemessungLFAForm(AppContext &c)
    : ChecklistForm(c, "BemessungLFAForm", QStringLiteral("Bemessung der Abscheideranlage"))
{
    ctx.shared.sizing.Fs = 100;  // sludge load "gering" until the sludge dialog says otherwise
    const QStringList yesNo = {QStringLiteral("Ja"), QStringLiteral("Nein")};
    RadioGroup1 = answerList("RadioGroup1", yesNo);
    RadioGroup1->setToolTip(QStringLiteral("Ist die Anlage für das Abwasser geeignet?"));
    RadioGroup2 = answerList("RadioGroup2", yesNo);
    RadioGroup2->setToolTip(
        QStringLiteral("Sind Fehleinleitungen vorhanden (z.B. Dachentwässerung, Waschbecken, etc.)?"));
    Label1 = classificationLabel("Label1");
    Label2 = classificationLabel("Label2");
    BemerkungenEdit1 = named(new QLineEdit, "BemerkungenEdit1");
    BemerkungenEdit1->setToolTip(QStringLiteral("Bemerkungen zur Bemessung"));

    JvgLabel1 = line("JvgLabel1", QStringLiteral("Gesamte Niederschlagsfläche: 0 m"));
    sLabel1 = named(new QLabel(QStringLiteral("<sup>2</sup>")), "sLabel1");
    JvgLabel3 = line("JvgLabel3", QStringLiteral("örtliche Regenspende: 0 l/s*ha"));
    JvgLabel4 = line("JvgLabel4", QStringLiteral("gleichzeitiger Anfall von Regen- und Schmutzwasser"));
    JvgLabel5 = line("JvgLabel5", QStringLiteral("Insgesamt 0 Auslauventile: 0 l/s"));
    JvgLabel6 = line("JvgLabel6", QStringLiteral("Insgesamt 0 Fahrzeugwaschanlage(n): 0 l/s"));
    JvgLabel7 = line("JvgLabel7", QStringLiteral("gemessener tatsächlicher Schmutzwasserabfluss: 0 l/s"));
    JvgLabel8 = line("JvgLabel8", QStringLiteral("Insgesamt 0 Hochdruckreinigungsgeräte: 0 l/s"));
    JvgLabel9 = line("JvgLabel9", QStringLiteral("Einstufung des Schlammanfalls: gering"));
    JvgLabel10 = line("JvgLabel10", QStringLiteral("Abscheiderkombination: noch keine Eingabe"));
    JvgLabel11 = line("JvgLabel11", QStringLiteral("Dichtefaktor: noch keine Angaben"));
    JvgLabel12 = line("JvgLabel12", QStringLiteral("Famefaktor: noch keine Angaben"));
    JvgLabel13 = line("JvgLabel13", QStringLiteral("Geforderte Nenngröße: "));
    JvgLabel14 = line("JvgLabel14", QStringLiteral("Geforderte Schlammfanggröße: "));
    for (QLabel *result : {JvgLabel13, JvgLabel14})
        setBold(result);

    auto navButton = [](const char *name, const QString &caption) {
        QPushButton *b = pushButton(name, caption);
        b->setMinimumWidth(230);
        return b;
    };
    JvNavPanelButton1 = navButton("JvNavPanelButton1", QStringLiteral("Maximaler Regenabfluss"));
    JvNavPanelButton2 = navButton("JvNavPanelButton2", QStringLiteral("Maximaler     Schmutzwasserabfluss"));
    JvNavPanelButton3 = navButton("JvNavPanelButton3", QStringLiteral("Schlammanfall"));
    sButton1 = navButton("sButton1", QStringLiteral("Dichtefaktor / Famefaktor"));

    auto *basis = new QGroupBox(QStringLiteral("Bemessungsgrundlagen"));
    auto *bl = new QGridLayout(basis);
    bl->setColumnStretch(1, 1);
    auto *areaLine = new QWidget;
    auto *al = new QHBoxLayout(areaLine);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(0);
    al->addWidget(JvgLabel1);
    al->addWidget(sLabel1, 0, Qt::AlignTop);
    al->addStretch();
    const std::pair<QPushButton *, QWidget *> rows[] = {
        {JvNavPanelButton1, lines({areaLine, JvgLabel3, JvgLabel4})},
        {JvNavPanelButton2, lines({JvgLabel5, JvgLabel6, JvgLabel7, JvgLabel8})},
        {JvNavPanelButton3, lines({JvgLabel9})},
        {sButton1, lines({JvgLabel10, JvgLabel11, JvgLabel12})},
    };
    int r = 0;
    for (const auto &[button, text] : rows) {
        bl->addWidget(button, r, 0, Qt::AlignTop);
        bl->addWidget(text, r++, 1);
    }
    bl->addWidget(lines({JvgLabel13, JvgLabel14}), r, 0, 1, 2);
    // the wrapped questions below must not squeeze the lines together
    basis->setMinimumHeight(basis->sizeHint().height());

    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(basis);
    auto *questions = new QWidget;
    ChecklistGrid grid(questions);
    grid.addSection(QStringLiteral("Bewertung"));
    grid.addQuestion(QStringLiteral("Die Abscheideranlage ist für die zu behandelnde Abwasserart geeignet:"),
                     RadioGroup1, Label1);
    grid.addQuestion(QStringLiteral("Sind Fehleinleitungen vorhanden?"), RadioGroup2, Label2);
    grid.addRemark(QStringLiteral("Bemerkungen:"), BemerkungenEdit1);
    pl->addWidget(questions);
    layOut(QStringLiteral("Bemessung des Leichtflüssigkeitsabscheider"), page, grid);
    OKButton->setDefault(true);  // Return takes the entries
    // The sub-dialogs' "OK" took their entries, and a verdict given follows
    // them; leaving the hub takes back only its own answers and their ratings.
    discardEntriesOnCancel(
        [this] {
            auto &points = ctx.shared.ratings.sizing;
            return [&points, kept = std::array{points[0], points[1]}] {
                points[0] = kept[0];
                points[1] = kept[1];
            };
        },
        {RadioGroup1, RadioGroup2, Label1, Label2, BemerkungenEdit1});
    setMinimumWidth(900);
    tabChain({JvNavPanelButton1, JvNavPanelButton2, JvNavPanelButton3, sButton1, RadioGroup1, RadioGroup2,
              BemerkungenEdit1, OKButton, AbbrechenButton});

    Prompt &p = ctx.prompt;
    onSelect(RadioGroup1, p, [this] { RadioGroup1Click(); });
    onSelect(RadioGroup2, p, [this] { RadioGroup1Click(); });
    onLabelClick(Label2, p, [this] { RadioGroup1Click(); });
    onPress(JvNavPanelButton1, p, [this] { JvNavPanelButton1Click(); });
    onPress(JvNavPanelButton2, p, [this] { JvNavPanelButton2Click(); });
    onPress(JvNavPanelButton3, p, [this] { JvNavPanelButton3Click(); });
    onPress(sButton1, p, [this] { JvNavPanelButton4Click(); });
}

int sizingArrangement(const AppContext &ctx)
{
    return sizing::ruleArrangement(ctx.forms.AbscheideranlageForm->AnordnungCombo->currentIndex(),
                                   ctx.forms.LFAKonfigForm->sComboBox1->currentIndex());
}

bool sizesRated(const AppContext &ctx)
{
    return sizingArrangement(ctx) != sizing::EmulsionSplitting && !ctx.shared.sizing.tapsBeyondTable;
}

bool sizingEntered(const AppContext &ctx)
{
    const Forms &f = ctx.forms;
    const auto &oblique = ctx.shared.sizing.obliqueRain;
    return f.RegenabflussForm->entered() || f.SchmutzwasserForm->entered() || f.SchlammVolumenForm->entered() ||
           f.DichtefaktorForm->entered() ||
           std::any_of(oblique.begin(), oblique.end(), [](double input) { return input != 0; });
}

void TBemessungLFAForm::NenngroesseBerechnen()
{
    requireSizes();
    followVerdict();
}

void TBemessungLFAForm::requireSizes()
{
    // Sizes computed from nothing but start values (NS 3 from no flow at all)
    // would judge every installed plant against a sizing nobody made, and an
    // open would show them where the saved inspection had none.
    if (!sizingEntered(ctx))
        return leaveUnsized();
    const auto sources = ctx.forms.AbwasseranfallstellenForm->sources();
    std::array<int, 8> impact{};
    const int raising[] = {3, 4, 5, 6, 7, 8, 9, 14};  // ComboBox3..9 and ComboBox14
    for (size_t i = 0; i < impact.size(); ++i)
        impact[i] = sources[raising[i] - 1]->currentIndex();
    const int fame = ctx.forms.DichtefaktorForm->RadioGroup1->currentIndex();
    const bool simultaneous = ctx.forms.RegenabflussForm->RadioGroup2->currentIndex() == 0;
    const sizing::Requirement req = sizing::computeRequirement(ctx.shared.sizing, impact, fame, simultaneous);
    // Nothing is required of a plant that no rule sizes; a size left from an
    // arrangement chosen before would be judged against otherwise. Taps beyond
    // the table leave Qs, and with it both sizes, unknown: a size from a Qs
    // without them may be too small.
    const auto nothingRequired = [this](const QString &reason, bool attention) {
        ctx.shared.sizing.requiredNominalSize = 0;
        ctx.shared.sizing.requiredSludgeVolume = 0;
        ctx.shared.sizing.requiredSludgeBeyondStandard = false;
        showLine(JvgLabel13, QStringLiteral("Geforderte Nenngröße: ") + reason, attention);
        showLine(JvgLabel14, QStringLiteral("Geforderte Schlammfanggröße: ") + reason, attention);
    };
    if (sizingArrangement(ctx) == sizing::EmulsionSplitting)
        return nothingRequired(NoSizingRule, false);
    if (ctx.shared.sizing.tapsBeyondTable)
        return nothingRequired(sizing::tapsBeyondTable(), true);
    // Each required size is what the entries give now, or none: never one
    // left from entries since changed, which an open could not know.
    SizingValues &v = ctx.shared.sizing;
    v.requiredNominalSize = req.nominalSizeComputed ? req.nominalSize.size : 0;
    v.requiredSludgeVolume = req.sludgeVolumeComputed ? req.sludgeVolume.size : 0;
    v.requiredSludgeBeyondStandard = req.sludgeVolumeComputed && req.sludgeVolume.beyondStandard;
    const bool nominalBeyond = req.nominalSizeComputed && req.nominalSize.beyondStandard;
    showLine(JvgLabel13,
             QStringLiteral("Geforderte Nenngröße: ") +
                 (req.nominalSizeComputed ? QStringLiteral("NS ") + fmt::general(v.requiredNominalSize) : QString()) +
                 (nominalBeyond ? BeyondStandard : QString()),
             nominalBeyond);
    const bool sludgeBeyond = v.requiredSludgeBeyondStandard;
    const QString volume = req.sludgeVolumeComputed  ? fmt::general(v.requiredSludgeVolume) + QStringLiteral(" Liter")
                           : req.nominalSizeComputed ? QStringLiteral("keiner")  // sludge load "keiner"
                                                     : QString();
    showLine(JvgLabel14, QStringLiteral("Geforderte Schlammfanggröße: ") + volume + (sludgeBeyond ? BeyondStandard : QString()),
             sludgeBeyond);
}

// The sizing values and the hub's result lines as a fresh inspection has them.
void TBemessungLFAForm::leaveUnsized()
{
    const SizingValues fresh;
    SizingValues &v = ctx.shared.sizing;
    v.fx = fresh.fx;
    v.Qr = fresh.Qr;
    v.calculatedNominalSize = fresh.calculatedNominalSize;
    v.calculatedSludgeVolume = fresh.calculatedSludgeVolume;
    v.requiredNominalSize = fresh.requiredNominalSize;
    v.requiredSludgeVolume = fresh.requiredSludgeVolume;
    v.requiredSludgeBeyondStandard = fresh.requiredSludgeBeyondStandard;
    showLine(JvgLabel13, QStringLiteral("Geforderte Nenngröße: "));
    showLine(JvgLabel14, QStringLiteral("Geforderte Schlammfanggröße: "));
}

// A plant of "andere Konfiguration ..." is sized by the standard arrangement
// named in the other-arrangement dialog; without one there is nothing to rate.
bool TBemessungLFAForm::otherArrangementChosen()
{
    if (ctx.forms.AbscheideranlageForm->AnordnungCombo->currentIndex() != OtherConfiguration)
        return true;
    if (!otherArrangementNamed(ctx) && !ctx.shared.project.loading)
        ctx.forms.LFAKonfigForm->showModalForm();
    if (!otherArrangementNamed(ctx))
        return false;
    // the factors follow the arrangement chosen there, also when it was chosen after the plant's arrangement
    ctx.forms.DichtefaktorForm->followArrangement();
    NenngroesseBerechnen();
    return true;
}

// The liquid density and a density factor that an arrangement rule has set.
bool TBemessungLFAForm::densityKnown()
{
    if (densityGiven(ctx.shared.sizing))
        return true;
    if (!ctx.shared.project.loading)
        ctx.prompt.showMessage(QStringLiteral("Bitte geben Sie den Dichtefaktor an"));
    ctx.forms.DichtefaktorForm->showModalForm();
    return densityGiven(ctx.shared.sizing);
}

// Without an arrangement no rule gives the factors; sizing with those of an
// arrangement chosen earlier would judge the plant by the wrong rule. The
// question belongs to the user's "OK": an unfinished project opens without it.
bool TBemessungLFAForm::arrangementChosen()
{
    if (arrangementGiven(ctx))
        return true;
    if (!ctx.shared.project.loading)
        ctx.prompt.showMessage(QStringLiteral("Bitte geben Sie die Anordnung der Abscheideranlage an!"));
    return false;
}

bool TBemessungLFAForm::questionsAnswered()
{
    return answersComplete(ctx.prompt,
                           {{RadioGroup1, QStringLiteral("Bitte ergänzen Sie die Einagbe: ... behandelnde Abwasser..!")},
                            {RadioGroup2, QStringLiteral("Bitte ergänzen Sie die Einagbe: Fehleinleitung vorhanden?")}});
}

void TBemessungLFAForm::OKButtonClick()
{
    if (!arrangementChosen())
        return;
    if (sizingArrangement(ctx) == sizing::EmulsionSplitting) {
        rateWithoutSizingRule();
        return;
    }
    if (!otherArrangementChosen() || !densityKnown())
        return;
    SizingValues &v = ctx.shared.sizing;
    // The size has a line of its own, written as this "OK" left it: an open
    // takes it from there, and computes none where the saving program's hub
    // never came this far (inputs entered, the sizing not completed).
    if (!ctx.shared.project.loading)
        v.nominalSizeWithoutFame = v.calculatedNominalSize / (v.ff > 0 ? v.ff : 1);
    if (!questionsAnswered())
        return;
    if (rateSizes() && !ctx.shared.project.loading)
        ctx.forms.BaulicheMaßnahmenForm->showModalForm();
    setDoneTick(ctx, overview::SizingButton);
    accept();
}

// Once the sizing is rated, its verdict follows the required sizes as a
// later entry changes them (a sub-dialog's "OK", the arrangement, the
// wastewater sources), as an open rates them from the saved entries; else
// the deadline proposal and the report's verdict on the cover would depend
// on whether the sizing was rated before or after that entry. Quietly: no
// question and no dialog, the hub stays as it is.
void TBemessungLFAForm::followVerdict()
{
    if (ctx.shared.project.loading || !ctx.shared.ratings.sizingRated || RadioGroup1->currentIndex() < 0 ||
        RadioGroup2->currentIndex() < 0)
        return;
    if (!arrangementGiven(ctx))
        return withdrawSizeVerdict();
    if (sizingArrangement(ctx) == sizing::EmulsionSplitting) {
        markSizesUnrated(NoSizingRule);
        return;
    }
    SizingValues &v = ctx.shared.sizing;
    if (!otherArrangementNamed(ctx) || !densityGiven(v))
        return withdrawSizeVerdict();
    v.nominalSizeWithoutFame = v.calculatedNominalSize / (v.ff > 0 ? v.ff : 1);
    rateSizes();
}

// What the sizes were rated by is taken back (the arrangement, the one named
// for "andere Konfiguration ...", the liquid): neither size keeps a verdict
// until the hub's next "OK", as an open of the project rates none then.
void TBemessungLFAForm::withdrawSizeVerdict()
{
    auto &ratings = ctx.shared.ratings;
    ratings.sizingRated = false;
    ratings.sizing[2] = Rating{};
    ratings.sizing[3] = Rating{};
    for (const int line : {overview::SludgeVolumeLine, overview::NominalSizeVerdictLine, overview::SizingVerdictLine})
        showLine(ctx.forms.overview->overviewLabel(line), QString::fromUtf8(overview::NoDataYet));
}

// S-ESP: no density factor and no nominal size apply, so neither size is
// judged; the questions on the wastewater are rated as for every plant.
void TBemessungLFAForm::rateWithoutSizingRule()
{
    if (!questionsAnswered())
        return;
    NenngroesseBerechnen();
    if (!ctx.shared.project.loading)
        ctx.shared.sizing.nominalSizeWithoutFame = 0;
    if (!ctx.shared.project.loading)
        ctx.prompt.showMessage(QStringLiteral("Für die Anordnung \u201E%1\u201C gibt es keine Bemessungsregel. "
                                              "Nenngröße und Schlammfangvolumen werden nicht bewertet.")
                                   .arg(ctx.forms.AbscheideranlageForm->AnordnungCombo->currentText()));
    markSizesUnrated(NoSizingRule);
    setDoneTick(ctx, overview::SizingButton);
    accept();
}

// Slots 2 and 3 and their lines from the required and installed sizes, and
// the section's verdict; true where the installed nominal size is too small.
bool TBemessungLFAForm::rateSizes()
{
    ctx.shared.ratings.sizingRated = true;
    if (ctx.shared.sizing.tapsBeyondTable) {
        markSizesUnrated(sizing::tapsBeyondTable());
        return false;
    }
    const bool tooSmall = rateNominalSize();
    rateSludgeVolume();
    showVerdict(ctx.forms.overview->overviewLabel(overview::SizingVerdictLine), sectionClass(ctx.shared.ratings.sizing));
    return tooSmall;
}

// Neither size is judged, neither sufficient nor a defect, and the main
// window says why in place of a verdict; the questions keep their ratings.
void TBemessungLFAForm::markSizesUnrated(const QString &reason)
{
    ctx.shared.ratings.sizingRated = true;
    auto &points = ctx.shared.ratings.sizing;
    points[2] = Rating{};
    points[3] = Rating{};
    showLine(ctx.forms.overview->overviewLabel(overview::NominalSizeVerdictLine),
             QStringLiteral("Nenngröße: ") + reason, false);
    showLine(ctx.forms.overview->overviewLabel(overview::SludgeVolumeLine),
             QStringLiteral("Schlammfang: ") + reason, false);
    showVerdict(ctx.forms.overview->overviewLabel(overview::SizingVerdictLine), sectionClass(points));
}

bool TBemessungLFAForm::rateNominalSize()
{
    const SharedValues &s = ctx.shared;
    Rating &slot = ctx.shared.ratings.sizing[2];
    QLabel *verdict = ctx.forms.overview->overviewLabel(overview::NominalSizeVerdictLine);
    if (s.sizing.installedNominalSize >= s.sizing.requiredNominalSize) {
        slot = Rating{};
        showClassification(verdict, QStringLiteral("Vorhandene Nenngröße ausreichend"), vcl::clGreen);
        return false;
    }
    slot = Rating{2, 3, 1};
    showClassification(verdict,
                       QStringLiteral("Vorhandene NS zu klein - Erforderlich: NS ") +
                           fmt::general(s.sizing.requiredNominalSize),
                       vcl::clRed);
    TBaulicheMaßnahmenForm *measures = ctx.forms.BaulicheMaßnahmenForm;
    if (ctx.forms.DichtefaktorForm->RadioGroup1->currentIndex() > NoFame) {
        measures->sPanel2->setVisible(true);
        const bool withoutFameTooSmall = s.sizing.nominalSizeWithoutFame > s.sizing.installedNominalSize;
        measures->Label1->setText(withoutFameTooSmall
                                      ? QStringLiteral("Die Nenngröße OHNE Berücksichtigung des FAMEfaktors ist NICHT ausreichend")
                                      : QStringLiteral("Die Nenngröße OHNE Berücksichtigung des FAMEfaktors ist AUSREICHEND"));
        measures->CheckBox1->setEnabled(withoutFameTooSmall);
    }
    return true;
}

void TBemessungLFAForm::rateSludgeVolume()
{
    const SharedValues &s = ctx.shared;
    Rating &slot = ctx.shared.ratings.sizing[3];
    QLabel *verdict = ctx.forms.overview->overviewLabel(overview::SludgeVolumeLine);
    if (s.sizing.requiredSludgeVolume > s.sizing.installedSludgeVolume) {
        slot = Rating{2, 3, 1};
        showClassification(verdict, QStringLiteral("Vorhandene Schlammfanggröße nicht ausreichend"), vcl::clRed);
    } else {
        slot = Rating{};
        showClassification(verdict, QStringLiteral("Vorhandene Schlammfanggröße ausreichend"), vcl::clGreen);
    }
}

void TBemessungLFAForm::RadioGroup1Click()
{
    auto &points = ctx.shared.ratings.sizing;
    const int suitable = RadioGroup1->currentIndex();
    const int wrongDischarges = RadioGroup2->currentIndex();
    for (QComboBox *list : {RadioGroup1, RadioGroup2})
        if (list->currentIndex() >= 0)
            setBackground(list, vcl::clLightGreen);
    if (suitable == No)
        rate(points[0], Rating{3, 2, 1}, Label1, ctx.shared);
    if (suitable == Yes)
        rate(points[0], Rating{}, Label1, ctx.shared);
    if (wrongDischarges == Yes)
        rate(points[1], Rating{2, 2, 1}, Label2, ctx.shared);
    if (wrongDischarges == No)
        rate(points[1], Rating{}, Label2, ctx.shared);
}

void TBemessungLFAForm::JvNavPanelButton1Click()
{
    ctx.forms.RegenabflussForm->showModalForm();
}

void TBemessungLFAForm::JvNavPanelButton2Click()
{
    ctx.forms.SchmutzwasserForm->showModalForm();
}

void TBemessungLFAForm::JvNavPanelButton3Click()
{
    ctx.forms.SchlammVolumenForm->showModalForm();
}

void TBemessungLFAForm::JvNavPanelButton4Click()
{
    ctx.forms.DichtefaktorForm->showModalForm();
}

} // namespace rendal
