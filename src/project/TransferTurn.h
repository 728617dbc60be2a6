#pragma once
#include "project/ProjectLock.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace rendal {

// The name of an import's lock file in each folder it guards (as a project
// lock's: ".~rendal-einlesen.~sperre"): never a project folder's name, and
// so never another lock's.
inline const QString ImportLockName = QStringLiteral("~rendal-einlesen");

// One transfer at a time: held while it lives, after waiting up to `wait`
// for another program's.
//
// Each folder a turn guards is locked twice, and both are taken wherever
// they can be had: an flock on the folder itself, opened by the path as the
// system follows it (so "…/Ziel/", "…/Ziel", "…/x/../Ziel" and a link to it
// are one folder), and the flock of a lock file in it. The folder's flock
// holds where no lock file can be made (a folder standing under its name, a
// stick whose own folder the user may not write); the lock file holds where a
// file system keeps no flock on a folder (a network share). A turn is busy
// where another holder has either; where neither can be had the transfer
// cannot be kept apart from another one, and it does not start.
//
// - An export guards the stick: the folder that holds the transfer folder,
//   with the lock file ".RendalTransfer.~sperre". Both stay standing while
//   the export window clears and remakes the transfer folder.
// - An import guards the stick it reads, the photo root and the folder it
//   reads project files into, each with the lock file ".~rendal-einlesen.~sperre"
//   (the photo root's and the folder's own, so that every import into the
//   photo root meets the same one, and the next import or the start's sweep
//   takes over and removes one a killed import left).
// A lock file is the project lock's (see ProjectLock.h): another user's
// entry under its name is neither written to nor removed, one that is not a
// lock file leaves the folder's flock alone to keep turns, and in a folder
// where another user may rename (a stick or customer folder of the office's
// group) it stays as its holder lets go. Where two of a turn's lock names
// lead to one file (linked at both), the turn is not had: refusal() names
// both, never another program.
class TransferTurn {
public:
    // An export's turn on the stick of `transferFolder`.
    TransferTurn(const QString &transferFolder, std::chrono::milliseconds wait);
    // An import's turn: the stick of `transferFolder`, the photo root and the
    // target folder. `photoRootHeld` is called once the photo root is held,
    // before the target folder's lock file is made: what it leaves in the
    // photo root may name the target folder for a start that settles what a
    // killed import left there.
    TransferTurn(const QString &transferFolder, const QString &photoRoot, const QString &targetFolder,
                 std::chrono::milliseconds wait, const std::function<void()> &photoRootHeld = {});
    ~TransferTurn();
    TransferTurn(const TransferTurn &) = delete;
    TransferTurn &operator=(const TransferTurn &) = delete;

    bool held() const;
    // The lock files the turn holds: a project's lock that the transfer
    // takes beside them is refused where it is one of them, linked.
    QList<project::HeldLockFile> lockFiles() const;
    // An import lets go of the target folder first, while it still holds the
    // photo root: what names the target there may go after it.
    void releaseTarget();
    // Another program has it.
    bool busy() const;
    // Where busy: who holds it, as the system shows it ("das Programm "rendal"
    // (Prozess 1234) des Benutzers "anna""); empty where it does not say, or
    // where it is this very program.
    QString holder() const;
    // Where neither held nor busy: why no turn can be had, in sentences.
    QString reason() const;
    // Where not held: why the transfer does not start, as a line of its
    // result says it after the project's or folder's name.
    QString refusal() const;

private:
    struct Gate;
    bool import_ = false;
    std::vector<std::unique_ptr<Gate>> gates_;
    const Gate *stopped_ = nullptr;  // the gate that could not be had
};

} // namespace rendal
