/*
 * Asks a yes/no question modally and leaves the answer in the shared sizing values as 1 or 0.
 * Callers go through ask(), which clears the old answer, shows the window and reads back what a
 * button stored. While ask() is running, Escape and window closing are blocked, so control returns
 * through one of the two buttons.
 */
#include "calc/Warnanlagevorhanden.h"

#include "context/AppContext.h"
#include "widgets/Checklist.h"
#include "platform/ui/Events.h"
#include "state/SizingValues.h"
#include "widgets/Header.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {

TWarnanlageVorhandenForm::TWarnanlageVorhandenForm(AppContext &c)
    : FormBase(c, "WarnanlageVorhandenForm", QStringLiteral("Überhöhung nicht ausreichend!!"))
{
    // With CustomizeWindowHint only the hints named here apply, so the title bar is requested
    // without a close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *header = new QLabel(QStringLiteral("Überhöhung nicht Ausreichend - Warnanlage vorhanden ?"));
    header->setAlignment(Qt::AlignCenter);
    header->setMinimumHeight(48);
    header->setContentsMargins(16, 0, 16, 0);
    setBold(header, 1.15);
    setBackground(header, vcl::clMaroon);
    setTextColor(header, vcl::clWhite);
    OKButton = named(new QPushButton(QStringLiteral("Warnanlage vorhanden")), "OKButton");
    AbbrechenButton = named(new QPushButton(QStringLiteral("keine Warnanlage vorhanden")), "AbbrechenButton");
    for (QPushButton *b : {OKButton, AbbrechenButton})
        b->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(AbbrechenButton);
    layout->addLayout(buttons);
    onPress(OKButton, ctx.prompt, [this] { OKButtonClick(); });
    onPress(AbbrechenButton, ctx.prompt, [this] { AbbrechenButtonClick(); });
}

void TWarnanlageVorhandenForm::OKButtonClick()
{
    // The answer is stored before done() ends the modal call, because ask() reads it right
    // afterwards.
    ctx.shared.sizing.warningDevice = 1;
    done(Accepted);
}

void TWarnanlageVorhandenForm::AbbrechenButtonClick()
{
    ctx.shared.sizing.warningDevice = 0;
    done(Rejected);
}

bool TWarnanlageVorhandenForm::ask()
{
    // Starts from "no device", so a 1 from an earlier check cannot count as this answer.
    ctx.shared.sizing.warningDevice = 0;
    // Set only around the modal call: closeEvent refuses to close while it is true and behaves
    // normally otherwise.
    asking_ = true;
    showModalForm();
    asking_ = false;
    return ctx.shared.sizing.warningDevice == 1;
}

void TWarnanlageVorhandenForm::keyPressEvent(QKeyEvent *event)
{
    // Escape would close the question without an answer.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event ends its handling here; passed on to the base, the key could still
        // close the dialog.
        event->accept();
        return;
    }
    FormBase::keyPressEvent(event);
}

void TWarnanlageVorhandenForm::closeEvent(QCloseEvent *event)
{
    // Closing the window (Alt+F4) would leave the question without an answer.
    if (asking_)
        event->ignore();
    else
        FormBase::closeEvent(event);
}

void TWarnanlageVorhandenForm::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
}

} // namespace rendal
