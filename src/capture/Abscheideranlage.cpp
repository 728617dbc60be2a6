/*
 * Runs the dialog that records a separator plant's arrangement, drainage and high-pressure
 * cleaners and leads on to the dialogs for its parts. The constructor builds the lists, buttons
 * and pictures, lays them out and connects the handlers last. A change of arrangement or
 * construction goes through one handler, which looks up the picture and part buttons in a table
 * and carries the choice into the sizing, factor and condition dialogs. The other answers are
 * rated into the shared plant ratings, and FormShow rates them afresh. OK checks the entries in a
 * fixed order, stops at the first gap, and writes the overview only when nothing is missing.
 */
#include "capture/Abscheideranlage.h"

#include "context/AppContext.h"
#include "calc/Abwasseranfallstellen.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "calc/LFAKonfig.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Probenahme.h"
#include "capture/Schlammfang.h"
#include "capture/SchlammfangMenge.h"
#include "capture/SonstigeAnlage.h"
#include "capture/TankPartFields.h"
#include "capture/Wasserkreislauf.h"
#include "capture/Zustand.h"
#include "capture/ZustandLFAI.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "state/CleanerLimit.h"
#include "state/ProjectState.h"
#include "state/SizingValues.h"
#include "widgets/Controls.h"
#include "widgets/Overview.h"
#include "widgets/Header.h"
#include "widgets/Factories.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>


namespace rendal {
namespace {

// Both ratings are the same grade of defect and differ only in the second number, 2 going with
// three months and 1 with one month.
constexpr Rating Considerable{2, 2, 1};  // erheblicher Mangel, 3 Monate, re-inspection
constexpr Rating CleanerLimit{2, 1, 1};  // erheblicher Mangel, 1 Monat, re-inspection

// The order is a contract: the flags in Arrangement::buttons and the array from partButtons() are
// matched by position, so a new part must be added at the same place in all three.
enum PartButton { Kompakt, Schlammfang, KlasseII, KlasseI, Behandlung, Probenahme };

// What one arrangement and construction choose. picture -1 keeps the one shown.
struct Arrangement {
    // Index into the array that pictures() returns, 0 to 2 for single tanks and 3 to 4 for the
    // compact body.
    int picture;
    // One flag for each PartButton, in the order of that enum; true enables the button.
    std::array<bool, 6> buttons;
};
constexpr std::array<bool, 6> AllParts{true, true, true, true, true, true};
// Positions 0 and 5 are set, so a compact plant offers Kompakt and Probenahme while the buttons of
// the separate tanks stay off.
constexpr std::array<bool, 6> CompactParts{true, false, false, false, false, true};

// Rows: arrangement 0..3; columns: Einzelbehälteranlage, Kompaktanlage, Stapelbehälter.
constexpr Arrangement ArrangementTable[4][3] = {
    {{0, {false, true, false, true, false, true}}, {3, CompactParts}, {-1, AllParts}},
    {{1, {false, true, true, false, false, true}}, {4, CompactParts}, {-1, AllParts}},
    {{2, {false, true, true, true, false, true}}, {-1, CompactParts}, {-1, AllParts}},
    {{-1, {false, true, false, false, true, true}}, {-1, {true, false, false, false, true, true}}, {-1, AllParts}},
};

// Indexed both by the arrangement list and by the list in the configuration dialog, so their first
// three entries must keep the order S-I-P, S-II-P, S-II-I-P. Arrangement 3 (S-ESP) has no entry
// and must not be used as an index here.
const QString Combination[3] = {QStringLiteral("Abscheiderkombination: S-I-P"),
                                QStringLiteral("Abscheiderkombination: S-II-P"),
                                QStringLiteral("Abscheiderkombination: S-II-I-P")};

// These two are positions in AnordnungCombo's item list and must move with it. They lie behind the
// four rows of ArrangementTable, which is why the handler has to test the range before it looks
// anything up.
constexpr int OtherConfiguration = 4;
constexpr int PleaseChooseArrangement = 5;

// A schematic picture of the plant: the tanks in flow direction, the
// compact system's first two in one body.
QPixmap plantPicture(const QStringList &tanks, bool compact)
{
    QPixmap pixmap(300, 130);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = static_cast<int>(tanks.size());
    const int w = 52, gap = 20, top = 35, h = 60;
    // Centres the row of tanks: three take 3 * 52 + 2 * 20 = 196 of the 300 pixels and start at
    // 52, four take 268 and start at 16. A fifth would make the start negative and run off the
    // picture.
    int x = (300 - n * w - (n - 1) * gap) / 2;
    p.setPen(QPen(Qt::darkBlue, 2));
    p.drawLine(4, top + 15, x, top + 15);
    for (int i = 0; i < n; ++i) {
        p.setBrush(QColor(220, 232, 245));
        p.drawRect(x, top, w, h);
        p.drawText(QRect(x, top, w, h), Qt::AlignCenter, tanks[i]);
        // Start of the next tank. Behind the last tank the pipe runs to 296 instead, which leaves
        // the same margin of 4 as the inlet on the left.
        const int next = x + w + gap;
        if (i + 1 < n)
            p.drawLine(x + w, top + 15, next, top + 15);
        else
            p.drawLine(x + w, top + 15, 296, top + 15);
        x = next;
    }
    if (compact) {
        // The loop has moved x past the last tank, so the start of the row is worked out again by
        // the same formula; the two must be changed together.
        const int left = (300 - n * w - (n - 1) * gap) / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::darkGray, 2, Qt::DashLine));
        // Frames the first two tanks with 6 pixels to spare on each side: with three tanks it
        // starts at 46 and is 2 * 52 + 20 + 12 = 136 wide. A compact picture therefore needs at
        // least two tanks.
        p.drawRect(left - 6, top - 6, 2 * w + gap + 12, h + 12);
        p.drawText(QRect(left - 6, top + h + 8, 2 * w + gap + 12, 20), Qt::AlignCenter,
                   QStringLiteral("Kompaktanlage"));
    }
    return pixmap;
}

