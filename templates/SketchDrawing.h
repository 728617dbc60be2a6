#pragma once
// Schematic section of a tank for the sketch templates, drawn from the sketch
// key alone as one picture: cover, shaft, slab, ring and body stand on each
// other. The picture holds lines and areas only, no text, so the build needs
// no fonts; each dimension line comes with the place beside it where the
// template puts its value field.
#include "sketch/SketchTable.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

namespace rendal::templates {

// The shape a key describes.
struct SketchShape {
    bool hals = false, konus = false, halberKonus = false, platte = false, aufsatz = false;
    bool deckelRechteck = false, halsRechteck = false, platteRechteck = false, monolithRechteck = false;
    int oeffnungen = 1;

    static SketchShape fromKey(const QString &key);
};

// A dimension shown in the drawing: the value, and whether it is the copy at
// the second opening.
struct Dimension {
    double BautechnikWerte::*value;
    bool secondOpening;

    bool operator==(const Dimension &) const = default;
};

enum class Align { Left, Center, Right };

// Where a dimension's value stands: a box beside its dimension line, in
// millimetres from the picture's top left corner, with the sign written
// before the value ("Ø", "L", "B", "DN" or none).
struct ValuePlace {
    Dimension dimension;
    QRectF box;
    Align align;
    QString sign;
};

// A caption beside the drawing ("Draufsicht").
struct Caption {
    QRectF box;
    QString text;
};

struct Section {
    QImage image;       // PixelsPerMm, DrawingWidthMm wide
    double heightMm = 0;
    std::vector<ValuePlace> values;  // one per dimension asked for
    std::vector<Caption> captions;
};

constexpr double PixelsPerMm = 10.0;
constexpr double DrawingWidthMm = 180.0;
// Height of a value's box: one line of 9 pt text.
constexpr double ValueHeightMm = 4.2;

// Draws the tank of `shape` with a dimension line for each dimension, in the
// order given. Throws RendalError for a dimension the shape has no line for.
Section drawSection(const SketchShape &shape, const std::vector<Dimension> &dimensions);

} // namespace rendal::templates
