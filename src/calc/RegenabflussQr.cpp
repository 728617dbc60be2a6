/*
 * Turns lengths and widths into areas, the areas into a total and the chosen rain intensity into a
 * number for the sizing. The steps are chained by change handlers: a length or width renews its
 * row's area, an area renews the total, and the total unlocks the intensity. Results go straight
 * into the shared sizing values while the user types, which is why cancelling has to put them
 * back. "OK" writes the hub's lines and lets the hub compute. Methods count rows from 1, arrays
 * from 0.
 */
#include "calc/RegenabflussQr.h"

#include "context/AppContext.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Schraegregenbemessung.h"
#include "calc/Sizing.h"
#include "calc/SizingControls.h"
#include "capture/TankPartFields.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "widgets/Header.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rendal {
namespace {

// Index of the RadioGroup1 item that brings up Edit1 for a number set by the authority.
constexpr int AuthorityItem = 3;
constexpr int Simultaneous = 0, NotSimultaneous = 1;
constexpr int ObliqueRainPicture = 54, ObliqueRainTakenPicture = 55;

const char *const RowLabels[8] = {
    "Tankstellenfläche:", "Hofflächen:", "Abstellplätze für beschädigte Kfz:", "Arbeitsgrube/Hebbühne im Freien:",
    "Schrottplatz, Lager-, Abstellplatz:", "Sonstige Flächen:", "Sonderflächen:", "Abzüglich Überdachungen:",
};
const char *const ObliqueRainTitles[7] = {
    "Schrägregenbemessung - Tankstellenfläche",
    "Schrägregenbemessung - Hoffläche",
    "Schrägregenbemessung - Abstellplatz für beschädigte KFZ",
    "Schrägregenbemessung - Arbeitsgrube Hebebühne im Freien",
    "Schrägregenbemessung - Schrottplatz, Lager-, Abstellplatz",
    "Schrägregenbemessung - Sonstige Fläche",
    "Schrägregenbemessung - Sonderfläche",
};
// Also the stride of sizing.obliqueRain: the values of row 3 start at index (3 - 1) * 5 = 10.
// Button1Click relies on this order of the five, and restoreObliqueRainRows on the roof height
// coming first.
constexpr int ObliqueInputs = 5;  // roof height, length A, overhang A, width B, overhang B

void setObliqueRainPicture(QPushButton *button, int index)
{
    // The property keeps the picture number itself, as the icon shown is only one of two standard
    // ones.
    button->setProperty("imageIndex", index);
    button->setIcon(button->style()->standardIcon(index == ObliqueRainTakenPicture ? QStyle::SP_DialogApplyButton
                                                                                    : QStyle::SP_ArrowDown));
}

// An empty field counts as 0 and shows so.
double numberOrZero(QLineEdit *edit)
{
    // Set silently, because this runs inside change handlers and would otherwise start them again.
    if (edit->text().isEmpty())
        setTextSilently(edit, QStringLiteral("0"));
    return fmt::toFloat(edit->text());
}

} // namespace

