#pragma once
// Schematic section of a tank for the sketch templates, one slice per
// component, drawn from the sketch key alone. Pictures hold lines and areas
// only, no text, so the build needs no fonts; the labels stand beside them.
#include "sketch/SketchTable.h"

#include <QImage>
#include <QString>
#include <vector>

namespace rendal::templates {

enum class Part { Deckel, Hals, Konus, Platte, Aufsatz, Monolith, Draufsicht };

// The shape a key describes.
struct SketchShape {
    bool hals = false, konus = false, halberKonus = false, platte = false, aufsatz = false;
    bool deckelRechteck = false, halsRechteck = false, platteRechteck = false, monolithRechteck = false;
    int oeffnungen = 1;

    static SketchShape fromKey(const QString &key);
    std::vector<Part> parts() const;  // top to bottom
};

// The component a value belongs to.
Part partOf(double BautechnikWerte::*value, const SketchShape &shape);
// The label written before the value's field ("Ø", "Höhe", "Länge Schräge", ...).
QString labelOf(double BautechnikWerte::*value, const SketchShape &shape);
QString partTitle(Part part, const SketchShape &shape);

// A dimension shown in a slice: the value, and whether it is the copy at the
// second opening.
struct Dimension {
    double BautechnikWerte::*value;
    bool secondOpening;
};

// Pixels per millimetre of the slices; their width is SliceWidthMm.
constexpr double PixelsPerMm = 12.0;
constexpr double SliceWidthMm = 80.0;

QImage drawSlice(const SketchShape &shape, Part part, double heightMm, const std::vector<Dimension> &dimensions);

} // namespace rendal::templates
