#pragma once
// Connecting handlers so that each runs exactly when the windows expect it, and the one place
// where an error that no handler caught is shown.
//
//  - an edit's change handler runs also when the program sets its text  -> onChange
//  - a check box's click handler runs also when the program sets it      -> onClick(QCheckBox)
//  - a combo box's change handler runs only on the user's choice         -> onSelect
//  - a radio button acts when it becomes checked                         -> onChecked
#include "platform/Prompt.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVariant>
#include <exception>
#include <functional>
#include <utility>

namespace rendal {

// Runs a handler; an error ends it and is shown in the default error box.
// Returns false when the handler ended with an error.
bool runHandler(Prompt &prompt, const std::function<void()> &handler);

template <typename F>
auto guarded(Prompt &prompt, F handler)
{
    return [&prompt, handler = std::move(handler)](auto &&...) { runHandler(prompt, handler); };
}

// Button press (OK, Abbrechen, tool buttons, menu-like buttons).
template <typename F>
void onPress(QAbstractButton *button, Prompt &prompt, F handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button, guarded(prompt, std::move(handler)));
}

// Check box click: runs on every change of the state, whoever made it.
template <typename F>
void onClick(QCheckBox *box, Prompt &prompt, F handler)
{
    QObject::connect(box, &QCheckBox::toggled, box, guarded(prompt, std::move(handler)));
}

// Radio button: acts only when it becomes the checked one.
template <typename F>
void onChecked(QRadioButton *radio, Prompt &prompt, F handler)
{
    QObject::connect(radio, &QRadioButton::toggled, radio, [&prompt, handler](bool on) {
        if (on)
            runHandler(prompt, handler);
    });
}

// Edit change: runs on the user's typing and on every text the program sets.
template <typename F>
void onChange(QLineEdit *edit, Prompt &prompt, F handler)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, guarded(prompt, std::move(handler)));
}

// Combo box change: the user's choice only (also the same entry again).
template <typename F>
void onSelect(QComboBox *combo, Prompt &prompt, F handler)
{
    QObject::connect(combo, &QComboBox::activated, combo, guarded(prompt, std::move(handler)));
}

// Leaving a field (switching to another window or opening a list is no leaving).
void onExit(QWidget *widget, Prompt &prompt, std::function<void()> handler);
// Entering a field.
void onEnter(QWidget *widget, Prompt &prompt, std::function<void()> handler);

// Setting a value from code where no handler may run.
inline void setTextSilently(QLineEdit *edit, const QString &text)
{
    QSignalBlocker b(edit);
    edit->setText(text);
}
inline void setCheckedSilently(QAbstractButton *button, bool checked)
{
    QSignalBlocker b(button);
    button->setChecked(checked);
}

// Numeric edits: of the typed characters only digits, comma and point; Tab,
// Return, Escape, Delete, the cursor keys and the editing shortcuts keep their meaning.
void makeNumeric(QLineEdit *edit);

// VCL colour numbers are BGR: 255 red, 32768 green, 12639424 light green.
QColor vclColor(int bgr);
namespace vcl {
constexpr int clRed = 255;
constexpr int clGreen = 32768;
constexpr int clMaroon = 128;
constexpr int clWhite = 16777215;
constexpr int clLightGreen = 12639424;
constexpr int clBlack = 0;
} // namespace vcl

// Paints a widget's background (edits, lists) or a label's text.
void setBackground(QWidget *widget, int bgr);
void setTextColor(QWidget *widget, int bgr);
// A panel's own background colour (VCL BGR number); what it shows keeps its
// own colours, and its captions are drawn readably on it.
void setPanelColour(QWidget *panel, int bgr);

// Readable text: contrast of two colours as the WCAG measures it (1 to 21),
// and the least a text needs against its background in the skins that ask for it.
double contrastRatio(const QColor &a, const QColor &b);
// Black or white, whichever reads better on the colour.
QColor textOn(const QColor &background);
inline constexpr double ReadableContrast = 4.5;
// The colour behind a widget's text: an edit's base, else the nearest painted
// background of it or its parents, else its window's.
QColor backgroundBehind(const QWidget *widget);
// The colour a text set in `wanted` is drawn in on `background`: as set, or,
// where a skin asks for readable colours, lightened or darkened with its hue
// kept (red stays a red, green a green) until it reaches the readable contrast;
// black, the ordinary text colour, becomes the skin's own text colour.
QColor readableColour(const QColor &wanted, const QColor &background, const QColor &skinText);
// Whether the skin asks for readable colours; switching re-colours every text
// that a window has coloured.
void setReadableColours(bool on);
bool readableColours();
// Sets the backgrounds, panel colours and text colours the windows gave their
// controls once more, as the skin in use wants them: a new style sheet gives
// every control back the palette it had when the sheet before first drew it.
void setColoursAgain();
// The control shows the skin's own colours again, and a later skin does not
// bring back the ones the windows had given it.
void clearColours(QWidget *widget);
// A control's colours before a colour that marks it for a while, to be put
// back as they were (a background a window had given it as the skin in use
// then wants it).
struct SavedColours {
    QPalette palette;
    bool ownPalette = false;
    bool autoFill = false;
    QVariant background;
    QVariant textForBackground;
};
SavedColours saveColours(const QWidget *widget);
void restoreColours(QWidget *widget, const SavedColours &saved);
// The property that keeps the colour (VCL BGR number) a handler gave a text.
inline constexpr const char *TextColourProperty = "rendalTextColour";
// Draws a widget's coloured text again as the current skin wants it (after
// its palette was restored from elsewhere).
void refreshTextColour(QWidget *widget);

} // namespace rendal
