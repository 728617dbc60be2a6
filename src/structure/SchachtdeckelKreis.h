#pragma once
// The input frame of one tank component (cover, neck, cone, slab, attachment
// ring, body): up to three values with caption and unit. The dialog decides
// which captions it shows and whether the third value is visible.
#include "structure/Geometry.h"

#include <QFrame>

class QLabel;
class QLineEdit;

namespace rendal {

class TDeckelKreis : public QFrame {
public:
    explicit TDeckelKreis(QWidget *parent = nullptr);

    // In the order the frame shows them.
    QLabel *Label1;  // caption of the first value
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLabel *Label2;  // "meter"
    QLabel *Label3;  // caption of the second value
    QLabel *Label4;  // "meter"
    QLineEdit *Edit3;
    QLabel *Label5;  // caption of the third value
    QLabel *Label6;  // "meter"

    // Label5, Edit3 and Label6 together.
    void setThirdValueVisible(bool visible);
    bool thirdValueVisible() const;

    // The three texts as typed.
    ComponentInput input() const;
    QLineEdit *edit(int number) const;  // 1..3
};

} // namespace rendal
