/*
 * Turns a roof height, two side lengths and two overhangs into the area wetted by slanting rain
 * and hands it to one row of the rain runoff dialog. Every change of a field recomputes all
 * results through sizing::obliqueRain, while leaving a field only reformats its text. Applying
 * writes the displayed area and both side lengths into the row, and the five inputs as numbers
 * into the shared sizing data. The row number must stand in ctx.shared.sizing.obliqueRainRow by
 * then, since it selects both the row and the storage slot.
 */
#include "calc/Schraegregenbemessung.h"

#include "context/AppContext.h"
#include "calc/RegenabflussQr.h"
#include "calc/Sizing.h"
#include "calc/SizingControls.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "widgets/Header.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rendal {
namespace {

// Chooses which dimension line is thick and red; None leaves both thin and black, for the picture
// shown before a side has been edited.
enum class Side { None, A, B };

// A plan of the roofed area with the driving rain; the side being entered
// is drawn in colour.
QPixmap obliqueRainPicture(Side side)
{
    QPixmap picture(240, 170);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The other shapes are placed relative to this rectangle, so moving it moves them along; only
    // the rain strokes have fixed coordinates. The dimension lines lie 14 pixels outside it, just
    // within the dashed outline at 16.
    const QRect area(50, 40, 150, 90);
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.drawRect(area.adjusted(-16, -16, 16, 16));  // roof outline
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(area);
    const QColor highlight(200, 40, 40);
    p.setPen(QPen(side == Side::A ? highlight : Qt::black, side == Side::A ? 4 : 1));
    p.drawLine(area.bottomLeft() + QPoint(0, 14), area.bottomRight() + QPoint(0, 14));
    p.drawText(QRect(area.left(), area.bottom() + 16, area.width(), 20), Qt::AlignCenter, QStringLiteral("Länge A"));
    p.setPen(QPen(side == Side::B ? highlight : Qt::black, side == Side::B ? 4 : 1));
    p.drawLine(area.topRight() + QPoint(14, 0), area.bottomRight() + QPoint(14, 0));
    // The origin moves to the middle of the label before the turn, so the text rectangle can be
    // centred on 0,0. Without the restore the rain strokes below would be drawn shifted and
    // rotated too.
    p.save();
    p.translate(area.right() + 34, area.center().y());
    p.rotate(-90);
    p.drawText(QRect(-45, -10, 90, 20), Qt::AlignCenter, QStringLiteral("Breite B"));
    p.restore();
    p.setPen(QPen(QColor(40, 90, 200), 1));
    // Starts at x = 10, 28 and so on up to 226; the last stroke ends at 236, still inside the 240
    // pixel width.
    for (int x = 10; x < 230; x += 18)
        p.drawLine(x, 4, x + 10, 22);  // rain at a slant
    return picture;
}

// Input fields begin with the same text as the result labels, so an untouched dialog shows zeros
// throughout.
QLineEdit *metreEdit(const char *name)
{
    auto *edit = numberEdit(name, QStringLiteral("0,00"));
    edit->setMinimumWidth(90);
    return edit;
}

QLabel *resultLabel(const char *name)
{
    return valueLabel(name, QStringLiteral("0,00"));
}

QString area(double value)
{
    return fmt::fixed(value, 4, 2);
}

} // namespace

