/*
 * Builds the dialogs' bold captions and white title panel; both get their font from setBold.
 */
#include "widgets/Header.h"

#include "platform/ui/Events.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace rendal {

void setBold(QWidget *widget, double scale)
{
    QFont f = widget->font();
    f.setBold(true);
    // Scales the font the widget has now, so repeated calls multiply: 10 pt at 1.25 becomes 12.5
    // pt, then 15.625 pt.
    if (scale != 1.0)
        f.setPointSizeF(f.pointSizeF() * scale);
    widget->setFont(f);
}

QLabel *boldCaption(const QString &text, double scale)
{
    auto *label = new QLabel(text);
    setBold(label, scale);
    return label;
}

QWidget *headerPanel(QLabel *title)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("HeaderPanel"));
    auto *row = new QHBoxLayout(panel);
    auto *picture = new QLabel;
    picture->setPixmap(panel->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    setBold(title, 1.25);
    row->addWidget(picture);
    // The layout makes the panel the title's parent, so the title is deleted with it.
    row->addWidget(title, 1);
    setBackground(panel, vcl::clWhite);  // the title reads black on it in every skin
    return panel;
}

} // namespace rendal
