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
class QWidget;

namespace rendal {

// The least contrast of the focus frame and of a box's outline against
// the colours around them.
inline constexpr double MarkContrast = 3.0;

// The focus frame's colours: the highlight's hue, as light or as dark as it
// must be to stand out from what the frame touches. Where one colour cannot
// stand out from both sides (a light field on a dark window, a dark window's
// frame on a light panel), the frame is two lines: the outer one stands out
// from what lies around the control, the inner one from the control's face,
// and the two from each other.
struct FocusMark {
    QColor outer, inner;  // the same colour where one line suffices
};
// The mark of a control drawn with `palette` whose outer edge lies on
// `around`: the faces it covers are the palette's window, button (with the
// lighter and darker shades a style draws it in), field and the frames drawn
// around fields; a colour all of them and `around` share where there is one.
FocusMark focusMark(const QPalette &palette, const QColor &around);
// The mark of `widget`, on the colour behind it in its parent.
FocusMark focusMark(const QWidget *widget);
// The outline of a check box or radio button on `palette`'s window colour.
QColor boxOutlineColour(const QPalette &palette);

// The focus frame, two pixels wide just inside `r`, for controls that draw
// their own: one line of each colour, or both of the one.
void drawFocusFrame(QPainter *painter, const QRect &r, const FocusMark &mark);

// Makes the desktop's style draw the marks above, for the whole program;
// a second call changes nothing.
void installFocusStyle();

} // namespace rendal
