#pragma once
// The solution-trace window: one trace that every recalculation of any of the
// seven structural dialogs appends to.
#include "widgets/FormBase.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace rendal {

class TFAErweitert : public FormBase {
public:
    explicit TFAErweitert(AppContext &ctx);

    QPlainTextEdit *Memo;
    QPushButton *Button1;  // "OK"

    void Button1Click();

    // Appends the lines of one recalculation and puts the cursor into the
    // last line. The window is only ever shown through "Lösungsweg", which
    // keeps the cursor's line and what follows; so while the cursor stands in
    // the last line, the lines before it can never be shown again and are
    // dropped here, which keeps the trace from growing without bound.
    void zeilenAnhaengen(const QStringList &zeilen);
    // Removes every line before the line that holds the cursor.
    void zeilenVorCursorEntfernen();
    QStringList zeilen() const;

protected:
    // Opens at the first line, scrolled to the lines' beginning.
    void showEvent(QShowEvent *event) override;
};

} // namespace rendal
