#pragma once
// The one header design of the dialogs and the one way to make a caption bold.
#include <QString>

class QLabel;
class QWidget;

namespace rendal {

// Makes a control's text bold; scale > 1 also enlarges it.
void setBold(QWidget *widget, double scale = 1.0);

// A caption in bold over or beside a group of controls.
QLabel *boldCaption(const QString &text, double scale = 1.0);

// The header of a dialog: a picture and the title, larger and in bold, on a
// white panel. The title stays a label of its own, which other dialogs rewrite.
QWidget *headerPanel(QLabel *title);

} // namespace rendal
