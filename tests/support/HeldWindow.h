#pragma once
// The window of a held run (platform/HeldRun.h: a transfer's or a document's
// window, or the progress window of an open or a save) as a test sees it:
// found among the windows while it is up; its "Abbrechen" pressed once it
// names the place the run waits on.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace rendal::test {

inline QDialog *heldWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QLabel *>(QStringLiteral("WaitingLabel")))
            return qobject_cast<QDialog *>(w);
    return nullptr;
}

// While it lives, presses "Abbrechen" of the held window once that names the
// place its run waits on; `named` is what it said then.
class CancelOnceNamed {
public:
    CancelOnceNamed()
    {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            QDialog *window = heldWindow();
            auto *waiting = window ? window->findChild<QLabel *>(QStringLiteral("WaitingLabel")) : nullptr;
            if (!waiting || waiting->isHidden() || !named.isEmpty())
                return;
            named = waiting->text();
            window->findChild<QPushButton *>(QStringLiteral("AbbrechenButton"))->click();
        });
        watch_.start(50);
    }
    QString named;

private:
    QTimer watch_;
};

} // namespace rendal::test