QLabel *pictureLabel(const char *name, const QStringList &tanks, bool compact)
{
    auto *label = named(new QLabel, name);
    label->setPixmap(plantPicture(tanks, compact));
    label->setFrameShape(QFrame::StyledPanel);
    // All pictures share one column of the layout and start hidden; AnordnungComboChange shows the
    // one that fits.
    label->hide();
    return label;
}

} // namespace

void enablePartButton(QAbstractButton *button, bool enabled)
{
    // The skin's palette greys a disabled caption; a colour set here would stay
    // when the user picks another skin.
    button->setEnabled(enabled);
}

// Builds the controls, sets their starting state, lays them out and only then connects the
// handlers. The starting state must therefore agree with what the handlers would produce: no
// arrangement chosen, part buttons off, no picture, no cleaners and their lists disabled.
TAbscheideranlageForm::TAbscheideranlageForm(AppContext &c)
    : ChecklistForm(c, "AbscheideranlageForm", QStringLiteral("Anschluss-, Bestands- und Betriebsdaten"))
{
    // The item's position is the arrangement's code throughout: 0 to 3 pick a row of
    // ArrangementTable and a case in partDataComplete, 4 opens the configuration dialog, 5 means
    // not answered. Inserting or sorting items breaks all of these.
    AnordnungCombo = answerList(
        "AnordnungCombo",
        {QStringLiteral("Schlammfang - Koaleszenzabscheider - Probenahme (S-I-P)"),
         QStringLiteral("Schlammfang - Schwerkraftabscheider - Probenahme (S-II-P)"),
         QStringLiteral("Schlammfang - Schwerkraftabscheider - Koaleszenzabscheider - Probenahme (S-II-I-P)"),
         QStringLiteral("Schlammfang - Emulsionsspaltanlage (S-ESP)"), QStringLiteral("andere Konfiguration ..."),
         QStringLiteral("Bitte wählen ...")});
    AnordnungCombo->setCurrentIndex(PleaseChooseArrangement);
    // The position is the column of ArrangementTable, and 1 is what relabelConditionDialogs takes
    // as compact.
    AnordnungBehälter = answerList("AnordnungBehälter", {QStringLiteral("Einzelbehälteranlage"),
                                                          QStringLiteral("Kompaktanlage"),
                                                          QStringLiteral("Stapelbehälter")});
    AnordnungBehälter->setCurrentIndex(0);
    AnordnungBehälter->setToolTip(QStringLiteral("Welche Art von Anlage? Einzelbehälter/Kompakt?"));
    AnordnungLabel = lineEdit("AnordnungLabel");

    LeitungsverlaufRadioGroup = answerList("LeitungsverlaufRadioGroup", {QStringLiteral("Ja"), QStringLiteral("Nein"),
                                                                         QStringLiteral("nicht prüfbar")});
    LeitungsverlaufEdit1 = lineEdit("LeitungsverlaufEdit1");

    // The first item, "nicht feststellbar", must stay at position 0, because rateDischarge treats
    // that position as a defect.
    EntwässerungssystemCombo = typingCombo(
        "EntwässerungssystemCombo",
        {QStringLiteral("nicht feststellbar"),
         QStringLiteral("Mischwassersystem, Freispiegelabfluss im geschlossenen Profil"),
         QStringLiteral("Mischwassersystem, Abfluss im offenen Profil"), QStringLiteral("Mischwassersystem, Druckabfluss"),
         QStringLiteral("Schmutzwassersystem, Freispiegelabfluss im geschlossenen Profil"),
         QStringLiteral("Schmutzwassersystem, Abfluss im offenen Profil"),
         QStringLiteral("Schmutzwassersystem, Druckabfluss"),
         QStringLiteral("Regenwassersystem, Freispiegelabfluss im geschlossenen Profil"),
         QStringLiteral("Regenwassersystem, Abfluss im offenen Profil"), QStringLiteral("Regenwassersystem, Druckabfluss"),
         QStringLiteral("Fließgewässer, Freispiegelabfluss im geschlossenen Profil"),
         QStringLiteral("Fließgewässer, Abfluss im offenen Profil")},
        1);
    EntwässerungssystemCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EntwässerungsystemRadio = answerList("EntwässerungsystemRadio", {QStringLiteral("Ja"), QStringLiteral("Nein")});
    EntwässerungsystemEdit = lineEdit("EntwässerungsystemEdit");

    // The items run from 0 to 10 without a gap, so the position in the list is the number of
    // cleaners; the handlers read currentIndex() as the count.
    QStringList counts;
    for (int i = 0; i <= 10; ++i)
        counts << QString::number(i);
    ReinigunganzahlCombo = answerList("ReinigunganzahlCombo", counts);
    ReinigunganzahlCombo->setCurrentIndex(0);
    QStringList temperatures, pressures;
    // One loop fills both lists in steps of 10: pressures go up to 130, temperatures stop at 120,
    // giving ten and nine items.
    for (int v = 40; v <= 130; v += 10) {
        if (v <= 120)
            temperatures << QStringLiteral("%1°C").arg(v);
        pressures << QStringLiteral("%1 bar").arg(v);
    }
    const auto cleanerCombo = [](const char *name, const QStringList &items, const char *hint) {
        QComboBox *combo = typingCombo(name, items, 2);
        combo->setToolTip(QString::fromUtf8(hint));
        // Matches the starting count of 0; ReinigunganzahlComboChange enables the rows as the
        // count grows.
        combo->setEnabled(false);
        return combo;
    };
    const char *temperatureHint = "Mit wieviel °C wird das Gerät Betrieben? Max. 60 C° sind zulässig!";
    const char *pressureHint = "Mit wieviel BAR wird das Gerät Betrieben? Max. 60 BAR sind zulässig!";
    Celsius1Combo = cleanerCombo("Celsius1Combo", temperatures, temperatureHint);
    Celsius2Combo = cleanerCombo("Celsius2Combo", temperatures, temperatureHint);
    Celsius3Combo = cleanerCombo("Celsius3Combo", temperatures, temperatureHint);
    Bar1Combo = cleanerCombo("Bar1Combo", pressures, pressureHint);
    Bar2Combo = cleanerCombo("Bar2Combo", pressures, pressureHint);
    Bar3Combo = cleanerCombo("Bar3Combo", pressures, pressureHint);
    ReinigungsgeräteBemerkungEdit = lineEdit("ReinigungsgeräteBemerkungEdit");

    Label1 = classificationLabel("Label1");
    EntwässerungsystemKlasseLabel = classificationLabel("EntwässerungsystemKlasseLabel");
    ReinigungsgeräteKlasseLabel = classificationLabel("ReinigungsgeräteKlasseLabel");

    const auto button = [](const char *name, const char *caption) { return pushButton(name, QString::fromUtf8(caption)); };
    JvNavPanelButton1 = button("JvNavPanelButton1", "Abwasseranfallstellen");
    JvNavPanelButton2 = button("JvNavPanelButton2", "Wasserkreislaufführung");
    KompaktanlageButton = button("KompaktanlageButton", "Kompaktanlage");
    SchlammfangButton = button("SchlammfangButton", "Schlammfang");
    KlasseIIButton = button("KlasseIIButton", "Abscheider Klasse II");
    KlasseIButton = button("KlasseIButton", "Koaleszenzabscheider");
    BehandlungButton = button("BehandlungButton", "Behandlungsanlage");
    ProbenahmenButton = button("ProbenahmenButton", "Probenahme");
    enablePartButton(JvNavPanelButton2, false);
    // With no arrangement chosen there is no table row to say which parts exist, so all six stay
    // off until AnordnungComboChange enables the right ones.
    for (QPushButton *b : partButtons())
        enablePartButton(b, false);

    // The last argument draws the dashed body around the first two tanks. The five labels
    // correspond to picture numbers 0 to 4 in the order given by pictures(), not by their order
    // here.
    ImageEinzel_I = pictureLabel("ImageEinzel_I", {QStringLiteral("S"), QStringLiteral("I"), QStringLiteral("P")}, false);
    ImageEinzel_II =
        pictureLabel("ImageEinzel_II", {QStringLiteral("S"), QStringLiteral("II"), QStringLiteral("P")}, false);
    ImageEinzel_I_II = pictureLabel(
        "ImageEinzel_I_II", {QStringLiteral("S"), QStringLiteral("II"), QStringLiteral("I"), QStringLiteral("P")}, false);
    ImageKombi__I = pictureLabel("ImageKombi__I", {QStringLiteral("S"), QStringLiteral("I"), QStringLiteral("P")}, true);
    ImageKombi__II =
        pictureLabel("ImageKombi__II", {QStringLiteral("S"), QStringLiteral("II"), QStringLiteral("P")}, true);

    // Left: the buttons of the plant's parts and sources.
    auto *left = new QWidget;
    auto *leftColumn = new QVBoxLayout(left);
    auto *partsTitle = boldCaption(QStringLiteral("Anlagenteile"));
    leftColumn->addWidget(partsTitle);
    // This order is only how the buttons stand on screen and need not follow PartButton; the
    // enabling goes by partButtons().
    for (QPushButton *b : {SchlammfangButton, KlasseIIButton, KlasseIButton, KompaktanlageButton, BehandlungButton,
                           ProbenahmenButton, JvNavPanelButton1, JvNavPanelButton2})
        leftColumn->addWidget(b);
    leftColumn->addStretch();

    auto *questions = new QWidget;
    ChecklistGrid grid(questions);
    grid.addSection(QStringLiteral("Anordnung der Abscheideranlage"));
    // As wide as its longest item: the closing "(S-II-I-P)" tells the arrangements apart.
    AnordnungCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The construction below the arrangement, so the dialog stays narrow enough for a laptop screen.
    auto *arrangement = new QWidget;
    auto *arrangementRows = new QVBoxLayout(arrangement);
    arrangementRows->setContentsMargins(0, 0, 0, 0);
    arrangementRows->addWidget(AnordnungCombo, 0, Qt::AlignLeft);
    arrangementRows->addWidget(AnordnungBehälter, 0, Qt::AlignLeft);
    // The plant picture under the arrangement it shows, where it widens no column:
    // the dialog stays as narrow as a small screen.
    for (QLabel *picture : pictures())
        arrangementRows->addWidget(picture, 0, Qt::AlignLeft);
    grid.addRemark(QStringLiteral("Anordnung:"), arrangement);
    grid.addRemark(QStringLiteral("Bemerkungen:"), AnordnungLabel);
    grid.addSection(QStringLiteral("Haltungs- und Leitungsverlauf im Entwässerungsplan"));
    grid.addQuestion(QStringLiteral("Übereinstimmnung mit Bestand"), LeitungsverlaufRadioGroup, Label1);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LeitungsverlaufEdit1);
    grid.addSection(
        QStringLiteral("Entwässerungssystem/Kanalart des Entwässerungsnetzes unterhalb der Abscheideranlage"));
    grid.addRemark(QStringLiteral("Kanalart:"), EntwässerungssystemCombo);
    QLabel *permit =
        grid.addQuestion(QStringLiteral("Die Einleitung entspricht den Anforderungen der Wasserrechtlichen Genehmigung"),
                         EntwässerungsystemRadio, EntwässerungsystemKlasseLabel);
    // Reserves the height of two lines of text plus 4 pixels, so that this long question has room
    // when it wraps.
    permit->setMinimumHeight(2 * permit->fontMetrics().lineSpacing() + 4);
    grid.addRemark(QStringLiteral("Bemerkungen:"), EntwässerungsystemEdit);
    grid.addSection(QStringLiteral("Hochdruckreinigungsgeräte"));
    grid.addQuestion(QStringLiteral("Anzahl eingesetzter Geräte: "),
                     rowPanel({ReinigunganzahlCombo, new QLabel(QStringLiteral("Stk."))}), ReinigungsgeräteKlasseLabel, 4);
    grid.addQuestion(QStringLiteral("1. Reinigungsgerät"), rowPanel({Celsius1Combo, Bar1Combo}));
    grid.addQuestion(QStringLiteral("2. Reinigungsgerät"), rowPanel({Celsius2Combo, Bar2Combo}));
    // The third row stands for every cleaner from the third on: with a count of 7 it describes
    // five machines by one temperature and one pressure.
    grid.addQuestion(QStringLiteral("weitere Reinigungsgeräte"), rowPanel({Celsius3Combo, Bar3Combo}));
    grid.addRemark(QStringLiteral("Bemerkungen:"), ReinigungsgeräteBemerkungEdit);

    // Room for the questions on one or two lines beside their answers.
    // (on a small screen they wrap onto one more line rather than scroll sideways).
    grid.layout->setColumnMinimumWidth(0, 200);
    for (QComboBox *answer : {LeitungsverlaufRadioGroup, EntwässerungsystemRadio})
        answer->setMinimumWidth(160);

    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(left);
    columns->addWidget(questions, 1);
    layOut(QStringLiteral("Anschluss-, Bestands- und Betriebsdaten der Anlage"), page, grid, 1200);

    Prompt &p = ctx.prompt;
    // Connected after the starting entries are set, so that setting them runs no handler.
    // AnordnungComboChange reaches into other dialogs through ctx.forms and would otherwise do so
    // while this form is still being built.
    onSelect(AnordnungCombo, p, [this] { AnordnungComboChange(); });
    // Same handler as the arrangement, since picture and buttons depend on the pair of answers and
    // not on either alone.
    onSelect(AnordnungBehälter, p, [this] { AnordnungComboChange(); });
    onSelect(LeitungsverlaufRadioGroup, p, [this] { LeitungsverlaufRadioGroupClick(); });
    onUserChange(EntwässerungssystemCombo, p, [this] { EntwässerungssystemComboChange(); });
    onSelect(EntwässerungsystemRadio, p, [this] { EntwässerungsystemRadioClick(); });
    onSelect(ReinigunganzahlCombo, p, [this] { ReinigunganzahlComboChange(); });
    // Temperatures and pressures share one rating, so an edit in any of the six lists checks all
    // rows in use again.
    for (QComboBox *combo : {Celsius1Combo, Celsius2Combo, Celsius3Combo, Bar1Combo, Bar2Combo, Bar3Combo})
        onUserChange(combo, p, [this] { ReinigungsgeräteKlassifizierung(); });
    onPress(JvNavPanelButton1, p, [this] { JvNavPanelButton1Click(); });
    onPress(JvNavPanelButton2, p, [this] { JvNavPanelButton2Click(); });
    onPress(KompaktanlageButton, p, [this] { KompaktanlageButtonClick(); });
    onPress(SchlammfangButton, p, [this] { SchlammfangButtonClick(); });
    onPress(KlasseIIButton, p, [this] { KlasseIIButtonClick(); });
    onPress(KlasseIButton, p, [this] { KlasseIButtonClick(); });
    onPress(BehandlungButton, p, [this] { BehandlungButtonClick(); });
    onPress(ProbenahmenButton, p, [this] { ProbenahmenButtonClick(); });
}

