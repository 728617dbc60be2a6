#pragma once
// Open files of a thread's own, for a thread that reads or writes a place
// that may not answer.

namespace rendal {

// Gives the calling thread open files of its own and lets go of the
// program's: held in the kernel on a share that does not answer, it then
// never holds the windows' connection to the display, nor a file the program
// closes, and what it opens itself closes with it. Such a thread uses no
// descriptor opened elsewhere, but for the event loops' wake-up counters,
// which it keeps, so that its answers wake the window's thread.
void keepOwnFiles();

} // namespace rendal
