#pragma once
// The section drawing on the left of a structural dialog: the components top
// to bottom with the numbered dimensions (1) to (14) the edits refer to.
#include <QWidget>

namespace rendal {

class Schnittzeichnung : public QWidget {
public:
    explicit Schnittzeichnung(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {250, 560}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace rendal
