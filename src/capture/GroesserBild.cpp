/*
 * Shows one picture in a tool window without a close box, where a click on the picture and Escape
 * both end in groesserClick, which closes it.
 */
#include "capture/GroesserBild.h"

#include "context/AppContext.h"
#include "capture/PictureBox.h"
#include "platform/ui/Events.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace rendal {

TGroesserForm::TGroesserForm(AppContext &ctx)
    : FormBase(ctx, "GroesserForm", QStringLiteral("Vergrösserung"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    groesser = named(new PictureBox(this), "groesser");
    groesser->setMinimumSize(320, 240);
    groesser->resize(767, 605);
    groesser->setToolTip(QStringLiteral("Klicken um zu schließen...."));
    groesser->setFrameShape(QFrame::NoFrame);
    groesser->onClick = [this] { runHandler(this->ctx.prompt, [this] { groesserClick(); }); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(groesser);
    // 783 by 621 is the picture's 767 by 605 plus the layout's margin of 8 on each side.
    resize(783, 621);
}

void TGroesserForm::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        runHandler(ctx.prompt, [this] { groesserClick(); });
        // A handled key stops here and does not also reach the base class.
        return;
    }
    FormBase::keyPressEvent(event);
}

} // namespace rendal
