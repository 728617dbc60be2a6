#include "SketchDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace rendal::templates {
namespace {

using W = BautechnikWerte;

// Layout of every slice, in millimetres.
constexpr double BodyLeft = 14, BodyRight = 66;   // outer faces of the body, slab and ring
constexpr double Wall = 2.5;                       // wall thickness of body and ring
constexpr double ShaftWall = 2.0;                  // wall thickness of neck and cone
constexpr double CoverThickness = 4.0;
constexpr double SlabThickness = 6.0;
constexpr double Ceiling = 4.0;                    // top of a body that carries the shaft itself
constexpr double ConeBottomOnSlab = 30.0;          // slab opening under a cone

const QColor Concrete(205, 205, 205);
const QColor Ring(228, 214, 180);
const QColor Iron(90, 90, 90);
const QColor Outline(40, 40, 40);
const QColor Water(70, 130, 200);
const QColor Measure(190, 30, 30);

double shaftWidth(int openings) { return openings == 1 ? 18.0 : openings == 2 ? 13.0 : 10.0; }

std::vector<double> shaftCentres(const SketchShape &s)
{
    if (s.oeffnungen == 1) {
        // A half cone has one straight side: over the body's wall, or on a
        // slab over the edge of the slab's opening.
        if (s.konus && s.halberKonus)
            return {BodyLeft + (s.platte ? 8 : 0) + shaftWidth(1) / 2};
        return {40.0};
    }
    std::vector<double> c;
    const double span = BodyRight - BodyLeft;
    for (int i = 0; i < s.oeffnungen; ++i)
        c.push_back(BodyLeft + span * (i + 0.5) / s.oeffnungen);
    return c;
}

bool has(const std::vector<Dimension> &dims, double W::*value, bool second = false)
{
    for (const Dimension &d : dims)
        if (d.value == value && d.secondOpening == second)
            return true;
    return false;
}

class Slice {
public:
    explicit Slice(double heightMm)
        : h_(heightMm),
          image_(int(SliceWidthMm * PixelsPerMm + 0.5), int(heightMm * PixelsPerMm + 0.5), QImage::Format_RGB32)
    {
        image_.fill(Qt::white);
        p_.begin(&image_);
        p_.setRenderHint(QPainter::Antialiasing);
        p_.scale(PixelsPerMm, PixelsPerMm);
    }
    ~Slice()
    {
        if (p_.isActive())
            p_.end();
    }

    QImage take()
    {
        p_.end();
        return image_;
    }
    double h() const { return h_; }

    void solid(const QRectF &r, const QColor &fill)
    {
        p_.setPen(QPen(Outline, 0.3));
        p_.setBrush(fill);
        p_.drawRect(r);
    }
    void polygon(const QPolygonF &poly, const QColor &fill)
    {
        p_.setPen(QPen(Outline, 0.3));
        p_.setBrush(fill);
        p_.drawPolygon(poly);
    }
    // Both walls of a shaft or body from top to bottom, outer faces at left and right.
    void walls(double left, double right, double top, double bottom, double thickness, const QColor &fill)
    {
        solid(QRectF(left, top, thickness, bottom - top), fill);
        solid(QRectF(right - thickness, top, thickness, bottom - top), fill);
    }
    // A horizontal band from left to right with openings of the given width at the centres.
    void band(double top, double thickness, double opening, const std::vector<double> &centres, const QColor &fill)
    {
        double x = BodyLeft;
        for (double c : centres) {
            solid(QRectF(x, top, c - opening / 2 - x, thickness), fill);
            x = c + opening / 2;
        }
        solid(QRectF(x, top, BodyRight - x, thickness), fill);
    }

    // Dimension lines: arrows at both ends and short extension ticks.
    void arrow(QPointF a, QPointF b)
    {
        p_.setPen(QPen(Measure, 0.3));
        p_.drawLine(a, b);
        const QPointF d = b - a;
        const double len = std::hypot(d.x(), d.y());
        if (len <= 0)
            return;
        const QPointF u = d / len, n(-u.y(), u.x());
        const double head = std::min(1.8, len / 3), halfWidth = head * 0.35;
        p_.setPen(Qt::NoPen);
        p_.setBrush(Measure);
        p_.drawPolygon(QPolygonF({a, a + u * head + n * halfWidth, a + u * head - n * halfWidth}));
        p_.drawPolygon(QPolygonF({b, b - u * head + n * halfWidth, b - u * head - n * halfWidth}));
        p_.setPen(QPen(Measure, 0.2));
        p_.drawLine(a - n * 1.2, a + n * 1.2);
        p_.drawLine(b - n * 1.2, b + n * 1.2);
    }
    void horizontal(double x1, double x2, double y) { arrow({x1, y}, {x2, y}); }
    void vertical(double x, double y1, double y2) { arrow({x, y1}, {x, y2}); }
    // A width seen in perspective: a short oblique arrow.
    void depth(double x, double y) { arrow({x - 3.5, y + 3.5}, {x + 3.5, y - 3.5}); }