// Returned in the order of PartButton, which lets AnordnungComboChange pair each button with its
// flag by index.
std::array<QPushButton *, 6> TAbscheideranlageForm::partButtons() const
{
    return {KompaktanlageButton, SchlammfangButton, KlasseIIButton, KlasseIButton, BehandlungButton, ProbenahmenButton};
}

// The position is the picture number used in ArrangementTable; reordering this list would show the
// wrong plant.
std::array<QLabel *, 5> TAbscheideranlageForm::pictures() const
{
    return {ImageEinzel_I, ImageEinzel_II, ImageEinzel_I_II, ImageKombi__I, ImageKombi__II};
}

// Hands out a reference into the shared state, so a rating stored through it is at once visible to
// everything else that reads it. The handlers here fill entries 0, 1 and 4, while OKButtonClick
// derives the plant's verdict from the whole array.
std::array<Rating, 11> &TAbscheideranlageForm::ratings()
{
    return ctx.shared.ratings.plantData;
}

// Rates the current answers again, so that the three labels and the stored ratings agree with the
// entries even if those were set without a handler running. The arrangement is not applied again
// here.
void TAbscheideranlageForm::FormShow()
{
    LeitungsverlaufRadioGroupClick();
    EntwässerungsystemRadioClick();
    ReinigungsgeräteKlassifizierung();
}

