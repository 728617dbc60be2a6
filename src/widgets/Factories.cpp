/*
 * Builds buttons and line edits without a parent, so whatever layout or widget takes them in
 * becomes their owner.
 */
#include "widgets/Factories.h"

#include "widgets/FormBase.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace rendal {

QPushButton *pushButton(const char *name, const QString &caption, const QString &hint)
{
    auto *b = named(new QPushButton(caption), name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // Inside a QDialog a push button is auto-default from the start, which would let Return press
    // it.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *lineEdit(const char *name, const QString &text)
{
    return named(new QLineEdit(text), name);
}

QLineEdit *labelledEdit(QFormLayout *form, const char *name, const QString &caption)
{
    QLineEdit *e = lineEdit(name);
    form->addRow(caption, e);
    return e;
}

} // namespace rendal