TRegenabflussForm::TRegenabflussForm(AppContext &c)
    : ChecklistForm(c, "RegenabflussForm", QStringLiteral("Maximaler Regenabfluss"))
{
    // Addresses of the member pointers, so that the loop can create the fields and fill the
    // members in one go.
    QLineEdit **edits[24] = {&LabeledEdit1,  &LabeledEdit2,  &LabeledEdit3,  &LabeledEdit4,  &LabeledEdit5,
                             &LabeledEdit6,  &LabeledEdit7,  &LabeledEdit8,  &LabeledEdit9,  &LabeledEdit10,
                             &LabeledEdit11, &LabeledEdit12, &LabeledEdit13, &LabeledEdit14, &LabeledEdit15,
                             &LabeledEdit16, &LabeledEdit17, &LabeledEdit18, &LabeledEdit19, &LabeledEdit20,
                             &LabeledEdit21, &LabeledEdit22, &LabeledEdit23, &LabeledEdit24};
    for (int i = 0; i < 24; ++i) {
        const QByteArray name = "LabeledEdit" + QByteArray::number(i + 1);
        *edits[i] = numberEdit(name.constData(), QStringLiteral("0,00"));
    }
    LabeledEdit25 = numberEdit("LabeledEdit25", QStringLiteral("0"));
    LabeledEdit25->setReadOnly(true);
    QPushButton **buttons[7] = {&Button1, &Button2, &Button3, &Button4, &Button5, &Button6, &Button7};
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "Button" + QByteArray::number(i + 1);
        auto *b = named(new QPushButton, name.constData());
        b->setToolTip(QStringLiteral("Schrägregenbemessung"));
        // In a dialog, a focused auto-default button would take the Return key away from "OK".
        b->setAutoDefault(false);
        setObliqueRainPicture(b, ObliqueRainPicture);
        *buttons[i] = b;
    }
    // Three consecutive fields make a row: i = 2 takes LabeledEdit7, 8 and 9 as length, width and
    // area. The eighth row gets no button, so users of obliqueRain must check for null or stay
    // within rows 1 to 7.
    for (int i = 0; i < 8; ++i)
        rows_[i] = {*edits[3 * i], *edits[3 * i + 1], *edits[3 * i + 2], i < 7 ? *buttons[i] : nullptr};

    RadioGroup1 = answerList("RadioGroup1", {QStringLiteral("150 l/s*ha"), QStringLiteral("200 l/s*ha"),
                                             QStringLiteral("300 l/s*ha"),
                                             QStringLiteral("gem. Festlegung der zuständigen Behörde")});
    RadioGroup1->setCurrentIndex(0);
    RadioGroup1->setToolTip(QStringLiteral("Bitte geben Sie hier die örtliche Regenspende an. "));
    // Locked until there is an area; LabeledEdit25Change unlocks it together with Label36.
    RadioGroup1->setEnabled(false);
    Label36 = named(new QLabel(QStringLiteral("örtliche Regenspende:")), "Label36");
    Label36->setEnabled(false);
    Edit1 = numberEdit("Edit1", QStringLiteral("300"));
    Label37 = named(new QLabel(QStringLiteral("von der Behörde  wurden")), "Label37");
    Label38 = named(new QLabel(QStringLiteral("l/s*ha festgelegt")), "Label38");
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Label37), static_cast<QWidget *>(Label38)})
        w->hide();
    RadioGroup2 = answerList("RadioGroup2", {QStringLiteral("ist möglich"), QStringLiteral("ist nicht möglich")});
    RadioGroup2->setCurrentIndex(NotSimultaneous);
    RadioGroup2->setToolTip(
        QStringLiteral("Wählen Sie aus, ob ein gleichzeitiger Anfall von Regen- und Schmutzwasser möglich!"));

    auto *areas = new QWidget;
    auto *al = new QGridLayout(areas);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(new QLabel(QStringLiteral("(L) in m")), 0, 1);
    al->addWidget(new QLabel(QStringLiteral("(B) in m")), 0, 3);
    al->addWidget(new QLabel(QStringLiteral("Fläche in m²")), 0, 5);
    for (int i = 0; i < 8; ++i) {
        const Row &r = rows_[i];
        auto *caption = new QLabel(QString::fromUtf8(RowLabels[i]));
        caption->setBuddy(r.length);
        al->addWidget(caption, i + 1, 0);
        al->addWidget(r.length, i + 1, 1);
        al->addWidget(new QLabel(QStringLiteral("x")), i + 1, 2);
        al->addWidget(r.width, i + 1, 3);
        al->addWidget(new QLabel(QStringLiteral("=")), i + 1, 4);
        al->addWidget(r.area, i + 1, 5);
        if (r.obliqueRain)
            al->addWidget(r.obliqueRain, i + 1, 6);
    }
    auto *totalCaption = boldCaption(QStringLiteral("Gesamtniederschlagsfläche:"));
    al->addWidget(totalCaption, 9, 0, 1, 5, Qt::AlignRight);
    al->addWidget(LabeledEdit25, 9, 5);
    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(areas);
    auto *questions = new QWidget;
    pl->addWidget(questions);
    ChecklistGrid grid(questions);
    grid.addSection(QStringLiteral("Regenspende"));
    QLabel *intensityCaption = grid.addQuestion(QString(), RadioGroup1);
    // Label36 takes the place of the grid's own caption, since it is a member that can be enabled
    // and disabled with the list.
    intensityCaption->hide();
    grid.layout->addWidget(Label36, grid.layout->rowCount() - 1, 0);
    grid.addQuestion(QString(), rowPanel({Label37, Edit1, Label38}));
    grid.addQuestion(QStringLiteral("Gleichzeitiger Anfall von Regen- und Schmutzwasser"), RadioGroup2);
    layOut(QStringLiteral("Niederschlagsflächen - Daten erfassen"), page, grid);
    OKButton->setDefault(true);  // Return takes the entries
    // An oblique-rain area taken over since the dialog opened goes with the
    // rest of the entries, its row's mode with it.
    discardEntriesOnCancel([this] {
        return [this, values = keepSizing<&SizingValues::A, &SizingValues::r, &SizingValues::obliqueRainRows,
                                          &SizingValues::obliqueRainRow, &SizingValues::obliqueRain>(ctx.shared.sizing)] {
            // The flags must be back before the loop reads them; the loop then brings the enabled
            // state and the pictures in line with them.
            values();
            for (int number = 1; number <= 7; ++number)
                setObliqueRainRow(number, ctx.shared.sizing.obliqueRainRows[number - 1]);
        };
    });
    setMinimumWidth(760);
    std::vector<QWidget *> order;
    for (const Row &r : rows_) {
        order.insert(order.end(), {r.length, r.width, r.area});
        if (r.obliqueRain)
            order.push_back(r.obliqueRain);
    }
    order.insert(order.end(), {LabeledEdit25, RadioGroup1, Edit1, RadioGroup2, OKButton, AbbrechenButton});
    // Qt chains only widgets of the same window, so this has to come after layOut.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    Prompt &p = ctx.prompt;
    for (int i = 0; i < 8; ++i) {
        const Row &r = rows_[i];
        onNumberChange(r.length, p, [this, i] { rowChange(i + 1); });
        onNumberChange(r.width, p, [this, i] { rowChange(i + 1); });
        // Listens to the area itself, so the total follows whether the area was typed or computed.
        onNumberChange(r.area, p, [this] { LabeledEdit3Change(); });
        if (r.obliqueRain)
            onPress(r.obliqueRain, p, [this, i] { Button1Click(i + 1); });
    }
    onNumberChange(LabeledEdit25, p, [this] { LabeledEdit25Change(); });
    // The widget pointer is copied into the handler because the array edits ends with the
    // constructor.
    for (QLineEdit **e : edits)
        onExit(*e, p, [this, edit = *e] { LabeledEdit1Exit(edit); });
    onExit(LabeledEdit25, p, [this] { LabeledEdit1Exit(LabeledEdit25); });
    onSelect(RadioGroup1, p, [this] { RadioGroup1Click(); });
    onNumberChange(Edit1, p, [this] { RadioGroup1Click(); });
    onSelect(RadioGroup2, p, [this] { RadioGroup2Change(); });
    std::vector<QWidget *> entries;
    for (QLineEdit **e : edits)
        entries.push_back(*e);
    entries.insert(entries.end(), {RadioGroup1, Edit1, RadioGroup2});
    // Taken last, so that the start values are the ones set above. The total is left out because
    // it is computed, not entered.
    startEntries_ = EntrySnapshot(entries);
}