void TAbscheideranlageForm::LeitungsverlaufRadioGroupClick()
{
    const int answer = LeitungsverlaufRadioGroup->currentIndex();
    // Positions 1 ("Nein") and 2 ("nicht prüfbar") both count as a considerable defect. "Ja" and a
    // missing answer (-1) store the empty rating, which also clears an earlier finding.
    rate(ratings()[0], answer == 1 || answer == 2 ? Considerable : Rating{}, Label1, ctx.shared, vcl::clGreen);
}

// Two answers share rating entry 1, so both handlers come here and the pair is always judged
// together. If the sewer kind goes from "nicht feststellbar" to a known one while the permit
// answer is "Nein", the defect remains; rating each answer alone would wipe it out.
void TAbscheideranlageForm::rateDischarge()
{
    // A typed sewer kind that is no list item counts as determined.
    const bool defect = chosenItem(EntwässerungssystemCombo) == 0 || EntwässerungsystemRadio->currentIndex() == 1;
    rate(ratings()[1], defect ? Considerable : Rating{}, EntwässerungsystemKlasseLabel, ctx.shared, vcl::clGreen);
}

void TAbscheideranlageForm::EntwässerungssystemComboChange()
{
    rateDischarge();
}

void TAbscheideranlageForm::EntwässerungsystemRadioClick()
{
    rateDischarge();
}

