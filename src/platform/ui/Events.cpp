#include "platform/ui/Events.h"

#include "platform/Formats.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <cmath>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

namespace rendal {
namespace {

// Switching to another program or window, or opening a list or menu, takes the
// focus only for a while: the field is not left, so its exit and enter handlers
// wait for the user's real move.
bool byActivationOrPopup(const QFocusEvent *event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject *parent, Prompt &prompt, QEvent::Type type, std::function<void()> handler)
        : QObject(parent), prompt_(prompt), type_(type), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_ && !byActivationOrPopup(static_cast<QFocusEvent *>(event)))
            runHandler(prompt_, handler_);
        return false;
    }

private:
    Prompt &prompt_;
    QEvent::Type type_;
    std::function<void()> handler_;
};

// Keys that keep their meaning in a numeric field: moving between fields, the
// dialog's default and cancel, deleting and moving the cursor. Their key texts
// ("\t", "\r", "\x1b", "\x7f") are control characters, never input.
bool isNavigationOrEditingKey(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Escape: case Qt::Key_Delete: case Qt::Key_Backspace: case Qt::Key_Insert:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        return true;
    default:
        break;
    }
    // Copy, cut, paste, select all, undo and the like come with Ctrl (or Alt for mnemonics).
    return key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

class NumericKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (isNavigationOrEditingKey(key))
            return false;
        // Only printable characters other than digits, comma and point are refused.
        for (QChar c : key->text())
            if (c.isPrint() && !(c.isDigit() || c == ',' || c == '.'))
                return true;
        return false;
    }
};

} // namespace