    void pipe(double x1, double x2, double bottom, double diameter)
    {
        solid(QRectF(std::min(x1, x2), bottom - diameter, std::abs(x2 - x1), diameter), Iron);
    }
    void waterLine(double left, double right, double y)
    {
        p_.setPen(QPen(Water, 0.35, Qt::DashLine));
        p_.drawLine(QPointF(left, y), QPointF(right, y));
    }
    void ellipse(QPointF c, double rx, double ry, const QColor &fill)
    {
        p_.setPen(QPen(Outline, 0.3));
        p_.setBrush(fill);
        p_.drawEllipse(c, rx, ry);
    }

private:
    double h_;
    QImage image_;
    QPainter p_;
};

// The body's walls reach up through the slices of slab and ring.
void bodyWalls(Slice &s, double top, double bottom) { s.walls(BodyLeft, BodyRight, top, bottom, Wall, Concrete); }

void drawDeckel(Slice &s, const SketchShape &shape, const std::vector<Dimension> &dims)
{
    const double w = shaftWidth(shape.oeffnungen) + 4, top = s.h() - CoverThickness;
    const std::vector<double> centres = shaftCentres(shape);
    for (size_t i = 0; i < centres.size(); ++i) {
        const double c = centres[i], left = c - w / 2, right = c + w / 2;
        s.solid(QRectF(left, top, w, CoverThickness), Iron);
        const bool second = i == 1;
        if (has(dims, &W::DeckelD, second) || has(dims, &W::DeckelL, second))
            s.horizontal(left, right, top - 3);
        if (has(dims, &W::DeckelB, second))
            s.depth(c, top - 7);
        if (has(dims, &W::DeckelH, second))
            s.vertical(right + 2.5, top, s.h());
    }
}

void drawHals(Slice &s, const SketchShape &shape, const std::vector<Dimension> &dims)
{
    const double w = shaftWidth(shape.oeffnungen);
    const std::vector<double> centres = shaftCentres(shape);
    for (size_t i = 0; i < centres.size(); ++i) {
        const double c = centres[i], left = c - w / 2, right = c + w / 2;
        s.walls(left, right, 0, s.h(), ShaftWall, Concrete);
        const bool second = i == 1;
        if (has(dims, &W::HalsD, second) || has(dims, &W::HalsL, second))
            s.horizontal(left + ShaftWall, right - ShaftWall, s.h() / 2);
        if (has(dims, &W::HalsB, second))
            s.depth(c, s.h() / 2 - 5);
        if (has(dims, &W::HalsH, second))
            s.vertical(right + 2.5, 0, s.h());
    }
}

void drawKonus(Slice &s, const SketchShape &shape, const std::vector<Dimension> &dims)
{
    const double top = shaftWidth(1), c = shaftCentres(shape).front();
    const double tl = c - top / 2, tr = c + top / 2;
    double bl, br;
    if (shape.platte) {
        bl = shape.halberKonus ? tl : c - ConeBottomOnSlab / 2;
        br = bl + ConeBottomOnSlab;
    } else {
        bl = shape.halberKonus ? tl : BodyLeft;
        br = BodyRight;
    }
    const double h = s.h(), t = ShaftWall;
    s.polygon(QPolygonF({{tl, 0}, {tl + t, 0}, {bl + t, h}, {bl, h}}), Concrete);
    s.polygon(QPolygonF({{tr - t, 0}, {tr, 0}, {br, h}, {br - t, h}}), Concrete);
    if (has(dims, &W::KonusD1))
        s.horizontal(tl + t, tr - t, 2.5);
    if (has(dims, &W::KonusD2))
        s.horizontal(bl + t, br - t, h - 2.5);
    if (has(dims, &W::KonusS)) {
        // Along the outer face of the slanted wall.
        const QPointF a(tr, 0), b(br, h), d = b - a;
        const QPointF n = QPointF(d.y(), -d.x()) / std::hypot(d.x(), d.y()) * 2.5;
        s.arrow(a + n, b + n);
    }
    if (has(dims, &W::KonusH))
        s.vertical(std::max(br, tr) + 6, 0, h);
}

void drawPlatte(Slice &s, const SketchShape &shape, const std::vector<Dimension> &dims)
{
    const std::vector<double> centres = shaftCentres(shape);
    double opening = shape.konus ? ConeBottomOnSlab : shaftWidth(shape.oeffnungen);
    std::vector<double> at = centres;
    if (shape.konus && shape.halberKonus)
        at = {centres.front() - shaftWidth(1) / 2 + ConeBottomOnSlab / 2};
    s.band(0, SlabThickness, opening, at, Concrete);
    bodyWalls(s, SlabThickness, s.h());
    for (size_t i = 0; i < at.size() && i < 2; ++i) {
        const bool second = i == 1;
        if (has(dims, &W::PlatteD1, second) || has(dims, &W::PlatteL1, second))
            s.horizontal(at[i] - opening / 2, at[i] + opening / 2, SlabThickness / 2);
        if (has(dims, &W::PlatteB1, second))
            s.depth(at[i], SlabThickness + 6);
        if (has(dims, &W::PlatteH, second))
            s.vertical(second ? at[i] + opening / 2 + 3 : BodyRight + 3, 0, SlabThickness);
    }
}

void drawAufsatz(Slice &s, const SketchShape &shape, const std::vector<Dimension> &dims)
{
    // Without slab and cone the ring carries the shaft on a ceiling of its own.
    double top = 0;
    if (!shape.platte && !shape.konus) {
        s.band(0, Ceiling, shaftWidth(shape.oeffnungen), shaftCentres(shape), Ring);
        top = Ceiling;
    }
    s.walls(BodyLeft, BodyRight, top, s.h(), Wall, Ring);
    if (has(dims, &W::AufsatzH))
        s.vertical(BodyRight + 3, 0, s.h());
}

void drawMonolith(Slice &s, const SketchShape &shape, const std::vector<Dimension> &dims)
{
    const double h = s.h(), floorTop = h - 4;
    double top = 0;
    if (!shape.platte && !shape.konus && !shape.aufsatz) {
        s.band(0, Ceiling, shaftWidth(shape.oeffnungen), shaftCentres(shape), Concrete);
        top = Ceiling;
    }
    s.walls(BodyLeft, BodyRight, top, floorTop, Wall, Concrete);
    s.solid(QRectF(BodyLeft, floorTop, BodyRight - BodyLeft, 4), Concrete);

    const double usable = floorTop - top;
    const double inlet = floorTop - usable * 0.72, outlet = floorTop - usable * 0.62, pipe = 5;
    s.waterLine(BodyLeft + Wall, BodyRight - Wall, outlet - pipe / 2);
    s.pipe(4, BodyLeft + Wall + 3, inlet, pipe);
    s.pipe(BodyRight - Wall - 3, 76, outlet, pipe);

    const double innerLeft = BodyLeft + Wall, innerRight = BodyRight - Wall;
    if (has(dims, &W::EinlaufHoehe))
        s.vertical(innerLeft + 5, inlet, floorTop);
    if (has(dims, &W::AuslaufHoehe))
        s.vertical(innerRight - 5, outlet, floorTop);
    if (has(dims, &W::MonolithH))
        s.vertical(innerRight - 12, top, floorTop);
    if (has(dims, &W::MonolithD) || (has(dims, &W::MonolithB) && !shape.monolithRechteck))
        s.horizontal(innerLeft, innerRight, top + usable * 0.1 + 1.5);
}

void drawDraufsicht(Slice &s, const SketchShape &shape, const std::vector<Dimension> &dims)
{
    const double top = 4, bottom = s.h() - 8;
    s.solid(QRectF(BodyLeft, top, BodyRight - BodyLeft, bottom - top), Concrete);
    s.solid(QRectF(BodyLeft + Wall, top + Wall, BodyRight - BodyLeft - 2 * Wall, bottom - top - 2 * Wall), Qt::white);
    const double mid = (top + bottom) / 2, w = shaftWidth(shape.oeffnungen);
    for (double c : shaftCentres(shape)) {
        if (shape.deckelRechteck)
            s.solid(QRectF(c - w / 2, mid - w / 3, w, w * 2 / 3), Iron);
        else
            s.ellipse({c, mid}, w / 2, w / 2, Iron);
    }
    if (has(dims, &W::MonolithL))
        s.horizontal(BodyLeft, BodyRight, bottom + 4);
    if (has(dims, &W::MonolithB))
        s.vertical(BodyRight + 4, top, bottom);
}

} // namespace