// True as soon as one temperature or one pressure in a row in use is above its limit. A count of 0
// or no selection (-1) looks at no row and gives false.
bool TAbscheideranlageForm::cleanersOverLimit() const
{
    // Each list is rated by what it says, typed or chosen (every item states
    // its number). Only the cleaners in use count: an earlier entry in a row
    // that the count has since switched off is no finding.
    const int inUse = ReinigunganzahlCombo->currentIndex();
    const std::array<std::array<const QComboBox *, 2>, 3> rows = {
        {{Celsius1Combo, Bar1Combo}, {Celsius2Combo, Bar2Combo}, {Celsius3Combo, Bar3Combo}}};
    // Bounded by the number of rows as well as by the count: a count of 2 checks rows 0 and 1, a
    // count of 7 checks all three and stops there.
    for (int r = 0; r < 3 && r < inUse; ++r)
        if (statesAboveLimit(rows[r][0]->currentText(), CleanerQuantity::Temperature) ||
            statesAboveLimit(rows[r][1]->currentText(), CleanerQuantity::Pressure))
            return true;
    return false;
}

void TAbscheideranlageForm::ReinigungsgeräteKlassifizierung()
{
    // Stores either the defect or the empty rating, so correcting a value or lowering the count
    // takes the finding back.
    rate(ratings()[4], cleanersOverLimit() ? CleanerLimit : Rating{}, ReinigungsgeräteKlasseLabel, ctx.shared,
         vcl::clGreen);
}

