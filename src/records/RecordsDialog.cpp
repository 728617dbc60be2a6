/*
 * Passes a dialog's opening on to the FormShow its subclass supplies, stacks a list under its
 * caption and throws the error for a vanished record.
 */
#include "records/RecordsDialog.h"

#include "context/AppContext.h"
#include "widgets/Checklist.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"

#include <QLabel>
#include <QVBoxLayout>

namespace rendal {

void RecordsDialog::opening()
{
    runHandler(ctx.prompt, [this] { FormShow(); });
}

QWidget *captionedList(const QString &caption, QWidget *list, QWidget *below)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption);
    label->setBuddy(list);
    v->addWidget(label);
    // The list takes the spare height. The returned widget has no parent, so the caller must place
    // it.
    v->addWidget(list, 1);
    if (below)
        v->addWidget(below);
    return w;
}

void recordGone(const QString &what)
{
    throw RendalError(QStringLiteral("%1 ist nicht mehr in der Datenbank gespeichert.").arg(what));
}

} // namespace rendal
