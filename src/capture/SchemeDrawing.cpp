/*
 * Paints the figures, texts and plant symbols of the scheme with a painter supplied by the caller.
 * A tool number selects what is drawn: drawFigure covers the geometric tools, while drawSymbol
 * looks plant symbols up in two tables or fetches a small picture from symbolPicture. symbolFace
 * reuses the same drawing for the buttons, so button and sheet agree. The drawing functions save
 * and restore the painter, so the caller's pen, brush and font survive, and unknown tool numbers
 * draw nothing.
 */
#include "capture/SchemeDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace rendal {
namespace {

// A filled circle with a short label; labelAt is the offset of the text's top-left corner from
// that of the symbol.
struct CircleSymbol {
    int tool;
    int fill;  // VCL BGR number
    const char *label;
    QPoint labelAt;
};
// Tool 13 is the sampling shaft, which the editor's seventh button selects.
constexpr CircleSymbol Circles[] = {
    {7, 12639424, "SF", {21, 22}},      {8, 15780518, "Klasse II", {9, 22}}, {9, 6936024, "Klasse I", {11, 22}},
    {10, 6220590, "Kombi", {15, 22}},   {11, 12632256, "RS", {23, 22}},      {13, 65535, "P", {24, 22}},
};
// A red cross-hatched rectangle of its own size, labelled like the circles; for the long channels
// the label lies beside the rectangle, such as 12 below the top of one that is 10 high.
struct HatchedSymbol {
    int tool;
    QSize size;
    QPoint labelAt;
    const char *label;
};
constexpr HatchedSymbol Hatched[] = {
    {12, {30, 30}, {10, 10}, "BE"},
    {14, {100, 10}, {0, 12}, "Rinne"},
    {15, {10, 100}, {12, 0}, "Rinne"},
};

QColor bgr(int value)
{
    // Red sits in the lowest byte, the reverse of Qt's own packed colours. 65535 is 0x00FFFF,
    // which gives red 255, green 255, blue 0, so yellow.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

int roundHalfEven(double v)
{
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5
    // gives 2 and 3.5 gives 4. std::round would give 3 for the first.
    return int(std::nearbyint(v));
}

Qt::PenStyle penStyle(int lineStyle)
{
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine};
    // The array order is the numbering of DrawingStyle::lineStyle; a number outside it falls back
    // to a solid line.
    return lineStyle >= 0 && lineStyle < 5 ? styles[lineStyle] : Qt::SolidLine;
}

Qt::BrushStyle brushStyle(int fillStyle)
{
    static constexpr Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,    Qt::HorPattern,   Qt::VerPattern,
                                                Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // Unlike the pen, an unknown number falls back to no filling, so that it cannot cover what
    // lies beneath.
    return fillStyle >= 0 && fillStyle < 8 ? styles[fillStyle] : Qt::NoBrush;
}

// A label with its top-left corner at p; behind it the background colour when given.
void label(QPainter &painter, QPoint p, const QString &text, const QColor &background = QColor())
{
    painter.save();
    painter.setFont(drawingFont());
    // The 1000 by 1000 area is just room to measure in; the result is the text's own box at p, and
    // that box bounds the background.
    const QRect box = painter.fontMetrics().boundingRect(QRect(p, QSize(1000, 1000)), Qt::AlignLeft | Qt::AlignTop, text);
    // A default-constructed QColor is invalid, which is how callers ask for no background.
    if (background.isValid())
        painter.fillRect(box, background);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

QImage blankPicture(int w, int h)
{
    // A new QImage has undefined pixels, hence the fill. The format has no transparency, so a
    // picture drawn on the sheet covers its whole rectangle with white.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

QFont drawingFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    return f;
}

QRect circleRect(QPoint a, QPoint p)
{
    // Anchor (10, 10) and point (13, 14) give radius 5 and corners (5, 5) and (15, 15). QRect
    // includes both corners, so the width is 11, with the anchor as the middle pixel.
    const int r = roundHalfEven(std::hypot(double(p.x() - a.x()), double(p.y() - a.y())));
    return QRect(QPoint(a.x() - r, a.y() - r), QPoint(a.x() + r, a.y() + r));
}

QRect ellipseRect(QPoint a, QPoint p)
{
    // With both half axes sqrt(2) times the distances, the point fulfils the ellipse equation as
    // 1/2 + 1/2. Distances of 10 and 5 give half axes 14 and 7. The absolute value lets the point
    // lie on either side of the anchor.
    const int rx = std::abs(roundHalfEven(std::sqrt(2.0) * (p.x() - a.x())));
    const int ry = std::abs(roundHalfEven(std::sqrt(2.0) * (p.y() - a.y())));
    return QRect(QPoint(a.x() - rx, a.y() - ry), QPoint(a.x() + rx, a.y() + ry));
}

void drawFigure(QPainter &painter, int tool, QPoint anchor, QPoint point, const DrawingStyle &style)
{
    painter.save();
    painter.setPen(QPen(style.pen, 1, penStyle(style.lineStyle)));
    painter.setBrush(QBrush(style.fill, brushStyle(style.fillStyle)));
    switch (tool) {
    // Freehand shares the line case: one call draws one straight piece from anchor to point.
    case 1:
    case 2: painter.drawLine(anchor, point); break;
    // The point may lie left of or above the anchor, which would give a negative size without
    // normalized().
    case 3: painter.drawRect(QRect(anchor, point).normalized()); break;
    case 4: painter.drawEllipse(circleRect(anchor, point)); break;
    case 5: painter.drawEllipse(ellipseRect(anchor, point)); break;
    default: break;
    }
    painter.restore();
}

void drawText(QPainter &painter, QPoint p, const QString &text, const DrawingStyle &style)
{
    // Just fill style 0 passes a valid colour; hatched styles leave the text without a background.
    label(painter, p, text, style.fillStyle == 0 ? style.fill : QColor());
}

void drawSymbol(QPainter &painter, int tool, QPoint p)
{
    painter.save();
    for (const CircleSymbol &c : Circles) {
        if (c.tool != tool)
            continue;
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(bgr(c.fill));
        painter.drawEllipse(QRect(p, p + QPoint(55, 55)));
        // The label's background equals the circle's filling, so its box does not show.
        label(painter, p + c.labelAt, QString::fromUtf8(c.label), bgr(c.fill));
    }
    for (const HatchedSymbol &h : Hatched) {
        if (h.tool != tool)
            continue;
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QBrush(Qt::red, Qt::CrossPattern));
        painter.drawRect(QRect(p, h.size));
        label(painter, p + h.labelAt, QString::fromUtf8(h.label));
    }
    // These pictures are drawn at their own size with their white ground, unlike the table
    // symbols, which leave their surroundings untouched.
    if (tool >= 16 && tool <= 20)
        painter.drawImage(p, symbolPicture(tool));
    painter.restore();
}

// Paints the picture afresh on each call; a tool outside 16 to 20 gives a null image.
QImage symbolPicture(int tool)
{
    switch (tool) {
    case 16: {  // outlet tap: a spout over a drop
        QImage image = blankPicture(29, 27);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(150, 150, 160));
        p.drawRect(2, 6, 16, 6);
        p.drawRect(16, 6, 6, 12);
        p.drawLine(8, 2, 8, 6);
        p.drawLine(4, 2, 12, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 120, 220));
        p.drawEllipse(QRect(16, 20, 6, 6));
        return image;
    }
    case 17: {  // high-pressure cleaner: a unit with a lance
        QImage image = blankPicture(29, 27);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(230, 200, 30));
        p.drawRect(2, 10, 14, 12);
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(3, 21, 5, 5));
        p.drawEllipse(QRect(10, 21, 5, 5));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(16, 12, 26, 4);
        p.setPen(QPen(QColor(40, 120, 220), 1));
        p.drawLine(26, 4, 28, 2);
        p.drawLine(26, 4, 28, 6);
        return image;
    }
    case 18: {  // fuel pump with hose and nozzle
        QImage image = blankPicture(29, 38);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(3, 4, 16, 32);
        p.setBrush(Qt::white);
        p.drawRect(6, 8, 10, 8);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygon({QPoint(19, 10), QPoint(25, 12), QPoint(25, 28), QPoint(21, 30)}));
        return image;
    }
    case 19: {  // car-wash gantry over a car
        QImage image = blankPicture(55, 55);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(120, 160, 220));
        p.drawRect(4, 6, 47, 8);
        p.drawRect(4, 14, 6, 36);
        p.drawRect(45, 14, 6, 36);
        p.setBrush(QColor(220, 60, 60));
        QPainterPath car;
        car.moveTo(14, 44);
        car.lineTo(14, 36);
        car.lineTo(20, 28);
        car.lineTo(35, 28);
        car.lineTo(41, 36);
        car.lineTo(41, 44);
        car.closeSubpath();
        p.drawPath(car);
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(17, 42, 6, 6));
        p.drawEllipse(QRect(32, 42, 6, 6));
        p.setPen(QPen(QColor(40, 120, 220), 1));
        for (int x = 14; x <= 40; x += 6)
            p.drawLine(x, 16, x - 2, 24);
        return image;
    }
    case 20: {  // rain cloud
        QImage image = blankPicture(34, 39);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(170, 170, 180));
        QPainterPath cloud;
        cloud.addEllipse(QRectF(2, 8, 14, 12));
        cloud.addEllipse(QRectF(9, 2, 16, 16));
        cloud.addEllipse(QRectF(18, 8, 14, 12));
        cloud.addRect(QRectF(8, 12, 18, 8));
        // simplified() merges the overlapping ellipses and the rectangle into one outline;
        // otherwise their inner edges would be stroked as well.
        p.drawPath(cloud.simplified());
        p.setPen(QPen(QColor(40, 120, 220), 2));
        for (int x = 8; x <= 26; x += 6)
            p.drawLine(x, 24, x - 3, 34);
        return image;
    }
    default: return {};
    }
}

QImage symbolFace(int tool)
{
    // The picture symbols are at most 55 pixels in either direction, so they are centred unscaled
    // in the 60 by 60 face.
    QImage face = blankPicture(60, 60);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    if (tool >= 16 && tool <= 20) {
        const QImage picture = symbolPicture(tool);
        p.drawImage((60 - picture.width()) / 2, (60 - picture.height()) / 2, picture);
        return face;
    }
    // The symbol itself, shrunk into the face where it is larger.
    QImage symbol = blankPicture(110, 110);
    {
        // The inner block ends this painter before the image is read. The offset of 2 keeps the
        // thick outline inside the image.
        QPainter s(&symbol);
        drawSymbol(s, tool, QPoint(2, 2));
    }
    // The part cut out covers symbol and label. For tool 14, 104 by 30 shrinks to 56 by 16 and is
    // placed at (2, 22); the square part becomes 56 by 56 at (2, 2).
    const QRect used = tool == 14 ? QRect(0, 0, 104, 30) : tool == 15 ? QRect(0, 0, 50, 104) : QRect(0, 0, 60, 60);
    const QImage part = symbol.copy(used).scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((60 - part.width()) / 2, (60 - part.height()) / 2, part);
    return face;
}

} // namespace rendal