// Opens as many rows as there are cleaners, with the third serving for three or more. A count of 2
// enables rows one and two and disables the third, whose text is left in place and returns when
// the count goes up again.
void TAbscheideranlageForm::ReinigunganzahlComboChange()
{
    const int count = ReinigunganzahlCombo->currentIndex();
    Celsius1Combo->setEnabled(count >= 1);
    Bar1Combo->setEnabled(count >= 1);
    Celsius2Combo->setEnabled(count >= 2);
    Bar2Combo->setEnabled(count >= 2);
    Celsius3Combo->setEnabled(count >= 3);
    Bar3Combo->setEnabled(count >= 3);
    // The count decides which rows are rated, so the rating can change here without any
    // temperature or pressure being edited.
    ReinigungsgeräteKlassifizierung();
}

// Applies the chosen pair to this dialog first, then to the labels of other dialogs, then to the
// factors and sizes. With the placeholder (5) or no selection (-1) neither branch runs, and
// picture, buttons and combination text stay as they were; the steps after the branches run
// regardless.
void TAbscheideranlageForm::AnordnungComboChange()
{
    const int arrangement = AnordnungCombo->currentIndex();
    const int construction = AnordnungBehälter->currentIndex();
    QLabel *combinationLabel = ctx.forms.BemessungLFAForm->JvgLabel10;
    if (arrangement >= 0 && arrangement <= 3 && construction >= 0 && construction <= 2) {
        const Arrangement &choice = ArrangementTable[arrangement][construction];
        // With -1 the visible picture is left alone: going from single tanks to "Stapelbehälter"
        // under S-I-P keeps picture 0 on screen, while going to "Kompaktanlage" switches to
        // picture 3.
        if (choice.picture >= 0) {
            const auto all = pictures();
            for (int i = 0; i < 5; ++i)
                all[i]->setVisible(i == choice.picture);
        }
        // Arrangement 3 is a valid table row but lies beyond the three texts of Combination, hence
        // the separate bound.
        if (arrangement <= 2)
            combinationLabel->setText(Combination[arrangement]);
        const auto buttons = partButtons();
        for (int i = 0; i < 6; ++i)
            enablePartButton(buttons[i], choice.buttons[i]);
    } else if (arrangement == OtherConfiguration) {
        TLFAKonfigForm *configuration = ctx.forms.LFAKonfigForm;
        // A project being loaded must not stop at a dialog waiting for the user; the selection
        // that dialog already holds is used instead.
        if (!ctx.shared.project.loading)
            configuration->showModalForm();
        // Read only after the dialog has closed, so that it picks up what the user has just chosen
        // there. Any position outside 0 to 2 leaves the combination text unchanged.
        const int chosen = configuration->sComboBox1->currentIndex();
        if (chosen >= 0 && chosen <= 2)
            combinationLabel->setText(Combination[chosen]);
    }
    relabelConditionDialogs();
    // The factors follow the arrangement, also one just chosen in the other
    // arrangement's dialog, and with them the required sizes: they are what
    // the entries give whatever was answered first, as an open computes them.
    ctx.forms.DichtefaktorForm->followArrangement();
    if (ctx.shared.project.loading)
        return;
    ctx.forms.BemessungLFAForm->NenngroesseBerechnen();
}

