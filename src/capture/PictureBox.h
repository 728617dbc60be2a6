#pragma once
// A picture control: shows its picture scaled to fit with the proportions
// kept, centred, or a caption while it is empty; a click (or Space/Return
// when it has the focus) runs its click handler.
#include <QFrame>
#include <QImage>
#include <functional>

namespace rendal {

class PictureBox : public QFrame {
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return picture_; }
    bool isEmpty() const { return picture_.isNull(); }
    void clear() { setPicture(QImage()); }
    // Shown while the box is empty ("Hier klicken...").
    void setEmptyCaption(const QString &caption);
    QString emptyCaption() const { return emptyCaption_; }

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage picture_;
    QString emptyCaption_;
};

} // namespace rendal