TSchraegregenForm::TSchraegregenForm(AppContext &c)
    : ChecklistForm(c, "SchraegregenForm", QStringLiteral("Schrägregenbemesssung"))
{
    OKButton->setText(QStringLiteral("Übernehmen"));
    OKButton->setProperty("imageIndex", 51);
    OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    sEdit6 = metreEdit("sEdit6");
    LabeledEdit1 = metreEdit("LabeledEdit1");
    sEdit1 = metreEdit("sEdit1");
    sEdit2 = metreEdit("sEdit2");
    sEdit3 = metreEdit("sEdit3");
    Label6 = resultLabel("Label6");
    Label9 = resultLabel("Label9");
    Label17 = resultLabel("Label17");
    Label20 = resultLabel("Label20");
    Label37 = resultLabel("Label37");
    Label23 = resultLabel("Label23");
    Label28 = resultLabel("Label28");
    Label31 = resultLabel("Label31");
    Label46 = resultLabel("Label46");
    setBold(Label46);
    Image1 = named(new QLabel, "Image1");
    Image2 = named(new QLabel, "Image2");
    Image3 = named(new QLabel, "Image3");
    Image4 = named(new QLabel, "Image4");
    Image1->setPixmap(obliqueRainPicture(Side::None));
    Image2->setPixmap(obliqueRainPicture(Side::A));
    Image3->setPixmap(obliqueRainPicture(Side::B));
    // Only the plain drawing is visible at first; sEdit6Change swaps it for the picture of the
    // side being edited.
    for (QLabel *i : {Image2, Image3, Image4})
        i->hide();

    // A panel of label / field / unit rows.
    auto panel = [](const QString &title, std::initializer_list<std::tuple<const char *, QWidget *, const char *>> rows) {
        auto *box = new QGroupBox(title);
        auto *g = new QGridLayout(box);
        int r = 0;
        // The captions and units are narrow UTF-8 strings, hence fromUtf8 for the umlauts and
        // "m²". The row counter advances in the last addWidget, after caption and field have used
        // it.
        for (const auto &[caption, field, unit] : rows) {
            auto *label = new QLabel(QString::fromUtf8(caption));
            label->setBuddy(field);
            g->addWidget(label, r, 0);
            g->addWidget(field, r, 1);
            g->addWidget(new QLabel(QString::fromUtf8(unit)), r++, 2);
        }
        g->setColumnStretch(1, 1);
        return box;
    };
    auto *roof = panel(QStringLiteral("Überdachung"), {{"Höhe Überdachung:", sEdit6, "m"}});
    auto *sideA = panel(QStringLiteral("Bereich A"), {{"Länge A:", LabeledEdit1, "m"},
                                                      {"Tatsächlicher Überhang:", sEdit1, "m"},
                                                      {"Erforderlicher Überhang:", Label6, "m"},
                                                      {"Schrägregenfläche A:", Label9, "m²"}});
    auto *sideB = panel(QStringLiteral("Bereich B"), {{"Breite B:", sEdit2, "m"},
                                                      {"Tatsächlicher Überhang:", sEdit3, "m"},
                                                      {"Erforderlicher Überhang:", Label17, "m"},
                                                      {"Schrägregenfläche B:", Label20, "m²"}});
    auto *sideC = panel(QStringLiteral("Bereich C"), {{"Bereich A:", Label37, "m²"},
                                                      {"Bereich B:", Label23, "m²"},
                                                      {"Überlappungsbereich:", Label28, "m²"},
                                                      {"Schrägregenfläche C:", Label31, "m²"}});
    auto *decisive = panel(QStringLiteral("Maßgebliche Schrägregenfläche"), {{"", Label46, "m²"}});

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    auto *pictures = new QWidget;
    auto *pl = new QVBoxLayout(pictures);
    pl->setContentsMargins(0, 0, 0, 0);
    for (QLabel *i : {Image1, Image2, Image3, Image4})
        pl->addWidget(i);
    // The stretch takes up the spare height, so whichever picture is visible stays at the top of
    // the column, which spans the roof and side A rows.
    pl->addStretch();
    grid.layout->addWidget(roof, 0, 0);
    grid.layout->addWidget(pictures, 0, 1, 2, 1);
    grid.layout->addWidget(sideA, 1, 0);
    grid.layout->addWidget(sideB, 2, 0);
    grid.layout->addWidget(sideC, 2, 1);
    grid.layout->addWidget(decisive, 3, 0, 1, 2);
    layOut(QStringLiteral("Schrägregenbemessung - "), page, grid);
    OKButton->setDefault(true);  // Return takes the entries
    discardEntriesOnCancel();
    Panel2 = headerLabel();
    Panel2->setObjectName(QStringLiteral("Panel2"));
    setMinimumWidth(640);
    tabChain({sEdit6, LabeledEdit1, sEdit1, sEdit2, sEdit3, OKButton, AbbrechenButton});

    // The same two handlers serve all five fields. Each lambda captures its own field by value,
    // because the change handler picks the picture by it and the exit handler rewrites just that
    // field.
    for (QLineEdit *e : {sEdit6, LabeledEdit1, sEdit1, sEdit2, sEdit3}) {
        onNumberChange(e, ctx.prompt, [this, e] { sEdit6Change(e); });
        onExit(e, ctx.prompt, [this, e] { LabeledEdit1Exit(e); });
    }
}