void TAbscheideranlageForm::relabelConditionDialogs()
{
    const bool compact = AnordnungBehälter->currentIndex() == 1;
    TZustandForm *hub = ctx.forms.ZustandForm;
    hub->JvNavPanelButton3->setText(compact ? QStringLiteral("Zustand Kombianlage")
                                            : QStringLiteral("Zustand LFA Klasse I"));
    hub->JvNavPanelButton3->setProperty("imageIndex", compact ? 32 : 29);
    // For a compact plant the other three condition buttons are disabled, leaving the renamed
    // button 3; any other construction enables them again.
    for (QPushButton *b : {hub->JvNavPanelButton1, hub->JvNavPanelButton2, hub->JvNavPanelButton4})
        b->setEnabled(!compact);
    TBaulicherZustandLFAI *condition = ctx.forms.BaulicherZustandLFAI;
    condition->setWindowTitle(compact ? QStringLiteral("Baulicher Zustand Kompaktanlage")
                                      : QStringLiteral("Baulicher Zustand LFA Klasse I"));
    condition->Panel7->setText(compact ? QStringLiteral("Baulichen Zustand der Kompaktanlage erfassen")
                                       : QStringLiteral("Baulichen Zustand des LFA Klasse I erfassen"));
}

// Checks the parts that the chosen arrangement consists of and reports the first one without data.
// Returns true when nothing is missing; on false the message has been shown and the focus set, so
// the caller only has to return.
bool TAbscheideranlageForm::partDataComplete()
{
    const bool loading = ctx.shared.project.loading;
    const bool compactGiven = manufacturerGiven(ctx.forms.KombianlageForm->HerstellerComboBox, loading);
    // A manufacturer given for the compact plant satisfies the check for every tank, because its
    // data cover them. The sampling point is judged separately and is not covered by this.
    const auto given = [&](QComboBox *manufacturer) { return compactGiven || manufacturerGiven(manufacturer, loading); };
    TPForm *sampling = ctx.forms.PForm;
    // The sampling data count as missing only when RadioGroup1 stands at its first entry and no
    // kind of sampling point has been picked (-1).
    const bool samplingGiven =
        !(sampling->RadioGroup1->currentIndex() == 0 && sampling->ProbenahmeArtRadioGroup->currentIndex() < 0);

    // Each message names the part whose data are missing; the focus goes to
    // the part button that opens them.
    struct Check {
        bool given;
        const char *message;
        QPushButton *button;
    };
    const Check sludgeTrap{given(ctx.forms.SFForm->HerstellerComboBox),
                           "Bitte ergänzen Sie noch Daten zum Schlammfang oder Kompaktanlage", SchlammfangButton};
    const Check samplingCheck{samplingGiven, "Bitte ergänzen Sie Daten zum Probenahmeschacht", ProbenahmenButton};
    const bool classI = given(ctx.forms.KlasseIForm->HerstellerComboBox);
    const bool classII = given(ctx.forms.FAForm->HerstellerComboBox);
    std::vector<Check> checks;
    switch (AnordnungCombo->currentIndex()) {
    case 0:
        checks = {sludgeTrap, {classI, "Bitte ergänzen Sie noch Daten zum Abscheider", KlasseIButton}, samplingCheck};
        break;
    case 1:
        checks = {sludgeTrap, {classII, "Bitte ergänzen Sie noch Daten zum Abscheider", KlasseIIButton}, samplingCheck};
        break;
    case 2:
        checks = {sludgeTrap,
                  {classII, "Bitte ergänzen Sie noch Daten zum Abscheider Klasse II", KlasseIIButton},
                  {classI, "Bitte ergänzen Sie noch Daten zum Abscheider Klasse I", KlasseIButton},
                  samplingCheck};
        break;
    case 3:
        checks = {sludgeTrap,
                  {given(ctx.forms.SonstigeAnlageForm->HerstellerComboBox),
                   "Bitte ergänzen Sie noch Daten zur Behandlungsanlage", BehandlungButton}};
        break;
    // A user-defined configuration has no fixed set of parts, so the list stays empty and the
    // function returns true.
    default:
        break;
    }
    for (const Check &check : checks) {
        if (!check.given) {
            ctx.prompt.showMessage(QString::fromUtf8(check.message));
            // A compact plant's data stand in for its parts, under its own button.
            focusAfterMessage(check.button->isEnabled() ? check.button : KompaktanlageButton);
            return false;
        }
    }
    return true;
}

