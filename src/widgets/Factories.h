#pragma once
// The small controls every dialog builds, each named for the registry and
// the project file in one line.
#include <QString>

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace rendal {

// A push button that Return in an edit does not press; hint: its tool tip.
QPushButton *pushButton(const char *name, const QString &caption, const QString &hint = QString());

// A line edit with its initial text.
QLineEdit *lineEdit(const char *name, const QString &text = QString());

// A line edit as a row of a form layout, behind its caption.
QLineEdit *labelledEdit(QFormLayout *form, const char *name, const QString &caption);

} // namespace rendal
