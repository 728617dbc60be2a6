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
    const auto before = [&](const FolderEntry &a, const FolderEntry &b) {
        // Folders have no size of their own: by size they stay by name.
        if (by == EntryOrder::Size && !a.folder && a.size != b.size)
            return a.size < b.size;
        if (by == EntryOrder::Date && a.modified != b.modified)
            return a.modified < b.modified;
        return byName.compare(a.name, b.name) < 0;
    };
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
    lookLater(path, LookFor::Entries, this, [this, number, path, answer](const FolderListing &found) {
        if (!counts(number))
            return;
        const QString clean = QDir::cleanPath(path);
        if (found.listed && found.error == 0) {
            folder_ = clean;
            entries_ = found.entries;
        } else if (clean == folder_) {
            entries_.clear();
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

void FolderLoading::make(const QString &name, std::function<void(const PlaceLook &)> answer)
{
    const int number = ask();
    // Nothing shown yet: no folder to make it in.
    const QString path = folder_.isEmpty() ? QString() : QDir::cleanPath(folder_ + '/' + name);
    makeFolderLater(path, this, [this, number, answer](const PlaceLook &made) {
        if (counts(number))
            answer(made);
    }, wait_);
}

} // namespace rendal
