/*
 * Both setters store their value and request a repaint, so paintEvent alone chooses between
 * picture and caption. Mouse and keyboard input end in onClick, which may be unset and is tested
 * before each call.
 */
#include "capture/PictureBox.h"

#include "platform/ui/FocusStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace rendal {

PictureBox::PictureBox(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PictureBox::setPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

void PictureBox::setEmptyCaption(const QString &caption)
{
    emptyCaption_ = caption;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(1, 1, -1, -1);
    if (picture_.isNull()) {
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, emptyCaption_);
    } else {
        // Small pictures are enlarged too: 100 x 50 in an area of 200 x 200 becomes 200 x 100,
        // starting 50 pixels below its top.
        const QSize s = picture_.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.x() + (area.width() - s.width()) / 2, area.y() + (area.height() - s.height()) / 2,
                           s.width(), s.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture_);
    }
    if (hasFocus())
        drawFocusFrame(&painter, rect(), focusMark(this));
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The release arrives here even when the pointer has left the box, so dragging out cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    // Without a handler these keys fall through to QFrame like any other.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onClick) {
        onClick();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace rendal