bool runHandler(Prompt &prompt, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const RendalError &e) {
        prompt.errorBox(e.text);
    } catch (const std::exception &e) {
        // The library's own text is English and says nothing to the user; it goes to the log.
        qWarning("Fehler in einer Aktion: %s", e.what());
        prompt.errorBox(QStringLiteral("Ein unerwarteter Fehler ist aufgetreten. Die Aktion wurde abgebrochen."));
    } catch (...) {
        prompt.errorBox(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

void onExit(QWidget *widget, Prompt &prompt, std::function<void()> handler)
{
    widget->installEventFilter(new FocusWatcher(widget, prompt, QEvent::FocusOut, std::move(handler)));
}

void onEnter(QWidget *widget, Prompt &prompt, std::function<void()> handler)
{
    widget->installEventFilter(new FocusWatcher(widget, prompt, QEvent::FocusIn, std::move(handler)));
}

void makeNumeric(QLineEdit *edit)
{
    edit->installEventFilter(new NumericKeyFilter(edit));
}

QColor vclColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

namespace {

const char *const ReadableProperty = "rendalReadableColours";
// The colours (VCL BGR numbers) a window gave a control's background and a
// panel, kept so that they can be set again.
const char *const BackgroundProperty = "rendalBackground";
const char *const PanelColourProperty = "rendalPanelColour";
const char *const TextForBackgroundProperty = "rendalTextForBackground";

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

bool takesText(const QWidget *w)
{
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    return qobject_cast<const QLineEdit *>(w) || w->inherits("QAbstractSpinBox") || w->inherits("QTextEdit")
           || w->inherits("QPlainTextEdit");
}

void applyTextColour(QWidget *widget)
{
    const QVariant bgr = widget->property(TextColourProperty);
    if (!bgr.isValid())
        return;
    const QColor colour = readableColour(vclColor(bgr.toInt()), backgroundBehind(widget),
                                         QGuiApplication::palette().color(QPalette::WindowText));
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    // A check box's or radio button's colour is its caption's: its tick is
    // drawn in the text colour on its box's own colour, and in the caption's
    // colour it could vanish on that box (dark green on a dark skin's box).
    if (!qobject_cast<QCheckBox *>(widget) && !qobject_cast<QRadioButton *>(widget))
        p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

// Captions on a painted panel: a style sheet stops a parent's colours from
// reaching its children, so each caption gets the colour that reads on the panel.
void captionsReadableOn(QWidget *panel)
{
    const QList<QWidget *> inside = panel->findChildren<QWidget *>();
    for (QWidget *w : inside) {
        if (takesText(w))
            continue;
        if (w->property(TextColourProperty).isValid()) {
            applyTextColour(w);
            continue;
        }
        if (!qobject_cast<QLabel *>(w) && !qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w))
            continue;
        const QColor text = textOn(backgroundBehind(w));
        QPalette p = w->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
                p.setColor(group, role, text);
        w->setPalette(p);
    }
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textOn(const QColor &background)
{
    return contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                        : QColor(Qt::white);
}

QColor backgroundBehind(const QWidget *widget)
{
    // A colour a window set itself, else the skin's (read from the application,
    // which a widget's own palette follows only later when the skin changes).
    if (takesText(widget)) {
        const QPalette &p = widget->palette();
        return p.isBrushSet(QPalette::Active, QPalette::Base) ? p.color(QPalette::Base)
                                                              : QGuiApplication::palette().color(QPalette::Base);
    }
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QPalette &p = w->palette();
        if (w->autoFillBackground() && p.isBrushSet(QPalette::Active, w->backgroundRole()))
            return p.color(w->backgroundRole());
    }
    const QWidget *window = widget->window();
    const QPalette &p = window->palette();
    return p.isBrushSet(QPalette::Active, window->backgroundRole()) ? p.color(window->backgroundRole())
                                                                     : QGuiApplication::palette().color(QPalette::Window);
}

QColor readableColour(const QColor &wanted, const QColor &background, const QColor &skinText)
{
    if (!readableColours() || contrastRatio(wanted, background) >= ReadableContrast)
        return wanted;
    const QColor hsl = wanted.toHsl();
    if (hsl.hslSaturation() == 0 && contrastRatio(skinText, background) >= ReadableContrast)
        return skinText;
    // Towards white on a dark background, towards black on a light one, hue kept.
    const bool lighter = luminance(background) < 0.18;
    QColor c = hsl;
    for (int l = hsl.lightness(); l >= 0 && l <= 255; l += lighter ? 3 : -3) {
        c.setHsl(hsl.hslHue(), hsl.hslSaturation(), l);
        if (contrastRatio(c, background) >= ReadableContrast)
            return c.toRgb();
    }
    return textOn(background);
}

void setReadableColours(bool on)
{
    if (!qApp)
        return;
    qApp->setProperty(ReadableProperty, on);
    setColoursAgain();
}

void setColoursAgain()
{
    if (!qApp)
        return;
    const QWidgetList all = QApplication::allWidgets();
    // Backgrounds first: the text colours are chosen against them.
    for (QWidget *w : all) {
        if (const QVariant bgr = w->property(BackgroundProperty); bgr.isValid())
            setBackground(w, bgr.toInt());
        else if (const QVariant panel = w->property(PanelColourProperty); panel.isValid())
            setPanelColour(w, panel.toInt());
    }
    for (QWidget *w : all)
        applyTextColour(w);
}

void clearColours(QWidget *widget)
{
    for (const char *set : {BackgroundProperty, PanelColourProperty, TextForBackgroundProperty, TextColourProperty})
        widget->setProperty(set, QVariant());
    widget->setPalette(QPalette());
}

SavedColours saveColours(const QWidget *widget)
{
    return {widget->palette(), widget->testAttribute(Qt::WA_SetPalette), widget->autoFillBackground(),
            widget->property(BackgroundProperty), widget->property(TextForBackgroundProperty)};
}

void restoreColours(QWidget *widget, const SavedColours &saved)
{
    widget->setProperty(BackgroundProperty, saved.background);
    widget->setProperty(TextForBackgroundProperty, saved.textForBackground);
    widget->setPalette(saved.ownPalette ? saved.palette : QPalette());
    widget->setAutoFillBackground(saved.autoFill);
    if (saved.background.isValid())
        setBackground(widget, saved.background.toInt());
    else
        applyTextColour(widget);
}

bool readableColours()
{
    return qApp && qApp->property(ReadableProperty).toBool();
}

void refreshTextColour(QWidget *widget)
{
    applyTextColour(widget);
}

void setBackground(QWidget *widget, int bgr)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, vclColor(bgr));
    p.setColor(QPalette::Button, vclColor(bgr));
    p.setColor(QPalette::Window, vclColor(bgr));
    // Text the window has not coloured itself stays readable on the set colour in
    // every skin (a dark skin's light text would vanish on light green).
    const char *const chosenHere = TextForBackgroundProperty;
    const bool ownText = p.isBrushSet(QPalette::Active, QPalette::Text) && !widget->property(chosenHere).toBool();
    if (!ownText && !widget->property(TextColourProperty).isValid()) {
        widget->setProperty(chosenHere, true);
        const QColor text = textOn(vclColor(bgr));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                p.setColor(group, role, text);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, Qt::gray);
    }
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
    widget->setProperty(BackgroundProperty, bgr);
    applyTextColour(widget);
    captionsReadableOn(widget);
}

void setPanelColour(QWidget *panel, int bgr)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, vclColor(bgr));
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
    panel->setProperty(PanelColourProperty, bgr);
    captionsReadableOn(panel);
}

void setTextColor(QWidget *widget, int bgr)
{
    widget->setProperty(TextColourProperty, bgr);
    applyTextColour(widget);
}

} // namespace rendal
