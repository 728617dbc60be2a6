#pragma once
// The wheel and the page keys over a list, a date or a number field, the
// same in every window of the program.
class QObject;

namespace rendal {

// An answer is what the user chose, never what a wheel turn on the way past
// or a key meant for scrolling left behind. Over a closed list, a date or a
// number field the wheel scrolls whatever holds the field, as it does over a
// label, and never gives the field the focus; Page Down and Page Up there
// scroll the window or area as they do from a text field, and Home and End
// leave a closed list's answer as it is. Up and Down, typed letters and the
// open list or calendar still answer. Watches every control of the
// application while `owner` lives.
void installScrollKeys(QObject *owner);

} // namespace rendal
