/*
 * Turns a tank's shape and a list of wanted dimensions into a picture and the boxes where the
 * values go. fromKey reads the shape from a key string, and drawSection hands it to Drawing, whose
 * constructor first fixes the positions of the parts and then collects extension lines, dimension
 * lines, value boxes and captions from them. paint() checks that each wanted dimension got a box
 * and then draws lines and parts in layers. Positions are in millimetres with y growing downwards,
 * and only paint() converts them to pixels.
 */
#include "SketchDrawing.h"

#include "platform/Formats.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace rendal::templates {
namespace {

using W = BautechnikWerte;

// Layout of the section, in millimetres from the picture's top left corner.
// The heights are the drawing's own: a sketch shows how the parts sit on each
// other, its values stand beside the lines.
constexpr double BodyLeft = 45, BodyRight = 125;   // outer faces of body, ring and slab
constexpr double Middle = (BodyLeft + BodyRight) / 2;
constexpr double Wall = 3, ShaftWall = 2.5;
constexpr double CoverH = 5, NeckH = 22, ConeH = 32, SlabH = 8, RingH = 14, BodyH = 95, FloorH = 5, CeilingH = 5;
constexpr double CoverOverhang = 2;    // the cover rests on the shaft's walls or around the opening
constexpr double ConeFootOnSlab = 46;  // outer width of a cone's foot on a cover slab
constexpr double PipeD = 6, InletReach = 14, OutletReach = 9;
constexpr double Top = 11;             // room for the cover's width above it
constexpr double PlanH = 40;
// Heights of the parts stand on a chain of dimension lines beside the tank:
// right of it, and for the first of several openings left of it.
constexpr double ChainRight = BodyRight + 20, ChainLeft = BodyLeft - 20;
// A centred value has to fit between the shaft's inner walls: with three openings that is 22 - 2 *
// 2.5 = 17 mm, just above these 16.
constexpr double ValueW = 16, ChainValueW = 20;
constexpr double Gap = 1.5;      // from a vertical line to its value
constexpr double LineGap = 1.4;  // from a horizontal line to its value, clear of the end ticks
constexpr double Shorten = 0.5;  // lines end short of what they measure, so neighbours never touch

const QColor Concrete(205, 205, 205);
const QColor RingColour(228, 214, 180);
const QColor Iron(90, 90, 90);
const QColor Outline(40, 40, 40);
const QColor Water(70, 130, 200);
const QColor Measure(190, 30, 30);
const QColor Extension(240, 170, 170);

// Shafts get narrower as they stand closer together. With three openings the centres are 80 / 3 =
// 26.7 mm apart and each cover is 22 + 2 * 2 = 26 mm wide, so neighbouring covers just miss each
// other; a wider shaft would make them overlap.
double shaftWidth(int openings) { return openings == 1 ? 30.0 : openings == 2 ? 26.0 : 22.0; }

enum class Side { Left, Right };

class Drawing {
public:
    Drawing(const SketchShape &shape, const std::vector<Dimension> &wanted) : s_(shape), wanted_(wanted)
    {
        // layout() has to run first: planDimensions() reads the part positions, which are still 0
        // before it.
        layout();
        planDimensions();
    }

