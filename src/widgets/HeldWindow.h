#pragma once
// The window of a held work (platform/HeldRun.h) that has no progress window
// of its own: a transfer, the start's settling and its templates, the
// template folder's move, a document's files, the settings' photo root, a
// file read or written for a window, and the wait for a photo. It shows what
// the work is at and a bar, names the place the work waits on once it has
// taken no step for a while, and lets it go on "Abbrechen". The progress
// windows of the open and the save name the place in the same words.
#include "platform/HeldRun.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace rendal {

// How the window of runHeld speaks.
struct HeldWindowTexts {
    QString caption;
    QString starting;                        // before the first note
    QString noted = QStringLiteral("%1");    // a note, as shown
    // A flush the place answers beside, in words true of a slow stick and
    // of a share that holds the flush alike; %1: the folder written to.
    QString flushing = QStringLiteral("Die Daten werden in den Ordner \"%1\" geschrieben; das Laufwerk oder der "
                                      "Server der Netzfreigabe, auf dem er liegt, hat das Schreiben noch nicht "
                                      "abgeschlossen. Sie können warten, bis es abgeschlossen ist, oder mit "
                                      "\"Abbrechen\" abbrechen.");
};

// What the waiting line of every held window says once `waiting` holds the work up.
QString heldWaitingText(const HeldRun::Waiting &waiting, const HeldWindowTexts &texts);
// The place that line names, as a message after the window let the work go
// names it again: a flush's folder as still writing.
Place heldPlace(const HeldRun::Waiting &waiting);

// Runs `run`'s work while an application-modal window shows its notes and a
// bar, from the start or, with `showAfter`, only once the work has not ended
// by then (until then the program takes no input). "Abbrechen", Escape and
// the window's close box set the cancel flag. Where the work has taken no
// step for StallWait, the window names the place it waits on; once
// cancelled, it waits only while the work keeps taking steps, and otherwise
// closes and lets the work go. `until` as for waitHeld.
HeldEnd runHeld(QWidget *owner, const HeldWindowTexts &texts, const std::shared_ptr<HeldRun> &run,
                std::chrono::milliseconds showAfter = std::chrono::milliseconds(0),
                const std::function<bool()> &until = {});

} // namespace rendal
