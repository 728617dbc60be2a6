/*
 * Filters the key presses of the whole application and steps in for one case: a plain Down in the
 * open list of a combo box with no current entry and no highlighted one. listOwner finds the combo
 * box, firstEntry the row to highlight; in every other case the event goes on to Qt untouched.
 */
#include "widgets/ListKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListView>

namespace rendal {
namespace {

// The combo box whose open list `view` is; null for any other view.
QComboBox *listOwner(QObject *view)
{
    auto *itemView = qobject_cast<QAbstractItemView *>(view);
    if (!itemView || !itemView->isVisible())
        return nullptr;
    // The list lies in a popup window that belongs to its combo box.
    for (QObject *p = itemView->parent(); p; p = p->parent())
        if (auto *box = qobject_cast<QComboBox *>(p))
            return box->view() == itemView ? box : nullptr;
    return nullptr;
}

// Skips rows that are disabled, not selectable or hidden: with row 0 disabled and row 1 hidden,
// row 2 is returned. An invalid index means no row can be picked.
QModelIndex firstEntry(const QAbstractItemView *view, const QComboBox *box)
{
    const auto *list = qobject_cast<const QListView *>(view);
    const QAbstractItemModel *model = box->model();
    for (int row = 0; row < model->rowCount(box->rootModelIndex()); ++row) {
        const QModelIndex index = model->index(row, box->modelColumn(), box->rootModelIndex());
        const Qt::ItemFlags flags = model->flags(index);
        if ((flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsSelectable) && !(list && list->isRowHidden(row)))
            return index;
    }
    return {};
}

class ListKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Down on the numeric keypad carries KeypadModifier, so that one is masked out; with
        // Shift, Ctrl or Alt the key stays Qt's.
        if (key->key() != Qt::Key_Down || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QComboBox *box = listOwner(watched);
        if (!box || box->currentIndex() >= 0)
            return false;
        auto *view = static_cast<QAbstractItemView *>(watched);
        // Once the pointer has highlighted an entry, Down goes on from there.
        if (view->selectionModel() && view->selectionModel()->hasSelection())
            return false;
        const QModelIndex first = firstEntry(view, box);
        if (!first.isValid())
            return false;
        // Returning true keeps the key from the list, which would otherwise move on from this
        // entry to the second.
        view->setCurrentIndex(first);
        return true;
    }
};

} // namespace

void installListKeys(QObject *owner)
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(new ListKeys(owner));
}

} // namespace rendal
