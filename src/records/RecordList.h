#pragma once
// A list box of database records: each entry keeps its record's ID, so a
// click, a take-over, a delete or a change acts on the record shown even
// where names repeat.
#include "records/Database.h"

#include <QListWidget>
#include <functional>
#include <optional>
#include <vector>

namespace rendal {

class Prompt;

class RecordList : public QListWidget {
public:
    // A sorted list shows its entries in German alphabetical order, letter
    // case aside; an unsorted one in the order given.
    RecordList(const char *name, bool sorted, QWidget *parent = nullptr);

    // Replaces all entries in one go, without a selection and without running
    // the click handler.
    void fill(std::vector<records::Entry> entries);
    // Selects the entry of that record, without running the click handler;
    // false when it is not listed.
    bool select(qint64 id);
    void clearChoice();

    std::optional<qint64> selectedId() const;
    qint64 idAt(int row) const { return ids_.at(static_cast<size_t>(row)); }

    // The click handler: the user's choice by mouse or keyboard, also a click
    // on the entry already chosen.
    void onUserClick(Prompt &prompt, std::function<void()> handler);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool sorted_;
    std::vector<qint64> ids_;
    bool changedInPress_ = false;
    bool pressChanged_ = false;
};

} // namespace rendal