TRegenabflussForm::Row TRegenabflussForm::row(int number) const
{
    // at() throws for a number outside 1 to 8 instead of reading past the rows.
    return rows_.at(number - 1);
}

void TRegenabflussForm::rowChange(int number)
{
    const Row &r = row(number);
    const double length = numberOrZero(r.length);
    const double width = numberOrZero(r.width);
    // An oblique-rain row keeps the area it has been given. The test for 7 comes first because the
    // roofing row has no such flag.
    if (number <= 7 && ctx.shared.sizing.obliqueRainRows[number - 1])
        return;
    // The total is summed from this rounded text: 3.33 by 1.11 counts as 3.70, not as 3.6963.
    r.area->setText(fmt::fixed(length * width, 6, 2));
}

void TRegenabflussForm::LabeledEdit3Change()
{
    std::array<double, 8> areas{};
    // Reads all rows afresh instead of adding a difference, so the order in which fields change
    // does not matter.
    for (int i = 0; i < 8; ++i)
        areas[i] = numberOrZero(rows_[i].area);
    SizingValues &v = ctx.shared.sizing;
    // Must be stored before the total's text is set, because LabeledEdit25Change reads sizing.A
    // and not the text.
    v.A = sizing::totalArea(areas);
    LabeledEdit25->setText(fmt::general(v.A));
    // Follows the total at each change of an area, replacing an answer chosen before; the user can
    // choose again afterwards.
    RadioGroup2->setCurrentIndex(v.A != 0 ? Simultaneous : NotSimultaneous);
}

void TRegenabflussForm::LabeledEdit25Change()
{
    // Called only to show "0" in an empty field; the number itself is not used.
    numberOrZero(LabeledEdit25);
    const bool areas = ctx.shared.sizing.A > 0;
    RadioGroup1->setEnabled(areas);
    Label36->setEnabled(areas);
}

void TRegenabflussForm::LabeledEdit1Exit(QLineEdit *edit)
{
    // The total is shown without decimals, the other fields with two. For the total this affects
    // the display only; sizing.A keeps its decimals.
    edit->setText(fmt::fixed(fmt::toFloat(edit->text()), 6, edit == LabeledEdit25 ? 0 : 2));
}

