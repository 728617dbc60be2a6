#pragma once
// The drawing of the drainage scheme: what each tool puts on the sheet, as
// picture operations without widgets. Tools 1 to 6 are freehand, line,
// rectangle, circle, ellipse and text; 7 to 20 are the plant symbols, placed
// with their top-left corner at a point.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

namespace rendal {

inline constexpr QSize SheetSize{842, 595};

struct DrawingStyle {
    QColor pen = Qt::black;
    QColor fill = Qt::black;
    int lineStyle = 0;  // 0 solid, 1 dashes, 2 dots, 3 dash dot, 4 dash dot dot
    int fillStyle = 1;  // 0 solid, 1 none, 2 horizontal, 3 vertical, 4 falling, 5 rising, 6 cross, 7 diagonal cross
};

// Circle around the anchor through the point: radius rounded half to even.
QRect circleRect(QPoint anchor, QPoint point);
// Ellipse centred on the anchor whose half axes are sqrt(2) times the
// distances to the point, so that the point lies on it (up to rounding).
QRect ellipseRect(QPoint anchor, QPoint point);

// A figure of tools 2 to 5 from the anchor to the point.
void drawFigure(QPainter &painter, int tool, QPoint anchor, QPoint point, const DrawingStyle &style);
// The text of tool 6 with its top-left corner at p: window-text colour, the
// fill colour behind it only with the solid fill style.
void drawText(QPainter &painter, QPoint p, const QString &text, const DrawingStyle &style);
// A symbol of tools 7 to 20 with its top-left corner at p.
void drawSymbol(QPainter &painter, int tool, QPoint p);
// The pictures of tools 16 to 20 (outlet tap, high-pressure cleaner, fuel
// pump, car-wash gantry, rain cloud) at their own sizes.
QImage symbolPicture(int tool);
// A symbol button's face, 60 x 60.
QImage symbolFace(int tool);

// The font of labels and texts: Tahoma 8 pt where it exists.
QFont drawingFont();

} // namespace rendal