SketchShape SketchShape::fromKey(const QString &key)
{
    SketchShape s;
    auto on = [&](int character) { return key.size() >= character && key[character - 1] == QChar('1'); };
    s.hals = on(1);
    s.konus = on(2);
    s.platte = on(3);
    s.aufsatz = on(4);
    s.deckelRechteck = on(5);
    s.halsRechteck = on(6);
    s.platteRechteck = on(7);
    s.monolithRechteck = on(9);
    s.oeffnungen = key.size() >= 10 ? key[9].digitValue() : 1;
    s.halberKonus = on(11);
    return s;
}

std::vector<Part> SketchShape::parts() const
{
    std::vector<Part> p{Part::Deckel};
    if (hals)
        p.push_back(Part::Hals);
    if (konus)
        p.push_back(Part::Konus);
    if (platte)
        p.push_back(Part::Platte);
    if (aufsatz)
        p.push_back(Part::Aufsatz);
    p.push_back(Part::Monolith);
    if (monolithRechteck)
        p.push_back(Part::Draufsicht);
    return p;
}

Part partOf(double W::*v, const SketchShape &shape)
{
    if (v == &W::DeckelD || v == &W::DeckelH || v == &W::DeckelL || v == &W::DeckelB)
        return Part::Deckel;
    if (v == &W::HalsD || v == &W::HalsH || v == &W::HalsL || v == &W::HalsB)
        return Part::Hals;
    if (v == &W::KonusD1 || v == &W::KonusD2 || v == &W::KonusS || v == &W::KonusH)
        return Part::Konus;
    if (v == &W::PlatteD1 || v == &W::PlatteH || v == &W::PlatteL1 || v == &W::PlatteB1)
        return Part::Platte;
    if (v == &W::AufsatzH)
        return Part::Aufsatz;
    if ((v == &W::MonolithL || v == &W::MonolithB) && shape.monolithRechteck)
        return Part::Draufsicht;
    return Part::Monolith;
}

