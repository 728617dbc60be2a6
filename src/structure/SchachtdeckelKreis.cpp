/*
 * Builds the frame of three captioned edits for one tank component and hands their texts on as
 * typed. The constructor creates the controls and lays them out in rows of caption, edit and unit;
 * after that a dialog can change captions, hide the third row and read the texts through input().
 * No text is converted here, so a wrong number only shows up in computeGeometry.
 */
#include "structure/SchachtdeckelKreis.h"

#include "widgets/FormBase.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace rendal {

namespace {

QLineEdit *valueEdit(QWidget *parent, const char *name)
{
    auto *e = named(new QLineEdit(QStringLiteral("0,000"), parent), name);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(90);
    return e;
}

} // namespace

TDeckelKreis::TDeckelKreis(QWidget *parent) : QFrame(parent)
{
    Label1 = named(new QLabel(QStringLiteral("Durchmesser (1)"), this), "Label1");
    Edit1 = valueEdit(this, "Edit1");
    Edit2 = valueEdit(this, "Edit2");
    Label2 = named(new QLabel(QStringLiteral("meter"), this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("Höhe(2)"), this), "Label3");
    Label4 = named(new QLabel(QStringLiteral("meter"), this), "Label4");
    Edit3 = valueEdit(this, "Edit3");
    Label5 = named(new QLabel(QStringLiteral("Höhe(2)"), this), "Label5");
    Label6 = named(new QLabel(QStringLiteral("meter"), this), "Label6");

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Label4, 1, 2);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(Label6, 2, 2);
    grid->setColumnMinimumWidth(0, 125);
    grid->setColumnStretch(3, 1);
    // Label and edit numbers do not run in step: Label3 belongs to Edit2 and Label5 to Edit3.
    for (QLabel *l : {Label1, Label3, Label5})
        l->setBuddy(l == Label1 ? Edit1 : l == Label3 ? Edit2 : Edit3);
}

void TDeckelKreis::setThirdValueVisible(bool visible)
{
    Label5->setVisible(visible);
    Edit3->setVisible(visible);
    Label6->setVisible(visible);
}

bool TDeckelKreis::thirdValueVisible() const
{
    // Asks for the edit's own hidden flag, because isVisible() would be false for as long as the
    // dialog itself is not shown.
    return !Edit3->isHidden();
}

// A hidden third edit still delivers its text.
ComponentInput TDeckelKreis::input() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text()};
}

// There is no range check: a number other than 1 or 2 gives Edit3.
QLineEdit *TDeckelKreis::edit(int number) const
{
    return number == 1 ? Edit1 : number == 2 ? Edit2 : Edit3;
}

} // namespace rendal
