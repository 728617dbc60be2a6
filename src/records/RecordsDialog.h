#pragma once
// What the client dialog and the catalogue dialog share: a showing that
// refreshes through FormShow, lists under their captions, and the message
// for a list entry whose record has gone meanwhile.
#include "widgets/FormBase.h"

namespace rendal {

class RecordsDialog : public FormBase {
public:
    using FormBase::FormBase;
    virtual void FormShow() = 0;

protected:
    void opening() override;
};

// A list under its caption, optionally with a widget below it.
QWidget *captionedList(const QString &caption, QWidget *list, QWidget *below = nullptr);

// Ends the handler: the chosen entry's record is no longer stored.
[[noreturn]] void recordGone(const QString &what);

} // namespace rendal
