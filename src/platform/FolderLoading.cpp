/*
 * Sorts folder listings and keeps the state behind a file dialog: the folder shown, its entries
 * and the number of the current question. load, look and make draw a new number through ask, while
 * lookFurther borrows the current one; an answer is passed on if its number is still current. Only
 * load changes which folder is shown, but the late answer to make, which no number holds back, may
 * add an entry to it.
 */
#include "platform/FolderLoading.h"

#include <QCollator>
#include <QDir>
#include <QLocale>

#include <algorithm>

namespace rendal {

QList<FolderEntry> sortedEntries(QList<FolderEntry> entries, EntryOrder by, Qt::SortOrder order)
{
    QCollator byName{QLocale(QLocale::German, QLocale::Germany)};
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    byName.setNumericMode(true);
    // Called only for two entries of one kind, so a.folder speaks for both.
    const auto before = [&](const FolderEntry &a, const FolderEntry &b) {
        // Folders have no size of their own: by size they stay by name.
        if (by == EntryOrder::Size && !a.folder && a.size != b.size)
            return a.size < b.size;
        if (by == EntryOrder::Date && a.modified != b.modified)
            return a.modified < b.modified;
        return byName.compare(a.name, b.name) < 0;
    };
    // Descending swaps the arguments instead of negating the result, so equal entries still
    // compare as false both ways, as stable_sort requires. Ties by size or date then run backwards
    // by name too.
    std::stable_sort(entries.begin(), entries.end(), [&](const FolderEntry &a, const FolderEntry &b) {
        if (a.folder != b.folder)
            return a.folder;
        return order == Qt::AscendingOrder ? before(a, b) : before(b, a);
    });
    return entries;
}

FolderLoading::FolderLoading(QObject *parent, std::chrono::milliseconds wait) : QObject(parent), wait_(wait) {}

int FolderLoading::ask()
{
    return ++question_;
}

void FolderLoading::load(const QString &path, Answer answer)
{
    const int number = ask();
    // With `this` as receiver, the wait for the answer ends with this object, and the captured
    // pointer is not used after it.
    lookLater(path, LookFor::Entries, this, [this, number, path, answer](const FolderListing &found) {
        if (!counts(number))
            return;
        const QString clean = QDir::cleanPath(path);
        // A listing broken off by a read error counts as failed, and its partial entries are not
        // taken.
        if (found.listed && found.error == 0) {
            folder_ = clean;
            entries_ = found.entries;
            listedNow_ = true;
        } else if (clean == folder_) {
            entries_.clear();
            listedNow_ = false;
        }
        answer(found);
    }, wait_);
}

void FolderLoading::look(const QString &path, Answer answer)
{
    ask();
    lookFurther(path, std::move(answer));
}

void FolderLoading::lookFurther(const QString &path, Answer answer)
{
    const int number = question_;
    lookLater(path, LookFor::Place, this, [this, number, answer](const FolderListing &found) {
        if (counts(number))
            answer(found);
    }, wait_);
}

void FolderLoading::make(const QString &name, std::function<void(const PlaceLook &)> answer,
                         std::function<void(const QString &path, const PlaceLook &)> late)
{
    const int number = ask();
    // Nothing shown yet: no folder to make it in.
    const QString folder = folder_;
    // An empty path is still passed on, and the probe answers it with ENOENT.
    const QString path = folder.isEmpty() ? QString() : QDir::cleanPath(folder + '/' + name);
    makeFolderLater(
        path, this,
        [this, number, answer](const PlaceLook &made) {
            if (counts(number))
                answer(made);
        },
        wait_,
        [this, name, folder, path, late](const PlaceLook &made) {
            // Listed once, however often it was asked for meanwhile, never
            // where a listing since has it already, and not among entries
            // that a folder which stopped answering no longer lists. A
            // hidden name is no entry of a listing either.
            const bool listed = std::any_of(entries_.begin(), entries_.end(),
                                            [&name](const FolderEntry &e) { return e.name == name; });
            if (made.answered && made.error == 0 && folder_ == folder && listedNow_ && !listed &&
                !name.startsWith('.'))
                entries_ << FolderEntry{name, true, 0, QDateTime::currentDateTime()};
            // Told last, so that entries() already holds a folder added above; a failed making is
            // told as well.
            if (late)
                late(path, made);
        });
}

} // namespace rendal