    // Fails before any pixel is drawn when a wanted dimension has no box. That happens when the
    // shape lacks the part, such as a neck height without a neck, and when both diameter and
    // length of a cover are wanted, since only the length is drawn then.
    Section paint()
    {
        for (const Dimension &d : wanted_)
            if (std::none_of(places_.begin(), places_.end(), [&](const ValuePlace &p) { return p.dimension == d; }))
                throw RendalError(QStringLiteral("Die Skizze hat keine Maßlinie für ein Feld ihrer Zeile."));
        // In the order asked for, so the template writes the fields in it.
        std::vector<ValuePlace> ordered;
        for (const Dimension &d : wanted_)
            for (const ValuePlace &p : places_)
                if (p.dimension == d)
                    ordered.push_back(p);

        Section section;
        section.heightMm = height_;
        section.values = ordered;
        section.captions = captions_;
        // Adding 0.5 before the cast rounds to the nearest pixel: 180 mm gives 1800, and a height
        // of 155 mm gives 1550.
        section.image = QImage(int(DrawingWidthMm * PixelsPerMm + 0.5), int(height_ * PixelsPerMm + 0.5), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background has to be filled before anything is
        // drawn.
        section.image.fill(Qt::white);
        QPainter p(&section.image);
        // Plain colours without blending: every pixel is one of the drawing's colours.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.scale(PixelsPerMm, PixelsPerMm);
        // Extension lines go first so that the filled parts cover whatever runs beneath them. The
        // dimension lines go last because some of them lie inside the parts.
        p.setPen(QPen(Extension, 0.2));
        for (const QLineF &l : extensions_)
            p.drawLine(l);
        paintSolids(p);
        paintWater(p);
        for (const QLineF &l : arrows_)
            paintArrow(p, l);
        p.end();
        return section;
    }

private:
    // --- layout ---------------------------------------------------------

    void layout()
    {
        sw_ = shaftWidth(s_.oeffnungen);
        // The centre follows from where the straight side stands: over the body it is 45 + 15 =
        // 60, which puts the shaft's left face at 45, and on a slab it is 45 + 10 + 15 = 70.
        if (s_.oeffnungen == 1) {
            // A half cone has one straight side: over the body's wall, or on a
            // slab over the edge of the slab's opening.
            if (s_.konus && s_.halberKonus)
                centres_ = {BodyLeft + (s_.platte ? 10 : 0) + sw_ / 2};
            else
                centres_ = {Middle};
        } else {
            // Divides the body's width into equal strips with a shaft in the middle of each: two
            // openings give 65 and 105. The centres come out from left to right, the order band()
            // needs.
            for (int i = 0; i < s_.oeffnungen; ++i)
                centres_.push_back(BodyLeft + (BodyRight - BodyLeft) * (i + 0.5) / s_.oeffnungen);
        }
        // The parts from the cover down, each on the one above it.
        double y = Top;
        // An absent part leaves y where it is and its own top at 0, so that top may be read only
        // behind the part's flag. With cover and cone alone the cone starts at 11 + 5 = 16 and the
        // body at 48.
        const auto stack = [&](bool present, double &top, double height) {
            if (present) {
                top = y;
                y += height;
            }
        };
        stack(true, coverTop_, CoverH);
        stack(s_.hals, neckTop_, NeckH);
        stack(s_.konus, coneTop_, ConeH);
        stack(s_.platte, slabTop_, SlabH);
        stack(s_.aufsatz, ringTop_, RingH);
        bodyTop_ = y;
        bodyBottom_ = y + BodyH;
        floorTop_ = bodyBottom_ - FloorH;
        // Without slab and cone the topmost ring or the body carries the shaft on a ceiling of its own.
        ringCeiling_ = s_.aufsatz && !s_.platte && !s_.konus;
        bodyCeiling_ = !s_.aufsatz && !s_.platte && !s_.konus;
        const double interiorTop = bodyTop_ + (bodyCeiling_ ? CeilingH : 0);
        const double usable = floorTop_ - interiorTop;
        // Both values are the undersides of the pipes, measured up from the floor. With 90 mm of
        // usable height the inlet lies 55.8 mm and the outlet 49.5 mm above it, so the inlet stays
        // the higher one.
        inlet_ = floorTop_ - usable * 0.62;
        outlet_ = floorTop_ - usable * 0.55;
        // Leaves room for the body's width below the tank: its line is 5 mm down and its value box
        // ends 5 + 1.4 + 4.2 = 10.6 mm down.
        y = bodyBottom_ + 12;
        if (s_.monolithRechteck) {
            planTop_ = y + 7;
            y = planTop_ + PlanH + 4;
        }
        height_ = y;

        const double c = centres_.front();
        coneTopL_ = c - sw_ / 2;
        coneTopR_ = c + sw_ / 2;
        if (!s_.platte) {
            coneFootL_ = BodyLeft;
            coneFootR_ = BodyRight;
        } else if (s_.halberKonus) {
            // Top and foot share the left edge here, which makes that wall upright: with the
            // centre at 70 the foot runs from 55 to 101.
            coneFootL_ = coneTopL_;
            coneFootR_ = coneTopL_ + ConeFootOnSlab;
        } else {
            coneFootL_ = c - ConeFootOnSlab / 2;
            coneFootR_ = c + ConeFootOnSlab / 2;
        }
        // The opening lies under the cone's foot, not under its top, and its edges meet the inner
        // faces of the walls. For a half cone the foot from 55 to 101 gives centre 78 and width
        // 41, so the opening starts at 57.5, one wall thickness in.
        if (s_.konus) {
            slabOpenings_ = {(coneFootL_ + coneFootR_) / 2};
            slabOpening_ = ConeFootOnSlab - 2 * ShaftWall;
        } else {
            slabOpenings_ = centres_;
            slabOpening_ = sw_ - 2 * ShaftWall;
        }
    }

    double centre(bool second) const { return second ? centres_.at(1) : centres_.front(); }
    // With several openings the first puts its heights on the left chain and the second on the
    // right, so their values never share a chain.
    Side sideOf(bool second) const { return s_.oeffnungen > 1 && !second ? Side::Left : Side::Right; }

    // --- dimensions -------------------------------------------------------

    bool wants(double W::*value, bool second = false) const
    {
        return std::find(wanted_.begin(), wanted_.end(), Dimension{value, second}) != wanted_.end();
    }

    void place(double W::*value, bool second, const QRectF &box, Align align, const char *sign)
    {
        places_.push_back({{value, second}, box, align, QString::fromUtf8(sign)});
    }

    static QRectF centredBox(double x, double top) { return QRectF(x - ValueW / 2, top, ValueW, ValueHeightMm); }

    // A horizontal line with its value above (or below) its middle.
    void across(double x1, double x2, double y, double W::*value, bool second, const char *sign, bool above = true)
    {
        arrows_.emplace_back(x1, y, x2, y);
        const double top = above ? y - LineGap - ValueHeightMm : y + LineGap;
        place(value, second, centredBox((x1 + x2) / 2, top), Align::Center, sign);
    }

    // A vertical line with its value on one side of its middle.
    void upright(double x, double y1, double y2, double W::*value, bool second, Side valueSide, const char *sign = "")
    {
        arrows_.emplace_back(x, y1, x, y2);
        const double mid = (y1 + y2) / 2 - ValueHeightMm / 2;
        if (valueSide == Side::Right)
            place(value, second, QRectF(x + Gap, mid, ValueW, ValueHeightMm), Align::Left, sign);
        else
            place(value, second, QRectF(x - Gap - ValueW, mid, ValueW, ValueHeightMm), Align::Right, sign);
    }

    // A height on the chain beside the tank, with extension lines from the
    // part's edges at its top and bottom.
    void chain(Side side, double y1, double y2, double edgeTop, double edgeBottom, double W::*value, bool second)
    {
        const double x = side == Side::Right ? ChainRight : ChainLeft;
        // The extension lines run 1.5 mm past the dimension line. On the right the chain stands at
        // 145 and its box ends at 145 + 1.5 + 20 = 166.5, inside the 180 mm picture; on the left
        // the box starts at 25 - 1.5 - 20 = 3.5.
        const double beyond = side == Side::Right ? x + 1.5 : x - 1.5;
        extensions_.emplace_back(edgeTop, y1, beyond, y1);
        extensions_.emplace_back(edgeBottom, y2, beyond, y2);
        arrows_.emplace_back(x, y1, x, y2);
        const double mid = (y1 + y2) / 2 - ValueHeightMm / 2;
        if (side == Side::Right)
            place(value, second, QRectF(x + Gap, mid, ChainValueW, ValueHeightMm), Align::Left, "");
        else
            place(value, second, QRectF(x - Gap - ChainValueW, mid, ChainValueW, ValueHeightMm), Align::Right, "");
    }

    // The width of a rectangular part, seen in perspective: a short oblique
    // line from the part's left edge, its value left of the line's far end.
    void depth(QPointF from, double W::*value, bool second, bool downwards = false)
    {
        // Goes left by 4.5 mm and up or down by as much, so at 45 degrees. The box then ends 1.5
        // mm left of the far end, centred on its height.
        const QPointF to = from + QPointF(-4.5, downwards ? 4.5 : -4.5);
        arrows_.emplace_back(from, to);
        place(value, second, QRectF(to.x() - Gap - ValueW, to.y() - ValueHeightMm / 2, ValueW, ValueHeightMm),
              Align::Right, "B");
    }

    void planDimensions()
    {
        // Only the first two openings can carry dimensions; a third is drawn without.
        const std::vector<bool> openings = s_.oeffnungen > 1 ? std::vector<bool>{false, true} : std::vector<bool>{false};
        for (bool second : openings) {
            const double c = centre(second);
            const Side side = sideOf(second);
            const auto edge = [&](double halfWidth) { return side == Side::Right ? c + halfWidth : c - halfWidth; };

            // Cover
            const double half = sw_ / 2 + CoverOverhang;
            if (wants(&W::DeckelD, second) || wants(&W::DeckelL, second)) {
                const double y = coverTop_ - 3;
                extensions_.emplace_back(c - half, coverTop_, c - half, y - 1.5);
                extensions_.emplace_back(c + half, coverTop_, c + half, y - 1.5);
                const bool rect = wants(&W::DeckelL, second);
                across(c - half, c + half, y, rect ? &W::DeckelL : &W::DeckelD, second, rect ? "L" : "Ø");
            }
            if (wants(&W::DeckelB, second))
                depth({c - half - 1.5, coverTop_ + 2.5}, &W::DeckelB, second);
            if (wants(&W::DeckelH, second))
                chain(side, coverTop_, coverTop_ + CoverH, edge(half), edge(half), &W::DeckelH, second);

            // Neck
            if (s_.hals) {
                const double y = neckTop_ + 14;
                if (wants(&W::HalsD, second) || wants(&W::HalsL, second)) {
                    const bool rect = wants(&W::HalsL, second);
                    across(c - sw_ / 2 + ShaftWall, c + sw_ / 2 - ShaftWall, y, rect ? &W::HalsL : &W::HalsD, second,
                           rect ? "L" : "Ø");
                }
                if (wants(&W::HalsB, second))
                    depth({c - sw_ / 2 - 1.5, neckTop_ + 13}, &W::HalsB, second);
                if (wants(&W::HalsH, second))
                    chain(side, neckTop_, neckTop_ + NeckH, edge(sw_ / 2), edge(sw_ / 2), &W::HalsH, second);
            }

            // Cover slab
            if (s_.platte) {
                const double o = second ? slabOpenings_.at(1) : slabOpenings_.front();
                const double slabBottom = slabTop_ + SlabH;
                if (wants(&W::PlatteD1, second) || wants(&W::PlatteL1, second)) {
                    const bool rect = wants(&W::PlatteL1, second);
                    // Low in the opening, near its value below the slab.
                    const double y = slabBottom - 2.5;
                    arrows_.emplace_back(o - slabOpening_ / 2, y, o + slabOpening_ / 2, y);
                    place(rect ? &W::PlatteL1 : &W::PlatteD1, second, centredBox(o, slabBottom + 1), Align::Center,
                          rect ? "L" : "Ø");
                }
                // Runs downwards from just under the slab, since an upward line would cross into
                // it.
                if (wants(&W::PlatteB1, second))
                    depth({o - slabOpening_ / 2 + 1, slabBottom + 1.5}, &W::PlatteB1, second, true);
                if (wants(&W::PlatteH, second)) {
                    const double x = side == Side::Right ? BodyRight : BodyLeft;
                    chain(side, slabTop_, slabBottom, x, x, &W::PlatteH, second);
                }
            }
        }

        // Cone (one opening only)
        if (s_.konus) {
            const double bottom = coneTop_ + ConeH;
            // Gives the x of a wall's inner face at height y, moving linearly from top to foot.
            // For a cone from 70 to 100 at the top and 45 to 125 at the foot, a point 3 mm above
            // the foot has f = 29 / 32 = 0.906, so the faces are at 49.8 and 120.2. On a half cone
            // the left face stays at one x.
            const auto inner = [&](double y, bool right) {
                const double f = (y - coneTop_) / ConeH;
                return right ? coneTopR_ - ShaftWall + (coneFootR_ - coneTopR_) * f
                             : coneTopL_ + ShaftWall + (coneFootL_ - coneTopL_) * f;
            };
            if (wants(&W::KonusD1)) {
                // The opening itself: just under the top, between extension
                // lines from its edges, never out onto a slanted wall below
                // it. Its value stands below, clear of what sits on the cone.
                const double y = coneTop_ + 2;
                const double left = inner(coneTop_, false), right = inner(coneTop_, true);
                extensions_.emplace_back(left, coneTop_, left, y + 1.5);
                extensions_.emplace_back(right, coneTop_, right, y + 1.5);
                arrows_.emplace_back(left, y, right, y);
                place(&W::KonusD1, false, centredBox((left + right) / 2, y + LineGap), Align::Center, "Ø");
            }
            if (wants(&W::KonusD2)) {
                const double y = bottom - 3;
                arrows_.emplace_back(inner(y, false), y, inner(y, true), y);
                place(&W::KonusD2, false, centredBox((coneFootL_ + coneFootR_) / 2, y - LineGap - ValueHeightMm),
                      Align::Center, "Ø");
            }
            if (wants(&W::KonusS)) {
                // Along the outer face of the slanted wall.
                const QPointF a(coneTopR_, coneTop_), b(coneFootR_, bottom), d = b - a;
                // Turns the wall's direction by a right angle and makes it 3 mm long, which shifts
                // the line outwards, to the right and up. For d = (25, 32), of length 40.6, n is
                // about (2.4, -1.8).
                const QPointF n = QPointF(d.y(), -d.x()) / std::hypot(d.x(), d.y()) * 3.0;
                arrows_.emplace_back(a + n, b + n);
                // The value's box clears the slanted line over its whole height.
                const QPointF mid = (a + b) / 2 + n;
                // Over half the box's height the slanted line moves sideways, for d = (25, 32) by
                // 2.1 * 25 / 32 = 1.64 mm; with the gap and 0.3 mm to spare the box starts 3.44 mm
                // from the line's middle. d.y() is the cone's height, so it is never 0.
                const double clear = Gap + ValueHeightMm / 2 * std::abs(d.x() / d.y()) + 0.3;
                place(&W::KonusS, false, QRectF(mid.x() + clear, mid.y() - ValueHeightMm / 2, ValueW, ValueHeightMm),
                      Align::Left, "");
            }
            if (wants(&W::KonusH))
                chain(Side::Right, coneTop_, bottom, coneTopR_, coneFootR_, &W::KonusH, false);
        }

        // Attachment ring
        if (s_.aufsatz && wants(&W::AufsatzH))
            chain(Side::Right, ringTop_, ringTop_ + RingH, BodyRight, BodyRight, &W::AufsatzH, false);

        // Body, inlet and outlet
        if (wants(&W::MonolithH))
            chain(Side::Right, bodyTop_, bodyBottom_, BodyRight, BodyRight, &W::MonolithH, false);
        // Measures from the floor to the pipe's underside. At 45 + 3 + 3 = 51 the line ends under
        // the pipe, which reaches in as far as 54; the outlet's line mirrors this at 119.
        if (wants(&W::EinlaufHoehe))
            upright(BodyLeft + Wall + 3, floorTop_, inlet_, &W::EinlaufHoehe, false, Side::Right);
        if (wants(&W::AuslaufHoehe))
            upright(BodyRight - Wall - 3, floorTop_, outlet_, &W::AuslaufHoehe, false, Side::Left);
        // Measures a pipe just beyond its open end. The sign of the 1.5 mm follows the side on
        // which x lies, so the extension lines run outwards: the inlet's go from 31 past 29 to
        // 27.5, the outlet's from 134 past 136 to 137.5.
        const auto nominal = [&](double x, double pipeBottom, double pipeEnd, double W::*value) {
            extensions_.emplace_back(pipeEnd, pipeBottom - PipeD, x + (x < pipeEnd ? -1.5 : 1.5), pipeBottom - PipeD);
            extensions_.emplace_back(pipeEnd, pipeBottom, x + (x < pipeEnd ? -1.5 : 1.5), pipeBottom);
            arrows_.emplace_back(x, pipeBottom - PipeD, x, pipeBottom);
            place(value, false, centredBox(x, pipeBottom - PipeD - LineGap - ValueHeightMm), Align::Center, "DN");
        };
        if (wants(&W::EinlaufDN))
            nominal(BodyLeft - InletReach - 2, inlet_, BodyLeft - InletReach, &W::EinlaufDN);
        if (wants(&W::AuslaufDN))
            nominal(BodyRight + OutletReach + 2, outlet_, BodyRight + OutletReach, &W::AuslaufDN);
        // A length counts only for a rectangular body; on another one it gets no line and paint()
        // refuses it.
        const bool length = s_.monolithRechteck && wants(&W::MonolithL);
        if (wants(&W::MonolithD) || length) {
            const double y = bodyBottom_ + 5;
            extensions_.emplace_back(BodyLeft, bodyBottom_, BodyLeft, y + 1.5);
            extensions_.emplace_back(BodyRight, bodyBottom_, BodyRight, y + 1.5);
            across(BodyLeft, BodyRight, y, length ? &W::MonolithL : &W::MonolithD, false, length ? "L" : "Ø", false);
        }
        if (s_.monolithRechteck) {
            captions_.push_back({QRectF(BodyLeft, planTop_ - 6, 40, ValueHeightMm), QStringLiteral("Draufsicht")});
            if (wants(&W::MonolithB)) {
                const double x = BodyRight + 6;
                extensions_.emplace_back(BodyRight, planTop_, x + 1.5, planTop_);
                extensions_.emplace_back(BodyRight, planTop_ + PlanH, x + 1.5, planTop_ + PlanH);
                upright(x, planTop_, planTop_ + PlanH, &W::MonolithB, false, Side::Right, "B");
            }
        }
    }

    // --- painting -------------------------------------------------------

    static void solid(QPainter &p, const QRectF &r, const QColor &fill)
    {
        p.setPen(QPen(Outline, 0.3));
        p.setBrush(fill);
        p.drawRect(r);
    }

    static void polygon(QPainter &p, const QPolygonF &poly, const QColor &fill)
    {
        p.setPen(QPen(Outline, 0.3));
        p.setBrush(fill);
        p.drawPolygon(poly);
    }

    // A horizontal band over the tank's width with openings at the centres.
    static void band(QPainter &p, double top, double thickness, const std::vector<double> &at, double opening,
                     const QColor &fill)
    {
        // Draws the solid stretches beside the openings, one more than there are openings. A
        // single 25 mm opening at 85 gives pieces from 45 to 72.5 and from 97.5 to 125. The
        // centres must ascend and the openings must not overlap, or a width turns negative.
        double x = BodyLeft;
        for (double c : at) {
            solid(p, QRectF(x, top, c - opening / 2 - x, thickness), fill);
            x = c + opening / 2;
        }
        solid(p, QRectF(x, top, BodyRight - x, thickness), fill);
    }

    static void walls(QPainter &p, double left, double right, double top, double height, double thickness,
                      const QColor &fill)
    {
        solid(p, QRectF(left, top, thickness, height), fill);
        solid(p, QRectF(right - thickness, top, thickness, height), fill);
    }

    // Later shapes cover earlier ones, so the order matters: the pipes have to follow the body's
    // walls to show as passing through them, and a ceiling has to follow the walls it lies across.
    void paintSolids(QPainter &p) const
    {
        const double inner = sw_ - 2 * ShaftWall;
        // Body with floor, inlet and outlet
        walls(p, BodyLeft, BodyRight, bodyTop_, floorTop_ - bodyTop_, Wall, Concrete);
        solid(p, QRectF(BodyLeft, floorTop_, BodyRight - BodyLeft, FloorH), Concrete);
        if (bodyCeiling_)
            band(p, bodyTop_, CeilingH, centres_, inner, Concrete);
        solid(p, QRectF(BodyLeft - InletReach, inlet_ - PipeD, InletReach + Wall + 6, PipeD), Iron);
        solid(p, QRectF(BodyRight - Wall - 6, outlet_ - PipeD, Wall + 6 + OutletReach, PipeD), Iron);
        if (s_.aufsatz) {
            walls(p, BodyLeft, BodyRight, ringTop_, RingH, Wall, RingColour);
            if (ringCeiling_)
                band(p, ringTop_, CeilingH, centres_, inner, RingColour);
        }
        if (s_.platte)
            band(p, slabTop_, SlabH, slabOpenings_, slabOpening_, Concrete);
        if (s_.konus) {
            const double b = coneTop_ + ConeH, t = ShaftWall;
            polygon(p, QPolygonF({{coneTopL_, coneTop_}, {coneTopL_ + t, coneTop_}, {coneFootL_ + t, b}, {coneFootL_, b}}),
                    Concrete);
            polygon(p, QPolygonF({{coneTopR_ - t, coneTop_}, {coneTopR_, coneTop_}, {coneFootR_, b}, {coneFootR_ - t, b}}),
                    Concrete);
        }
        if (s_.hals)
            for (double c : centres_)
                walls(p, c - sw_ / 2, c + sw_ / 2, neckTop_, NeckH, ShaftWall, Concrete);
        for (double c : centres_)
            solid(p, QRectF(c - sw_ / 2 - CoverOverhang, coverTop_, sw_ + 2 * CoverOverhang, CoverH), Iron);

        if (s_.monolithRechteck) {
            solid(p, QRectF(BodyLeft, planTop_, BodyRight - BodyLeft, PlanH), Concrete);
            solid(p, QRectF(BodyLeft + Wall, planTop_ + Wall, BodyRight - BodyLeft - 2 * Wall, PlanH - 2 * Wall), Qt::white);
            const double mid = planTop_ + PlanH / 2;
            for (double c : centres_) {
                if (s_.deckelRechteck) {
                    solid(p, QRectF(c - sw_ / 2, mid - sw_ / 3, sw_, sw_ * 2 / 3), Iron);
                } else {
                    p.setPen(QPen(Outline, 0.3));
                    p.setBrush(Iron);
                    p.drawEllipse(QPointF(c, mid), sw_ / 2, sw_ / 2);
                }
            }
        }
    }

    void paintWater(QPainter &p) const
    {
        QPen pen(Water, 0.35);
        // Dash lengths count in pen widths: 6 * 0.35 gives dashes of 2.1 mm and 4 * 0.35 gaps of
        // 1.4 mm.
        pen.setDashPattern({6, 4});
        p.setPen(pen);
        // The surface lies at half the height of the outlet pipe, and the line stops where that
        // pipe begins inside the body, at 125 - 3 - 6 = 116.
        const double y = outlet_ - PipeD / 2;
        p.drawLine(QPointF(BodyLeft + Wall, y), QPointF(BodyRight - Wall - 6, y));
    }

    // A dimension line: arrow heads at both ends and short ticks across them.
    static void paintArrow(QPainter &p, const QLineF &line)
    {
        const QPointF d = line.p2() - line.p1();
        const double len = std::hypot(d.x(), d.y());
        // A line no longer than both shortenings together would vanish or turn round, and one of
        // length 0 would divide by zero below.
        if (len <= 2 * Shorten)
            return;
        const QPointF u = d / len, n(-u.y(), u.x());
        const QPointF a = line.p1() + u * Shorten, b = line.p2() - u * Shorten;
        p.setPen(QPen(Measure, 0.3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a, b);
        // Caps each head at a third of the shortened line, so the two heads never meet. A 6 mm
        // pipe gives 5 / 3 = 1.67 mm; from a length of 6.4 mm on the full 1.8 mm applies.
        const double head = std::min(1.8, (len - 2 * Shorten) / 3), halfWidth = head * 0.35;
        p.setPen(Qt::NoPen);
        p.setBrush(Measure);
        p.drawPolygon(QPolygonF({a, a + u * head + n * halfWidth, a + u * head - n * halfWidth}));
        p.drawPolygon(QPolygonF({b, b - u * head + n * halfWidth, b - u * head - n * halfWidth}));
        p.setPen(QPen(Measure, 0.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a - n * 1.2, a + n * 1.2);
        p.drawLine(b - n * 1.2, b + n * 1.2);
    }

    // Held by reference, like the wanted list, so both have to outlive the object; drawSection()
    // finishes with it in one statement.
    const SketchShape &s_;
    const std::vector<Dimension> &wanted_;
    std::vector<double> centres_;
    double sw_ = 0;
    double coverTop_ = 0, neckTop_ = 0, coneTop_ = 0, slabTop_ = 0, ringTop_ = 0;
    double bodyTop_ = 0, bodyBottom_ = 0, floorTop_ = 0, inlet_ = 0, outlet_ = 0, planTop_ = 0, height_ = 0;
    bool ringCeiling_ = false, bodyCeiling_ = false;
    double coneTopL_ = 0, coneTopR_ = 0, coneFootL_ = 0, coneFootR_ = 0;
    std::vector<double> slabOpenings_;
    double slabOpening_ = 0;
    std::vector<QLineF> extensions_, arrows_;
    std::vector<ValuePlace> places_;
    std::vector<Caption> captions_;
};

} // namespace

SketchShape SketchShape::fromKey(const QString &key)
{
    SketchShape s;
    // Positions count from 1, and a key too short for a position reads as off there. "10000000020"
    // gives a neck and two openings, with everything else off.
    auto on = [&](int character) { return key.size() >= character && key[character - 1] == QChar('1'); };
    s.hals = on(1);
    s.konus = on(2);
    s.platte = on(3);
    s.aufsatz = on(4);
    s.deckelRechteck = on(5);
    s.halsRechteck = on(6);
    s.platteRechteck = on(7);
    s.monolithRechteck = on(9);
    // digitValue() is -1 for a character that is no digit, and max() turns that and 0 into 1, so a
    // shape read from a key has at least one opening and layout() finds a first centre.
    s.oeffnungen = key.size() >= 10 ? std::max(1, key[9].digitValue()) : 1;
    s.halberKonus = on(11);
    return s;
}

Section drawSection(const SketchShape &shape, const std::vector<Dimension> &dimensions)
{
    return Drawing(shape, dimensions).paint();
}

} // namespace rendal::templates
