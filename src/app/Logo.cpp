/*
 * Builds a fixed-size frameless splash window, with a picture above the version line. showFor
 * draws the picture on first use, then holds its caller in a local event loop until the time runs
 * out.
 */
#include "app/Logo.h"

#include "app/Info.h"
#include "app/Pictures.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace rendal {

TForm2::TForm2(AppContext &ctx)
    : FormBase(ctx, "Form2", QStringLiteral(""))
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(396, 244);
    Image1 = named(new QLabel(this), "Image1");
    Image1->setGeometry(0, 0, 396, 220);
    Label1 = named(new QLabel(this), "Label1");
    Label1->setGeometry(0, 220, 396, 24);
    Label1->setAlignment(Qt::AlignCenter);
}

void TForm2::FormShow()
{
    Label1->setText(versionLine());
}

void TForm2::showFor(int millis)
{
    if (Image1->pixmap().isNull())
        Image1->setPixmap(logoPicture(Image1->size()));
    FormShow();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    repaint();
    QEventLoop wait;
    QTimer::singleShot(millis, &wait, &QEventLoop::quit);
    // Clicks and keys stay queued while timers and paint events still run, so the single-shot
    // timer can end the loop.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    close();
}

} // namespace rendal
