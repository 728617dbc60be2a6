/*
 * Paints a fixed schematic section through a tank, with numbered dimensions. The paint event works
 * in constant pixel coordinates and reads no entered value, so neither the inputs nor the widget's
 * size change the picture. It draws the components from the cover down to the body, then the pipes
 * and the water level, and last the dimension lines, which therefore lie on top of the grey fills.
 * The helpers restore the painter after changing its pen or font, so the next part is drawn with
 * the settings made in the paint event.
 */
#include "structure/Schnittzeichnung.h"

#include <QPainter>
#include <QPainterPath>

namespace rendal {

namespace {

// A dimension line with arrow heads at both ends and its number beside it.
void dimensionLine(QPainter &p, QPointF a, QPointF b, const QString &nummer, QPointF textPos)
{
    p.save();
    p.setPen(QPen(QColor(0, 70, 160), 1));
    p.drawLine(a, b);
    const QLineF linie(a, b);
    // Each end gets two strokes of 7 pixels, 20 degrees to either side of the line and pointing
    // back along it. For a line running to the right the angle is 0: the strokes at a leave at 20
    // and -20 degrees, those at b at 200 and 160.
    for (const auto &[spitze, richtung] : {std::pair{a, linie.angle()}, std::pair{b, linie.angle() + 180}}) {
        QLineF schenkel = QLineF::fromPolar(7, richtung + 20);
        QLineF schenkel2 = QLineF::fromPolar(7, richtung - 20);
        p.drawLine(spitze, spitze + schenkel.p2());
        p.drawLine(spitze, spitze + schenkel2.p2());
    }
    p.setPen(QColor(0, 70, 160));
    p.drawText(textPos, nummer);
    p.restore();
}

// Outline and fill come from the pen and brush the caller has set; only the name has its own
// colour and a font at 85 percent. An empty name leaves just the shape.
void drawPart(QPainter &p, const QPolygonF &form, const QString &name)
{
    p.drawPolygon(form);
    p.save();
    p.setPen(Qt::darkGray);
    QFont f = p.font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    p.setFont(f);
    p.drawText(form.boundingRect(), Qt::AlignCenter, name);
    p.restore();
}

QPolygonF rectangle(double x1, double y1, double x2, double y2)
{
    return QPolygonF(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

} // namespace

Schnittzeichnung::Schnittzeichnung(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    // The least size still holds the drawing: the outlet pipe ends at x = 190 + 30 = 220 and the
    // lowest number stands at y = 508.
    setMinimumSize(230, 560);  // a little narrower than it likes where the screen is small
}

void Schnittzeichnung::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(225, 225, 225));

    // Exploded view, small gaps between the components; x centre 115.
    const double l = 40, r = 190;      // body, attachment ring, slab
    // Both pairs must stay symmetrical about the centre: (40 + 190) / 2 and (85 + 145) / 2 both
    // give 115.
    const double sl = 85, sr = 145;    // cover, neck, cone top, slab opening

    drawPart(p, rectangle(sl, 20, sr, 38), QStringLiteral("Deckel"));
    drawPart(p, rectangle(sl, 44, sr, 100), QStringLiteral("Schacht"));
    drawPart(p, QPolygonF({{sl, 106}, {sr, 106}, {r, 160}, {l, 160}}), QStringLiteral("Konus"));
    // The slab is two pieces, left and right of its opening; the gap from 85 to 145 is what
    // dimension (9) measures.
    drawPart(p, rectangle(l, 166, sl, 184), QString());
    drawPart(p, rectangle(sr, 166, r, 184), QString());
    drawPart(p, rectangle(l, 190, r, 236), QStringLiteral("Aufsatz"));

    // Body: walls and floor, open at the top.
    QPainterPath korpus;
    korpus.moveTo(l, 242);
    korpus.lineTo(l, 470);
    korpus.lineTo(r, 470);
    korpus.lineTo(r, 242);
    // Without a brush the inside stays white; a filled path would be closed implicitly and painted
    // grey up to the top.
    p.setBrush(Qt::NoBrush);
    p.drawPath(korpus);
    p.drawText(QRectF(l, 250, r - l, 20), Qt::AlignCenter, QStringLiteral("Monolith"));

    // Inlet and outlet pipes, operating water level at the outlet.
    p.setBrush(QColor(225, 225, 225));
    // y grows downwards, so the inlet's lower edge at 360 + 14 = 374 lies 24 above the outlet's at
    // 384 + 14 = 398. The water level and the upper ends of (13) and (14) repeat these two numbers
    // and have to move with the pipes.
    p.drawRect(QRectF(l - 30, 360, 30, 14));
    p.drawRect(QRectF(r, 384, 30, 14));
    p.save();
    p.setPen(QPen(QColor(40, 120, 220), 1, Qt::DashLine));
    p.drawLine(QPointF(l, 398), QPointF(r, 398));
    p.restore();
    p.drawText(QPointF(l - 32, 354), QStringLiteral("Zulauf"));
    p.drawText(QPointF(r - 4, 378), QStringLiteral("Ablauf"));

    dimensionLine(p, {sl, 14}, {sr, 14}, QStringLiteral("(1)"), {sr + 4, 14});
    dimensionLine(p, {sr + 8, 20}, {sr + 8, 38}, QStringLiteral("(2)"), {sr + 12, 33});
    dimensionLine(p, {sr + 8, 44}, {sr + 8, 100}, QStringLiteral("(3)"), {sr + 12, 76});
    dimensionLine(p, {sl, 90}, {sr, 90}, QStringLiteral("(4)"), {sl - 28, 94});
    dimensionLine(p, {sl, 112}, {sr, 112}, QStringLiteral("(5)"), {sl - 28, 116});
    // Runs beside the right edge of the cone, because (6) is measured along the slant and not
    // vertically.
    dimensionLine(p, {sr + 6, 102}, {r + 4, 154}, QStringLiteral("(6)"), {r - 6, 122});
    dimensionLine(p, {l, 156}, {r, 156}, QStringLiteral("(7)"), {l - 28, 160});
    dimensionLine(p, {r + 8, 166}, {r + 8, 184}, QStringLiteral("(8)"), {r + 12, 180});
    dimensionLine(p, {sl, 169}, {sr, 169}, QStringLiteral("(9)"), {sl + 20, 183});
    dimensionLine(p, {r + 8, 190}, {r + 8, 236}, QStringLiteral("(10)"), {r + 12, 217});
    dimensionLine(p, {r + 8, 242}, {r + 8, 470}, QStringLiteral("(11)"), {r + 12, 300});
    dimensionLine(p, {l, 490}, {r, 490}, QStringLiteral("(12)"), {115 - 12, 508});
    dimensionLine(p, {l + 12, 374}, {l + 12, 470}, QStringLiteral("(13)"), {l + 16, 440});
    dimensionLine(p, {r - 12, 398}, {r - 12, 470}, QStringLiteral("(14)"), {r - 44, 440});
}

} // namespace rendal
