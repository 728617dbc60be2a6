#pragma once
// The keys of a drop-down list, the same in every window of the program.
class QObject;

namespace rendal {

// In an open list where nothing is chosen and nothing is highlighted, the
// first Down highlights the first entry. Qt's list quietly takes the first
// entry as its current one when it opens, so that Down would highlight the
// second and Down, Return would record an answer the user never saw.
// Watches every list of the application while `owner` lives.
void installListKeys(QObject *owner);

} // namespace rendal
