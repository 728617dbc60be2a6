#pragma once
// The limit a high-pressure cleaner may run at, and what a temperature or
// pressure text, chosen from its list or typed, says about it.
#include <QString>

namespace rendal {

// 60 °C and 60 bar, as the lists' hints say.
constexpr double CleanerMaximum = 60;

enum class CleanerQuantity { Temperature, Pressure };

// Whether the text says the cleaner runs above the limit: a number above it
// stands anywhere in the text ("75°C", "ca. 90°C", "60-90°C", "max. 80 bar"),
// or the words before a number of the limit or more say above it ("über
// 60°C", "> 60 bar", "mehr als 60 bar"; not "nicht über 60 bar"). A number
// counts in the list's unit or without one, not in another ("75°C" in the
// pressure list); a decimal comma or point counts ("60,5 °C"). A text with
// no such number is within the limit.
bool statesAboveLimit(const QString &text, CleanerQuantity quantity);

} // namespace rendal
