#include "records/RecordList.h"

#include "platform/ui/Events.h"

#include <QCollator>
#include <QSignalBlocker>
#include <algorithm>

namespace rendal {

RecordList::RecordList(const char *name, bool sorted, QWidget *parent) : QListWidget(parent), sorted_(sorted)
{
    setObjectName(QString::fromUtf8(name));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);  // many entries lay out at once
}

void RecordList::fill(std::vector<records::Entry> entries)
{
    if (sorted_) {
        QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::pair<QCollatorSortKey, size_t>> keys;
        keys.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            keys.emplace_back(collator.sortKey(entries[i].text), i);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
        std::vector<records::Entry> ordered;
        ordered.reserve(entries.size());
        for (const auto &k : keys)
            ordered.push_back(std::move(entries[k.second]));
        entries = std::move(ordered);
    }
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(entries.size()));
    ids_.clear();
    ids_.reserve(entries.size());
    for (auto &e : entries) {
        texts << std::move(e.text);
        ids_.push_back(e.id);
    }
    const QSignalBlocker block(this);
    clear();
    addItems(texts);
    setCurrentRow(-1);
    viewport()->update();
}

bool RecordList::select(qint64 id)
{
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end())
        return false;
    const QSignalBlocker block(this);
    setCurrentRow(static_cast<int>(it - ids_.begin()));
    viewport()->update();
    return true;
}

void RecordList::clearChoice()
{
    const QSignalBlocker block(this);
    setCurrentRow(-1);
    clearSelection();
    viewport()->update();
}

std::optional<qint64> RecordList::selectedId() const
{
    const int row = currentRow();
    if (row < 0 || row >= static_cast<int>(ids_.size()) || !item(row)->isSelected())
        return std::nullopt;
    return ids_[static_cast<size_t>(row)];
}

void RecordList::onUserClick(Prompt &prompt, std::function<void()> handler)
{
    // The program's own changes are made with signals blocked, so every
    // selection seen here is the user's, by mouse or keyboard. A click on the
    // chosen entry changes nothing and is caught by itemClicked.
    connect(this, &QListWidget::itemSelectionChanged, this, [this, &prompt, handler] {
        changedInPress_ = true;
        if (selectedId())
            runHandler(prompt, handler);
    });
    connect(this, &QListWidget::itemClicked, this, [this, &prompt, handler] {
        if (!pressChanged_ && selectedId())
            runHandler(prompt, handler);
    });
}

void RecordList::mousePressEvent(QMouseEvent *event)
{
    changedInPress_ = false;
    QListWidget::mousePressEvent(event);
    pressChanged_ = changedInPress_;
}

} // namespace rendal

namespace rendal {

// Entering the list by Tab marks no entry, so that the first arrow key
// chooses the first entry instead of passing it by.
void RecordList::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    if (!selectedId()) {
        const QSignalBlocker block(this);
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

} // namespace rendal
