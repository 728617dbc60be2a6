#pragma once
// The state of a fresh inspection: what every window of the inspection and
// the shared values hold when start-up has ended. An open restores it before
// it applies a file, so nothing of the previous project survives; a failed
// open restores it too, so a half-open project is never saved over a file.
// Settings, the client database and other windows outside the inspection are
// not part of it.
#include <QStringList>

#include <memory>

namespace rendal {
struct AppContext;
}

namespace rendal::project {

struct InspectionState;

// Takes the state as it stands now.
std::shared_ptr<const InspectionState> takeInspectionState(AppContext &ctx);
// Puts a taken state back, running no handler.
void restoreInspectionState(AppContext &ctx, const InspectionState &state);
// The state as text, one line per control or value, for comparing two programs.
QStringList describeInspectionState(const InspectionState &state);

// Keeps the state of a fresh inspection once (start-up calls it before a
// project named on the command line is opened; a program without start-up
// takes it at its first open).
void keepFreshInspection(AppContext &ctx);
// Back to the fresh inspection kept before.
void restoreFreshInspection(AppContext &ctx);

} // namespace rendal::project
