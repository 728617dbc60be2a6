#pragma once
// What a dialog's controls hold at one moment, to be put back later: the
// text of edits and labels, the choice of lists, the tick of check boxes,
// and whether each is shown, enabled and how it is coloured.
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <utility>
#include <vector>

namespace rendal {

class EntrySnapshot {
public:
    explicit EntrySnapshot(const std::vector<QWidget *> &controls);
    // Puts every control back without running any of its handlers.
    void restore() const;

private:
    struct State {
        QPointer<QWidget> widget;
        QString text;
        int index = -1;
        bool checked = false;
        bool hidden = false;
        bool disabled = false;
        bool ownPalette = false;
        QPalette palette;
        bool autoFill = false;
        std::vector<std::pair<QByteArray, QVariant>> properties;
    };
    std::vector<State> states_;
};

// The controls of a dialog that take entries or show what was computed from
// them: its edits, lists, check boxes and labels (not those of other windows
// it holds, such as a list's drop-down).
std::vector<QWidget *> entryControls(QWidget *dialog);

} // namespace rendal
