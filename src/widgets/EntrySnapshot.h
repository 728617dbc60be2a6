#pragma once
// What a dialog's controls hold at one moment, to be put back later: the
// text of edits and labels, the choice of lists, the tick of check boxes,
// and whether each is shown, enabled and how it is coloured.
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace rendal {

class EntrySnapshot {
public:
    EntrySnapshot() = default;
    explicit EntrySnapshot(const std::vector<QWidget *> &controls);
    // Puts every control back without running any of its handlers.
    void restore() const;
    // Whether some control holds another entry than was taken: another
    // choice, tick or text, where `sameText` (when given) tells two texts
    // that say the same apart from two that differ.
    bool changed(const std::function<bool(const QString &, const QString &)> &sameText = {}) const;

private:
    // What a control holds: an edit's or a label's text, a list's choice, a box's tick.
    struct Entry {
        QString text;
        int index = -1;
        bool checked = false;
    };
    static Entry entryOf(const QWidget *control);
    struct State {
        QPointer<QWidget> widget;
        Entry entry;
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
