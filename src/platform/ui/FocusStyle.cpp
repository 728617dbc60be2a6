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
#include <vector>

namespace rendal {
namespace {

// A little above the least, so that the gradients and rounded corners the
// style draws beneath a mark do not take it below.
constexpr double WantedContrast = MarkContrast + 0.5;

double leastContrast(const QColor &c, std::initializer_list<QColor> around)
{
    double least = 21.0;
    for (const QColor &a : around)
        least = std::min(least, contrastRatio(c, a));
    return least;
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// The colour searches below are run for every box and focused control that is
// painted, on the colours of a skin that changes seldom: the last answer for
// the same colours is the answer.
template <typename Search>
QColor remembered(std::vector<QRgb> key, Search &&search)
{
    static std::vector<QRgb> lastKey;
    static QColor last;
    if (key != lastKey) {
        last = search();
        lastKey = std::move(key);
    }
    return last;
}

bool keyboardFocus(const QStyleOption *option)
{
    const QStyle::State needed = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange | QStyle::State_Enabled;
    return (option->state & needed) == needed;
}

} // namespace

void drawFocusFrame(QPainter *painter, const QRect &r, const QColor &colour)
{
    constexpr int t = 2;
    if (r.width() <= 2 * t || r.height() <= 2 * t)
        return;
    painter->fillRect(QRect(r.left(), r.top(), r.width(), t), colour);
    painter->fillRect(QRect(r.left(), r.bottom() - t + 1, r.width(), t), colour);
    painter->fillRect(QRect(r.left(), r.top() + t, t, r.height() - 2 * t), colour);
    painter->fillRect(QRect(r.right() - t + 1, r.top() + t, t, r.height() - 2 * t), colour);
}

namespace {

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
            drawFocusFrame(painter, option->rect, focusMarkColour(option->palette));
            return;
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            drawBoxOutline(element == PE_IndicatorRadioButton, option, painter);
            return;
        case PE_FrameLineEdit:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            if (keyboardFocus(option))
                drawFocusFrame(painter, option->rect, focusMarkColour(option->palette));
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (!button || !keyboardFocus(option)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            if (element == CE_ShapedFrame && keyboardFocus(option) && qobject_cast<const QAbstractScrollArea *>(widget))
                drawFocusFrame(painter, option->rect, focusMarkColour(option->palette));
            return;
        }
        // The style's own focus mark on a button is the outline it also gives
        // the default button, and on a check box a faint tint: drawn without
        // it, the frame below is the one mark of the focus.
        QStyleOptionButton unfocused = *button;
        unfocused.state &= ~State_HasFocus;
        QProxyStyle::drawControl(element, &unfocused, painter, widget);
        const QColor mark = focusMarkColour(option->palette);
        switch (element) {
        case CE_PushButton:
            drawFocusFrame(painter, option->rect.adjusted(2, 2, -2, -2), mark);
            break;
        case CE_CheckBox:
        case CE_RadioButton: {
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
        if (!keyboardFocus(option))
            return;
        switch (control) {
        case CC_ComboBox:
        case CC_SpinBox:
        case CC_Slider:
        case CC_ToolButton:
            drawFocusFrame(painter, option->rect, focusMarkColour(option->palette));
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

QColor searchFocusMark(const QColor &window, const QColor &button, const QColor &field, const QColor &highlight)
{
    // The frames of fields and lists, which the focus frame covers, are
    // drawn in a shade darker than the window.
    const QColor frame = window.darker(140);
    // Button faces are drawn as a gradient around the button colour, a
    // default button's lighter.
    const QColor faceLight = button.lighter(150), faceDark = button.darker(125);
    const QColor hue = highlight.toHsl();
    // From the highlight's own lightness outwards, the nearest that stands out
    // from all of them; where none does, the one that comes closest.
    QColor best = hue;
    double bestContrast = 0;
    for (int step = 0; step <= 255; ++step) {
        for (int l : {hue.lightness() - step, hue.lightness() + step}) {
            if (l < 0 || l > 255)
                continue;
            const QColor c = QColor::fromHsl(hue.hslHue(), hue.hslSaturation(), l).toRgb();
            const double contrast = leastContrast(c, {window, button, faceLight, faceDark, field, frame});
            if (contrast >= WantedContrast)
                return c;
            if (contrast > bestContrast) {
                bestContrast = contrast;
                best = c;
            }
        }
    }
    return best;
}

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

QColor focusMarkColour(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window), button = palette.color(QPalette::Button),
                 field = palette.color(QPalette::Base), highlight = palette.color(QPalette::Highlight);
    return remembered({window.rgba(), button.rgba(), field.rgba(), highlight.rgba()},
                      [&] { return searchFocusMark(window, button, field, highlight); });
}

QColor boxOutlineColour(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    return remembered({window.rgba()}, [&] { return searchBoxOutline(window); });
}

void installFocusStyle()
{
    if (!qApp || qApp->property("rendalFocusStyle").toBool())
        return;
    qApp->setProperty("rendalFocusStyle", true);
    QApplication::setStyle(new FocusStyle);
}

} // namespace rendal
