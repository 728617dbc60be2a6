/*
 * Builds a frameless one-line input popup with a single accepting button; the opener positions it,
 * shows it modally and reads the edit afterwards.
 */
#include "capture/ZeichnenUserText.h"

#include "context/AppContext.h"
#include "platform/ui/Events.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace rendal {

TZeichnenUserTextForm::TZeichnenUserTextForm(AppContext &ctx) : FormBase(ctx, "ZeichnenUserTextForm", QString())
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    placedByOpener = true;  // the text tool puts it beside its button
    LabeledEdit1 = named(new QLineEdit, "LabeledEdit1");
    LabeledEdit1->setFixedWidth(224);
    LabeledEdit1->setPlaceholderText(QStringLiteral("Text"));
    Button1 = named(new QPushButton, "Button1");
    Button1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Button1->setToolTip(QStringLiteral("Text übernehmen"));
    // Return in the edit presses the default button, so the text can be confirmed without the
    // mouse.
    Button1->setDefault(true);
    onPress(Button1, ctx.prompt, [this] { Button1Click(); });
    auto *row = new QHBoxLayout(this);
    // Narrow margins keep the frameless window barely larger than its two widgets.
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(LabeledEdit1);
    row->addWidget(Button1);
}

} // namespace rendal