// Also the change handler of Edit1, so a new number from the authority reaches the sizing at once.
void TRegenabflussForm::RadioGroup1Click()
{
    if (Edit1->text().isEmpty())
        setTextSilently(Edit1, QStringLiteral("300"));
    setBackground(RadioGroup1, vcl::clLightGreen);
    const int item = RadioGroup1->currentIndex();
    const bool authority = item == AuthorityItem;
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Label37), static_cast<QWidget *>(Label38)})
        w->setVisible(authority);
    // Only the authority's item passes a number along; for the others the item index alone decides
    // and the 0 is a filler.
    ctx.shared.sizing.r = sizing::rainIntensity(item, authority ? fmt::toFloat(Edit1->text()) : 0);
}

void TRegenabflussForm::OKButtonClick()
{
    // Without a precipitation area the intensity may stay open.
    if (!answersComplete(ctx.prompt, {{RadioGroup1, ctx.shared.sizing.A > 0 && RadioGroup1->currentIndex() < 0,
                                       QStringLiteral("Bitte geben Sie die örtliche Regenspende an...")}}))
        return;
    TBemessungLFAForm *hub = ctx.forms.BemessungLFAForm;
    hub->JvgLabel1->setText(QStringLiteral("Gesamte Niederschlagsfläche: ") + LabeledEdit25->text() +
                            QStringLiteral(" m"));
    if (RadioGroup1->currentIndex() >= 0)
        hub->JvgLabel3->setText(QStringLiteral("örtliche Regenspende: ") + RadioGroup1->currentText());
    if (RadioGroup2->currentIndex() == Simultaneous)
        hub->JvgLabel4->setText(QStringLiteral("gleichzeitiger Anfall von Regen- und Schmutzwasser"));
    else if (RadioGroup2->currentIndex() == NotSimultaneous)
        hub->JvgLabel4->setText(QStringLiteral("kein gleichzeitiger Anfall von Regen- und Schmutzwasser"));
    // The first item is preselected before the handlers are connected, so a user who never touched
    // the list has not triggered this yet. It has to run before the hub computes, so that sizing.r
    // matches the list.
    RadioGroup1Click();
    hub->NenngroesseBerechnen();
    accept();
}

void TRegenabflussForm::Button1Click(int number)
{
    // Set before the modal dialog opens, so the shared state names the row for as long as it is
    // up.
    ctx.shared.sizing.obliqueRainRow = number;
    const Row &r = row(number);
    TSchraegregenForm *oblique = ctx.forms.SchraegregenForm;
    // The row's own length and width come first; stored values above 0 replace them below.
    oblique->LabeledEdit1->setText(r.length->text());
    oblique->sEdit2->setText(r.width->text());
    oblique->Panel2->setText(QString::fromUtf8(ObliqueRainTitles[number - 1]));
    QLineEdit *const inputs[ObliqueInputs] = {oblique->sEdit6, oblique->LabeledEdit1, oblique->sEdit1, oblique->sEdit2,
                                              oblique->sEdit3};
    for (int k = 0; k < ObliqueInputs; ++k) {
        // For row 2 and k = 1 this is index (2 - 1) * 5 + 1 = 6, the length of row 2. A stored 0
        // leaves the field as it is.
        const double stored = ctx.shared.sizing.obliqueRain[(number - 1) * ObliqueInputs + k];
        if (stored > 0)
            inputs[k]->setText(fmt::fixed(stored, 4, 2));
    }
    oblique->showModalForm();
}

void TRegenabflussForm::setObliqueRainRow(int number, bool oblique)
{
    // The flag stops rowChange from overwriting the area; length and width are locked to match,
    // while the area field stays enabled. Only for rows 1 to 7, as the picture needs a button.
    ctx.shared.sizing.obliqueRainRows[number - 1] = oblique;
    const Row &r = row(number);
    r.length->setEnabled(!oblique);
    r.width->setEnabled(!oblique);
    setObliqueRainPicture(r.obliqueRain, oblique ? ObliqueRainTakenPicture : ObliqueRainPicture);
}

void TRegenabflussForm::restoreObliqueRainRows()
{
    // Looks at the first of a row's five values, for row 4 at index 15. Going through all seven
    // rows also clears modes left from before.
    for (int number = 1; number <= 7; ++number)
        setObliqueRainRow(number, ctx.shared.sizing.obliqueRain[(number - 1) * ObliqueInputs] > 0);
}

} // namespace rendal
