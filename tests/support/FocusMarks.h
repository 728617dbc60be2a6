#pragma once
// Measuring what a mark adds to a control's picture: the focus frame, a
// ticked box. Two drawings of the same place are compared pixel by pixel.
#include "platform/ui/Events.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace rendal::test {

// What a mark, a focus frame or a box's outline must reach against what
// is around it.
inline constexpr double ThreeToOne = 3.0;

// What changes between two drawings of a control: its pixels, and how many
// of them stand out from the pixel beneath by at least `wanted`.
struct Change {
    int pixels = 0;
    int standingOut = 0;
    double best = 1.0;
    QColor mark, beneath;  // the pixel that stands out most, and the one beneath it
    QImage standing;       // where the pixels stand out: white on black
    QRect around;          // the box around them
    QImage altered;        // where the pixels changed: white on black
    QRect changed;         // the box around them
};

inline Change change(const QImage &before, const QImage &after, double wanted)
{
    Change m;
    if (before.size() != after.size())
        return m;
    m.standing = QImage(after.size(), QImage::Format_Mono);
    m.standing.fill(0);
    m.altered = m.standing;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QColor on = QColor(after.pixel(x, y)), off = QColor(before.pixel(x, y));
            if (on == off)
                continue;
            ++m.pixels;
            m.altered.setPixel(x, y, 1);
            m.changed |= QRect(x, y, 1, 1);
            const double ratio = contrastRatio(on, off);
            if (ratio >= wanted) {
                ++m.standingOut;
                m.standing.setPixel(x, y, 1);
                m.around |= QRect(x, y, 1, 1);
            }
            if (ratio > m.best) {
                m.best = ratio;
                m.mark = on;
                m.beneath = off;
            }
        }
    return m;
}

// Whether the pixels that stand out frame something: along each side of the
// box around them, every place but the rounded corners has one within the
// width of a frame, except where the frame crosses a line as dark as itself
// (a box's outline under a check box's frame): a gap of two places at most.
inline bool framed(const Change &m)
{
    constexpr int Width = 2, Corner = 3, Crossing = 2;
    const QRect r = m.around;
    if (r.width() <= 2 * Corner || r.height() <= 2 * Corner)
        return false;
    const auto anyIn = [&](QPoint p, QPoint inward) {
        for (int k = 0; k < Width; ++k, p += inward)
            if (m.standing.pixelIndex(p))
                return true;
        return false;
    };
    // One side, walked from `from` in `step`, looking `inward`.
    const auto closed = [&](QPoint from, QPoint step, int length, QPoint inward) {
        int gap = 0;
        for (int k = Corner; k < length - Corner; ++k) {
            gap = anyIn(from + k * step, inward) ? 0 : gap + 1;
            if (gap > Crossing)
                return false;
        }
        return true;
    };
    return closed(r.topLeft(), {1, 0}, r.width(), {0, 1}) && closed(r.bottomLeft(), {1, 0}, r.width(), {0, -1}) &&
           closed(r.topLeft(), {0, 1}, r.height(), {1, 0}) && closed(r.topRight(), {0, 1}, r.height(), {-1, 0});
}

// Where the mark meets what lies around it: along each side of the box
// around every changed pixel (rounded corners left out), the share of
// places where the mark's outermost pixel stands out at `wanted` from the
// pixel just outside it in `after`. A picture that holds the surroundings
// is needed: one of the window around the control.
inline double shareStandingOutFromAround(const Change &m, const QImage &after, double wanted)
{
    constexpr int Corner = 3;
    const QRect r = m.changed;
    if (r.width() <= 2 * Corner || r.height() <= 2 * Corner)
        return 0;
    int places = 0, standing = 0;
    const auto look = [&](QPoint edge, QPoint outward) {
        const QPoint outside = edge + outward;
        if (!m.altered.pixelIndex(edge) || !after.rect().contains(outside))
            return;
        ++places;
        if (contrastRatio(QColor(after.pixel(edge)), QColor(after.pixel(outside))) >= wanted)
            ++standing;
    };
    // The changed pixels on the box's edge are the outermost ones.
    for (int x = r.left() + Corner; x <= r.right() - Corner; ++x) {
        look({x, r.top()}, {0, -1});
        look({x, r.bottom()}, {0, 1});
    }
    for (int y = r.top() + Corner; y <= r.bottom() - Corner; ++y) {
        look({r.left(), y}, {-1, 0});
        look({r.right(), y}, {1, 0});
    }
    return places ? double(standing) / places : 0;
}

// The place of `control` in its window, with `margin` pixels around it.
inline QRect placeInWindow(const QWidget *control, int margin)
{
    const QWidget *window = control->window();
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(-margin, -margin, margin, margin) &
           window->rect();
}

// The window around `control`, drawn as it stands.
inline QImage drawnAround(QWidget *control, int margin = 4)
{
    QApplication::processEvents();
    return control->window()->grab(placeInWindow(control, margin)).toImage();
}

// Whether the control that has the focus, drawn as it stands and then
// without the focus, carries a mark: a closed frame at 3 : 1 against what it
// covers, at least half the control's height, that meets what lies around it
// at 3 : 1 all round (its rounded corners left out).
inline ::testing::AssertionResult focusMarkedAsItStands(QWidget *control)
{
    if (!control || !control->hasFocus())
        return ::testing::AssertionFailure() << "the control has no focus";
    const QImage with = drawnAround(control);
    control->clearFocus();
    const QImage without = drawnAround(control);
    const Change m = change(without, with, ThreeToOne);
    const double meets = shareStandingOutFromAround(m, with, ThreeToOne);
    if (framed(m) && 2 * m.around.height() >= control->height() && meets >= 0.9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << m.standingOut << " of " << m.pixels << " changed pixels reach 3 : 1 in " << m.around.width() << " x "
           << m.around.height() << " of " << control->width() << " x " << control->height() << ", best " << m.best
           << " (" << m.mark.name().toStdString() << " on " << m.beneath.name().toStdString() << "); "
           << int(meets * 100) << " % of its edge meets what is around at 3 : 1";
}

} // namespace rendal::test