// Reads all five fields afresh on each call, so the results never depend on which one changed; the
// argument decides only about the pictures.
void TSchraegregenForm::sEdit6Change(QLineEdit *changed)
{
    const double h = fmt::toFloat(sEdit6->text());
    const double L = fmt::toFloat(LabeledEdit1->text());
    const double overhangA = fmt::toFloat(sEdit1->text());
    const double B = fmt::toFloat(sEdit2->text());
    const double overhangB = fmt::toFloat(sEdit3->text());
    const sizing::ObliqueRain o = sizing::obliqueRain(h, L, overhangA, B, overhangB);
    // Both sides show the same required overhang because it depends on the roof height alone: 5 m
    // gives 3 m for A and for B.
    Label6->setText(fmt::fixed(o.requiredOverhang, 2, 2));
    Label17->setText(fmt::fixed(o.requiredOverhang, 2, 2));
    Label9->setText(area(o.areaA));
    Label20->setText(area(o.areaB));
    Label37->setText(area(o.cornerA));
    Label23->setText(area(o.cornerB));
    Label28->setText(area(o.overlap));
    Label31->setText(area(o.areaC));
    Label46->setText(area(o.decisive));
    // The roof height belongs to neither side, so changing it leaves the current picture as it is.
    if (changed == LabeledEdit1 || changed == sEdit1) {
        Image2->show();
        Image3->hide();
    } else if (changed == sEdit2 || changed == sEdit3) {
        Image2->hide();
        Image3->show();
    }
    // isHidden reports the explicit hide state, whereas isVisible would also be false while the
    // dialog itself is not on screen. The plain picture therefore returns only when neither side's
    // picture has been chosen.
    Image1->setVisible(Image2->isHidden() && Image3->isHidden());
}

// Replaces the typed text by its parsed number with two decimals. Since OKButtonClick reads the
// texts again, the rounded value is what gets stored once a field has been left.
void TSchraegregenForm::LabeledEdit1Exit(QLineEdit *edit)
{
    edit->setText(fmt::fixed(fmt::toFloat(edit->text()), 6, 2));
}

void TSchraegregenForm::OKButtonClick()
{
    // Rows count from 1 to 7. With any other number there is no row to fill, so the dialog closes
    // as accepted without writing anything.
    const int number = ctx.shared.sizing.obliqueRainRow;
    if (number < 1 || number > 7) {
        accept();
        return;
    }
    // Every number first, so that a wrong one stores nothing.
    const std::array<double, 5> inputs = {fmt::toFloat(sEdit6->text()), fmt::toFloat(LabeledEdit1->text()),
                                          fmt::toFloat(sEdit1->text()), fmt::toFloat(sEdit2->text()),
                                          fmt::toFloat(sEdit3->text())};
    TRegenabflussForm *rain = ctx.forms.RegenabflussForm;
    const TRegenabflussForm::Row r = rain->row(number);
    // The area is passed on as the label's text, so the row receives exactly the figure shown
    // here, with its rounding, not the unrounded result.
    r.area->setText(Label46->text());
    rain->setObliqueRainRow(number, true);
    r.length->setText(LabeledEdit1->text());
    r.width->setText(sEdit2->text());
    // Each row owns five consecutive values in the order height, length A, overhang A, width B,
    // overhang B. Row 1 fills indices 0 to 4, row 3 fills 10 to 14 and row 7 ends at 34. Whoever
    // reads them back must keep this order.
    std::copy(inputs.begin(), inputs.end(), ctx.shared.sizing.obliqueRain.begin() + (number - 1) * 5);
    accept();
}

} // namespace rendal
