#include "platform/ui/FocusStyle.h"

#include "platform/ui/Events.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

namespace rendal {
namespace {

// A little above the least, so that the gradients and rounded corners the
// style draws beneath a mark do not take it below.
constexpr double WantedContrast = MarkContrast + 0.5;

QColor mixed(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// The colour searches below are run for every box and focused control that is
// painted, on the colours of a skin that changes seldom and of the few panels
// the windows paint: each answer is kept for its colours.
template <typename Answer, typename Search>
Answer remembered(const std::vector<QRgb> &key, Search &&search)
{
    static std::map<std::vector<QRgb>, Answer> answers;
    if (auto known = answers.find(key); known != answers.end())
        return known->second;
    return answers.emplace(key, search()).first->second;
}

// Every focus is marked, whatever brought it there: a key, a click or the
// program (a message box's default button, the field a dialog opens on).
bool focused(const QStyleOption *option)
{
    const QStyle::State needed = QStyle::State_HasFocus | QStyle::State_Enabled;
    return (option->state & needed) == needed;
}

// The colour behind a control, where the outer edge of its frame lies: its
// parent's painted panel, else the window.
QColor colourAround(const QWidget *widget, const QStyleOption *option)
{
    if (widget && !widget->isWindow() && widget->parentWidget())
        return backgroundBehind(widget->parentWidget());
    return option->palette.color(QPalette::Window);
}

void drawRing(QPainter *painter, const QRect &r, int t, const QColor &colour)
{
    painter->fillRect(QRect(r.left(), r.top(), r.width(), t), colour);
    painter->fillRect(QRect(r.left(), r.bottom() - t + 1, r.width(), t), colour);
    painter->fillRect(QRect(r.left(), r.top() + t, t, r.height() - 2 * t), colour);
    painter->fillRect(QRect(r.right() - t + 1, r.top() + t, t, r.height() - 2 * t), colour);
}

} // namespace

void drawFocusFrame(QPainter *painter, const QRect &r, const FocusMark &mark)
{
    constexpr int t = 2;
    if (r.width() <= 2 * t || r.height() <= 2 * t)
        return;
    if (mark.outer == mark.inner) {
        drawRing(painter, r, t, mark.outer);
        return;
    }
    drawRing(painter, r, 1, mark.outer);
    drawRing(painter, r.adjusted(1, 1, -1, -1), 1, mark.inner);
}

namespace {

// The faces a focus frame covers on a control drawn with `palette`.
std::vector<QColor> facesOf(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window), button = palette.color(QPalette::Button);
    // The frames of fields and lists, which the focus frame covers, are
    // drawn in a shade darker than the window; button faces as a gradient
    // around the button colour, a default button's lighter, with a lighter
    // line still along the top and left inside its outline.
    return {window, window.darker(140), button, button.lighter(180), button.darker(125),
            palette.color(QPalette::Base)};
}

// In the highlight's hue, from its own lightness outwards, the nearest colour
// that stands out from all of `touched`; where none does, the one that comes
// closest. `reached` is the least contrast it has.
QColor searchMark(const QColor &highlight, const std::vector<QColor> &touched, double &reached)
{
    const QColor hue = highlight.toHsl();
    QColor best = hue.toRgb();
    reached = 0;
    for (int step = 0; step <= 255; ++step) {
        for (int l : {hue.lightness() - step, hue.lightness() + step}) {
            if (l < 0 || l > 255)
                continue;
            const QColor c = QColor::fromHsl(hue.hslHue(), hue.hslSaturation(), l).toRgb();
            double contrast = 21.0;
            for (const QColor &t : touched)
                contrast = std::min(contrast, contrastRatio(c, t));
            if (contrast >= WantedContrast) {
                reached = contrast;
                return c;
            }
            if (contrast > reached) {
                reached = contrast;
                best = c;
            }
        }
    }
    return best;
}

FocusMark searchFocusMark(const std::vector<QColor> &faces, const QColor &around, const QColor &highlight)
{
    double reached = 0;
    // One colour for every control of the skin, where it also stands out
    // from the colour around this one.
    std::vector<QColor> all = faces;
    all.push_back(around);
    if (const QColor c = searchMark(highlight, all, reached); reached >= WantedContrast)
        return {c, c};
    // Two lines: the outer one on what is around, the inner one on the face.
    const QColor outer = searchMark(highlight, {around}, reached);
    std::vector<QColor> inside = faces;
    inside.push_back(outer);
    return {outer, searchMark(highlight, inside, reached)};
}

// The colour a focus rectangle inside a control lies on: an item's own
// background where the view names it, else the control's.
QColor colourBeneath(const QStyleOption *option, const QWidget *widget)
{
    if (auto *rect = qstyleoption_cast<const QStyleOptionFocusRect *>(option); rect && rect->backgroundColor.isValid())
        return rect->backgroundColor;
    return widget ? backgroundBehind(widget) : option->palette.color(QPalette::Window);
}

class FocusStyle : public QProxyStyle {
public:
    FocusStyle() { setObjectName(QStringLiteral("RendalFocusStyle")); }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        switch (element) {
        case PE_FrameFocusRect:
            // A group box that takes the focus itself frames itself; a frame
            // around its title would cross the title.
            if (auto *box = qobject_cast<const QGroupBox *>(widget); box && !box->isCheckable())
                return;
            drawFocusFrame(painter, option->rect, focusMark(option->palette, colourBeneath(option, widget)));
            return;
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            drawBoxOutline(element == PE_IndicatorRadioButton, option, painter);
            return;
        case PE_FrameLineEdit:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            if (focused(option))
                drawFocusFrame(painter, option->rect, focusMark(option->palette, colourAround(widget, option)));
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (!button || !focused(option)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            if (element == CE_ShapedFrame && focused(option) && qobject_cast<const QAbstractScrollArea *>(widget))
                drawFocusFrame(painter, option->rect, focusMark(option->palette, colourAround(widget, option)));
            return;
        }
        // The style's own focus mark on a button is the outline it also gives
        // the default button, and on a check box a faint tint: drawn without
        // it, the frame below is the one mark of the focus.
        QStyleOptionButton unfocused = *button;
        unfocused.state &= ~State_HasFocus;
        QProxyStyle::drawControl(element, &unfocused, painter, widget);
        switch (element) {
        case CE_PushButton:
            // Inside the button, on its face.
            drawFocusFrame(painter, option->rect.adjusted(2, 2, -2, -2),
                           focusMark(option->palette, option->palette.color(QPalette::Button)));
            break;
        case CE_CheckBox:
        case CE_RadioButton: {
            // Around box and caption, on what lies behind them: the window or
            // a panel's colour.
            const FocusMark mark = focusMark(option->palette, colourBeneath(option, widget));
            const bool radio = element == CE_RadioButton;
            const QRect box = subElementRect(radio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, option, widget);
            // Around box and caption; a box without caption, which has no
            // room around it, is framed inside its outline.
            if (button->text.isEmpty()) {
                drawFocusFrame(painter, box.adjusted(1, 1, -1, -1), mark);
            } else {
                const QRect caption =
                    subElementRect(radio ? SE_RadioButtonFocusRect : SE_CheckBoxFocusRect, option, widget);
                drawFocusFrame(painter, caption.united(box).adjusted(-3, -3, 3, 3) & option->rect, mark);
            }
            break;
        }
        default:
            break;
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (!focused(option))
            return;
        switch (control) {
        case CC_ComboBox:
        case CC_SpinBox:
        case CC_Slider:
        case CC_ToolButton:
            drawFocusFrame(painter, option->rect, focusMark(option->palette, colourAround(widget, option)));
            break;
        default:
            break;
        }
    }

private:
    // Drawn over the style's own outline, in the same place: a square one
    // pixel wide at the box's edge, a circle just inside the indicator.
    static void drawBoxOutline(bool radio, const QStyleOption *option, QPainter *painter)
    {
        painter->save();
        painter->setBrush(Qt::NoBrush);
        const QColor outline = boxOutlineColour(option->palette);
        painter->setPen(QPen(outline, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const QRect r = option->rect;
        if (radio) {
            // A little wider than a pixel, so that the smoothed circle keeps
            // its contrast where it runs between pixels.
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(outline, 1.5));
            const int side = std::min(r.width(), r.height());
            QRectF circle(0, 0, side, side);
            circle.moveCenter(QRectF(r).center());
            painter->drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
        } else {
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

QColor searchBoxOutline(const QColor &window)
{
    // Grey towards the ink that reads on the window: dark on a light one, light on a dark one.
    const QColor ink = textOn(window);
    for (int percent = 0; percent <= 100; percent += 2) {
        const QColor c = mixed(window, ink, percent / 100.0);
        if (contrastRatio(c, window) >= WantedContrast)
            return c;
    }
    return ink;
}

} // namespace

FocusMark focusMark(const QPalette &palette, const QColor &around)
{
    const QColor window = palette.color(QPalette::Window), button = palette.color(QPalette::Button),
                 field = palette.color(QPalette::Base), highlight = palette.color(QPalette::Highlight);
    return remembered<FocusMark>({window.rgba(), button.rgba(), field.rgba(), highlight.rgba(), around.rgba()},
                                 [&] { return searchFocusMark(facesOf(palette), around, highlight); });
}

FocusMark focusMark(const QWidget *widget)
{
    const QWidget *parent = widget->isWindow() ? nullptr : widget->parentWidget();
    return focusMark(widget->palette(), parent ? backgroundBehind(parent) : widget->palette().color(QPalette::Window));
}

QColor boxOutlineColour(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    return remembered<QColor>({window.rgba()}, [&] { return searchBoxOutline(window); });
}

void installFocusStyle()
{
    if (!qApp || qApp->property("rendalFocusStyle").toBool())
        return;
    qApp->setProperty("rendalFocusStyle", true);
    QApplication::setStyle(new FocusStyle);
}

} // namespace rendal
