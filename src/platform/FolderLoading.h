#pragma once
// The folder a file dialog shows, and the questions that change it. Every
// question runs on the probe's threads (FolderProbe), and its answer comes
// through the event loop, often after the user has moved on: a share that
// answers late must never put back a folder he has left. So each question
// takes the place of every one asked before it, and an answer to one that
// has been replaced is dropped.
#include "platform/FolderProbe.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace rendal {

// What a folder's entries are ordered by.
enum class EntryOrder { Name, Size, Date };

// The entries in the order a desktop's file dialog shows them: folders
// before files whichever way round, each by name as a reader sorts them
// ("Foto 2" before "Foto 10", "Ärger" beside "Arger"), by size in bytes or
// by time of change; what is equal by size or time, by name.
QList<FolderEntry> sortedEntries(QList<FolderEntry> entries, EntryOrder by = EntryOrder::Name,
                                 Qt::SortOrder order = Qt::AscendingOrder);

class FolderLoading : public QObject {
public:
    using Answer = std::function<void(const FolderListing &)>;

    // `wait`: how long a question waits for its answer (FolderProbe's wait).
    explicit FolderLoading(QObject *parent = nullptr, std::chrono::milliseconds wait = AnswerWait);

    // The folder shown, and its entries in no order; empty before the first listing.
    QString folder() const { return folder_; }
    const QList<FolderEntry> &entries() const { return entries_; }

    // Asks for the folder `path` with its entries. Listed, it becomes the
    // folder shown before `answer` hears of it; the folder shown that now
    // gives nothing (a refresh of a share that stopped answering) lists
    // nothing, since its old entries may no longer be there.
    void load(const QString &path, Answer answer);
    // Asks what stands at `path` (a name typed to choose).
    void look(const QString &path, Answer answer);
    // Asks further for the question in hand (the file a name leads to with
    // its ending, the folder it would be saved in): it takes the place of no
    // other question, and is dropped where a new one was asked meanwhile.
    void lookFurther(const QString &path, Answer answer);
    // Makes the folder `name` in the folder shown; `answer` hears what the
    // making found (FolderProbe's makeFolderLater). Where the file system did
    // not answer in time, the folder may still come once it answers: `late`
    // then hears the folder's path and what the making found at last,
    // whatever was asked meanwhile, and a folder made so stands among the
    // entries where the folder shown is still the one it was made in.
    void make(const QString &name, std::function<void(const PlaceLook &)> answer,
              std::function<void(const QString &path, const PlaceLook &)> late = {});

private:
    // The number of a new question; every earlier one's answer comes too late.
    int ask();
    // Whether the answer to question `number` still counts.
    bool counts(int number) const { return number == question_; }

    std::chrono::milliseconds wait_;
    QString folder_;
    QList<FolderEntry> entries_;
    bool listedNow_ = false;  // entries_ are the folder's, not emptied because it stopped answering
    int question_ = 0;
};

} // namespace rendal
