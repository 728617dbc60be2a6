#pragma once
// What every dialog of the program shares: the application context, its
// caption and form name, and closing by hiding (what was entered stays).
#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QPushButton;

namespace rendal {

struct AppContext;

class FormBase : public QDialog {
public:
    FormBase(AppContext &ctx, const char *formName, const QString &caption);

    AppContext &ctx;

    // ShowModal: shows the window modally through Prompt, so that tests can script it.
    int showModalForm();

    // The keyboard as in every dialog: Return on a focused button presses that
    // button, Return elsewhere presses only the dialog's closing button (its
    // default button, "OK" or "Fertig"), Escape does what its "Abbrechen" does.
    void keyPressEvent(QKeyEvent *event) override;
    // The button Return presses when no button has the focus (null: none).
    QPushButton *closingButton() const;
    // The button Escape presses: the dialog's "Abbrechen", or the one it
    // names instead (null: Escape closes as the close box does, or does
    // nothing where the window has no close box).
    QPushButton *cancelButton() const;

    // Showing: sized to the screen, placed on the main window (unless the
    // opener placed it), its page at the top, and the focus on the first
    // input (or on the control the dialog names), scrolled into view and
    // marked as after a Tab; no other control keeps a text cursor.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    // The dialog's own work at each showing by the program (its FormShow),
    // once the window is sized and placed. The window system showing it again
    // (restored from the task bar, or while a message of the dialog is up) is
    // no new showing and runs nothing: what the user typed stays.
    virtual void opening() {}
    // The opener puts the window where it belongs (the drawing editor's text popup).
    bool placedByOpener = false;
    // Where the work starts when that is no input (a dialog of buttons only):
    // the control that takes the focus at each opening while it is usable.
    QWidget *openingFocus = nullptr;
    // What Escape presses in a dialog without "Abbrechen" whose only way out is a button.
    QPushButton *escapeButton = nullptr;

private:
    void focusFirstInput();
};

// A control that takes an entry, as opposed to a button that acts or a
// scrolling area; read-only text is no entry either.
bool isInput(const QWidget *w);

// Scrolls every scroll area that holds `widget` until it is in view, so
// that no key acts on a control the user cannot see.
void scrollIntoView(QWidget *widget);

// A laptop with a task bar offers this to a window: every window's preferred
// size fits here, and so do the window manager's title bar and borders.
inline constexpr QSize LaptopWorkArea{1280, 720};
// The smallest screen the windows are made for: every window and its buttons
// lie inside it, scrolling where their content cannot.
inline constexpr QSize SmallWorkArea{1024, 700};
// What a window manager's borders and title bar add around a window's inside
// (left, title bar, right, bottom) before it has framed the window once.
inline constexpr QMargins WindowFrameMargins{8, 32, 8, 8};
// What a window manager's title bar and borders may take of a work area.
inline constexpr QSize WindowFrameAllowance{WindowFrameMargins.left() + WindowFrameMargins.right(),
                                            WindowFrameMargins.top() + WindowFrameMargins.bottom()};

// Where a window goes on a work area: the geometry of its inside for the size
// it wants, never smaller than its minimum, shrunk so that it and its frame
// fit the area, the frame centred on `centre` and moved into the area (where
// the window cannot shrink enough, its title bar's corner stays inside).
QRect placeWindow(QSize wanted, QSize minimum, const QRect &workArea, const QMargins &frame, QPoint centre);

// The size a window asks for before it is first shown: the size it gave
// itself, or its layout's preferred size.
QSize preferredSize(const QWidget *window);
// The least size its layout lets a window take.
QSize leastSize(const QWidget *window);

// Sizes a window to fit the screen it is shown on: at its first showing its
// preferred size, and never larger than the screen's work area less the
// window frame (a dialog with a scroll area then scrolls; OK and Abbrechen
// stay in view). Later showings keep the user's size while it fits.
void fitIntoScreen(QWidget *window);

// Puts the done tick on the main window's tool button sButton1..sButton9.
void setDoneTick(AppContext &ctx, int buttonNumber);

// Places a dialog's centre on the main window's centre (when it is shown).
void centreOnMainWindow(QWidget *dialog, AppContext &ctx);

// Gives a control its object name and returns it, for one-line creation:
//   OKButton = named(new QPushButton("OK", this), "OKButton");
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

} // namespace rendal
