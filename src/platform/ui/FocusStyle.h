#pragma once
// Where the keys act, in every skin: the control with the keyboard focus
// carries a frame that stands out at 3 : 1 at least from what is around it,
// and an empty check box or radio button shows its outline as clearly
// against the window. The desktop's style alone draws both in shades of the
// window colour, which vanish on a dark skin, and draws the default button
// ("OK", "Übernehmen") the same with and without the focus.
#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace rendal {

// The least contrast of the focus frame and of a box's outline against
// the colours around them.
inline constexpr double MarkContrast = 3.0;

// The focus frame's colour on a control drawn with `palette`: the highlight's
// hue, as light or as dark as it must be to stand out from the window, the
// button face, the field colour and the frames drawn around fields.
QColor focusMarkColour(const QPalette &palette);
// The outline of a check box or radio button on `palette`'s window colour.
QColor boxOutlineColour(const QPalette &palette);

// The focus frame, two pixels wide just inside `r`, for controls that draw
// their own.
void drawFocusFrame(QPainter *painter, const QRect &r, const QColor &colour);

// Makes the desktop's style draw the marks above, for the whole program;
// a second call changes nothing.
void installFocusStyle();

} // namespace rendal
