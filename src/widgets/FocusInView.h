#pragma once
// The control with the keyboard focus is always in sight, in every window.
class QObject;

namespace rendal {

// Whatever moves the focus (Tab, Shift+Tab, the round from the last button
// to the first field, a mnemonic, the program after a message), every scroll
// area that holds the newly focused control scrolls until it is in view, so
// that no key acts on a control the user cannot see. A scroll area follows
// the focus by itself only while Tab moves inside it. A window that merely
// gets its focus back on the same control (after a message or a dropped
// list) keeps its view. A key that changes what the focused control holds
// brings it into view first, wherever the user has scrolled meanwhile.
// Watches every window of the application while `owner` lives.
void installFocusInView(QObject *owner);

} // namespace rendal