// Each check that fails returns before accept(), so the dialog stays open and the next OK starts
// again from the first check. Nothing is written to the overview until all have passed.
void TAbscheideranlageForm::OKButtonClick()
{
    TAbwasseranfallstellenForm *sources = ctx.forms.AbwasseranfallstellenForm;
    TWasserkreislaufForm *recirculation = ctx.forms.WasserkreislaufForm;
    // A connected car wash (entry 0) needs an answer about water recirculation; -1 means that none
    // has been chosen yet.
    if (sources->ComboBox5->currentIndex() == 0 && recirculation->RadioGroup1->currentIndex() < 0) {
        ctx.prompt.showMessage(
            QStringLiteral("Sie haben angegeben, dass eine Waschstraße/Portalwaschanlage angeschlossen ist.\n\r"
                           "Bitte machen Sie ergänzende Angaben zur Wasserkreislaufführung!"));
        // Opens the dialog that lacks the answer and then gives up this OK. The user confirms
        // again afterwards, and the entry is checked anew rather than assumed.
        recirculation->showModalForm();
        return;
    }
    if (!answersComplete(ctx.prompt,
                         {{LeitungsverlaufRadioGroup, QStringLiteral("Bitte ergänzen Sie die Angaben unter Leitungsverlauf!")},
                          {AnordnungCombo,
                           AnordnungCombo->currentIndex() == PleaseChooseArrangement || AnordnungCombo->currentIndex() < 0,
                           QStringLiteral("Bitte geben Sie die Anordnung der Abscheideranlage an!")},
                          {EntwässerungsystemRadio,
                           QStringLiteral("Bitte geben Sie an ob die Einleitung der Wasserrechtl. Genehmigung entspricht")}}))
        return;
    const auto all = sources->sources();
    // If every source list stands at entry 1, no source of waste water has been named and the
    // plant would have nothing to treat. A single list with another entry is enough to pass.
    if (std::all_of(all.begin(), all.end(), [](QComboBox *c) { return c->currentIndex() == 1; })) {
        ctx.prompt.showMessage(QStringLiteral("Bitte machen Sie Angaben über die Abwasseranfallstellen!"));
        sources->showModalForm();
        return;
    }
    if (!partDataComplete())
        return;

    OverviewPanel *main = ctx.forms.overview;
    // The verdict covers all eleven plant ratings, not just the three that this dialog sets.
    showVerdict(main->overviewLabel(overview::PlantVerdictLine), sectionClass(ratings()));
    // In the order of AnordnungCombo, entries 0 to 4. The placeholder at 5 has no text here and
    // cannot arrive, since the answers were checked above.
    static const QString Layouts[] = {QStringLiteral("Anordnung: S - I - P"), QStringLiteral("Anordnung: S - II - P"),
                                      QStringLiteral("Anordnung: S - II - I - P"), QStringLiteral("Anordnung: S - ESP"),
                                      QStringLiteral("Anordnung: Benutzerdefiniert")};
    main->overviewLabel(overview::ArrangementLine)->setText(entryAt(Layouts, AnordnungCombo->currentIndex()));
    main->overviewLabel(overview::TankLine)->setText(AnordnungBehälter->currentText());
    // Both figures are the installed sizes from the shared sizing values, not the required ones
    // that NenngroesseBerechnen works out, and they are shown as they stand at the moment of OK.
    main->overviewLabel(overview::NominalSizeLine)->setText(QStringLiteral("Nenngröße: NS ") + fmt::general(ctx.shared.sizing.installedNominalSize) +
                                     QStringLiteral("  |  SF-Inhalt: ") +
                                     fmt::general(ctx.shared.sizing.installedSludgeVolume) + QStringLiteral(" Liter"));
    setDoneTick(ctx, overview::PlantDataButton);
    accept();
}

void TAbscheideranlageForm::JvNavPanelButton1Click()
{
    ctx.forms.AbwasseranfallstellenForm->showModalForm();
}

void TAbscheideranlageForm::JvNavPanelButton2Click()
{
    ctx.forms.WasserkreislaufForm->showModalForm();
}

// A manufacturer entered in this dialog stands in for those of the sludge trap, the separators and
// the treatment plant in partDataComplete.
void TAbscheideranlageForm::KompaktanlageButtonClick()
{
    ctx.forms.KombianlageForm->showModalForm();
}

// Goes through WievielSFForm, whereas partDataComplete looks for the manufacturer in SFForm;
// anyone changing either has to keep both dialogs in mind.
void TAbscheideranlageForm::SchlammfangButtonClick()
{
    ctx.forms.WievielSFForm->showModalForm();
}

// FAForm is the class II separator's dialog, the one whose manufacturer is checked for S-II-P and
// S-II-I-P.
void TAbscheideranlageForm::KlasseIIButtonClick()
{
    ctx.forms.FAForm->showModalForm();
}

void TAbscheideranlageForm::KlasseIButtonClick()
{
    ctx.forms.KlasseIForm->showModalForm();
}

// Used for the S-ESP arrangement, where this dialog's manufacturer is checked in place of a
// separator's.
void TAbscheideranlageForm::BehandlungButtonClick()
{
    ctx.forms.SonstigeAnlageForm->showModalForm();
}

void TAbscheideranlageForm::ProbenahmenButtonClick()
{
    ctx.forms.PForm->showModalForm();
}

} // namespace rendal
