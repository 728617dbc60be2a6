#pragma once
// What every dialog of the program shares: the application context, its
// caption and form name, and closing by hiding (what was entered stays).
#include <QDialog>
#include <QSize>
#include <QString>

namespace rendal {

struct AppContext;

class FormBase : public QDialog {
public:
    FormBase(AppContext &ctx, const char *formName, const QString &caption);

    AppContext &ctx;

    // ShowModal: shows the window modally through Prompt, so that tests can script it.
    int showModalForm();

protected:
    void showEvent(QShowEvent *event) override;
};

// A laptop with a task bar offers this to a window: every window's preferred
// size fits here, and so do the window manager's title bar and borders.
inline constexpr QSize LaptopWorkArea{1280, 720};
// What a window manager's title bar and borders may take of that area.
inline constexpr QSize WindowFrameAllowance{16, 40};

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