QString labelOf(double W::*v, const SketchShape &shape)
{
    struct Label {
        double W::*value;
        const char *text;
    };
    static const Label labels[] = {
        {&W::DeckelD, "Ø"},
        {&W::DeckelH, "Höhe"},
        {&W::DeckelL, "Länge"},
        {&W::DeckelB, "Breite"},
        {&W::HalsD, "Ø"},
        {&W::HalsH, "Höhe"},
        {&W::HalsL, "Länge"},
        {&W::HalsB, "Breite"},
        {&W::KonusD1, "Ø oben"},
        {&W::KonusD2, "Ø unten"},
        {&W::KonusS, "Länge Schräge"},
        {&W::PlatteD1, "Ø Öffnung"},
        {&W::PlatteL1, "Länge Öffnung"},
        {&W::PlatteB1, "Breite Öffnung"},
        {&W::PlatteH, "Höhe"},
        {&W::AufsatzH, "Höhe"},
        {&W::MonolithH, "Höhe"},
        {&W::MonolithD, "Ø"},
        {&W::MonolithL, "Länge"},
        {&W::MonolithB, "Breite"},
        {&W::EinlaufDN, "Einlauf DN"},
        {&W::EinlaufHoehe, "Höhe Einlauf"},
        {&W::AuslaufDN, "Auslauf DN"},
        {&W::AuslaufHoehe, "Höhe Auslauf"},
    };
    if (v == &W::KonusH)
        return shape.halberKonus ? QStringLiteral("Bauhöhe") : QStringLiteral("Höhe");
    for (const Label &l : labels)
        if (l.value == v)
            return QString::fromUtf8(l.text);
    return QString();
}

QString partTitle(Part part, const SketchShape &shape)
{
    switch (part) {
    case Part::Deckel:
        return shape.deckelRechteck ? QStringLiteral("Deckel (Rechteck)") : QStringLiteral("Deckel");
    case Part::Hals:
        return shape.halsRechteck ? QStringLiteral("Schachthals (Rechteck)") : QStringLiteral("Schachthals");
    case Part::Konus:
        return shape.halberKonus ? QStringLiteral("Halber Konus") : QStringLiteral("Konus");
    case Part::Platte:
        return shape.platteRechteck ? QStringLiteral("Deckenplatte (Öffnung Rechteck)") : QStringLiteral("Deckenplatte");
    case Part::Aufsatz:
        return QStringLiteral("Aufsatz");
    case Part::Monolith:
        return shape.monolithRechteck ? QStringLiteral("Baukörper (Rechteck), Einlauf und Auslauf")
                                      : QStringLiteral("Baukörper, Einlauf und Auslauf");
    case Part::Draufsicht:
        return QStringLiteral("Baukörper in der Draufsicht");
    }
    return QString();
}

QImage drawSlice(const SketchShape &shape, Part part, double heightMm, const std::vector<Dimension> &dimensions)
{
    Slice s(heightMm);
    switch (part) {
    case Part::Deckel: drawDeckel(s, shape, dimensions); break;
    case Part::Hals: drawHals(s, shape, dimensions); break;
    case Part::Konus: drawKonus(s, shape, dimensions); break;
    case Part::Platte: drawPlatte(s, shape, dimensions); break;
    case Part::Aufsatz: drawAufsatz(s, shape, dimensions); break;
    case Part::Monolith: drawMonolith(s, shape, dimensions); break;
    case Part::Draufsicht: drawDraufsicht(s, shape, dimensions); break;
    }
    return s.take();
}

} // namespace rendal::templates
