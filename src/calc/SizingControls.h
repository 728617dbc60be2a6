#pragma once
// What the sizing dialogs share on screen: result labels, numeric edits,
// the hub's result lines and an explicit tab order.
#include "state/SizingValues.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <tuple>

class QLabel;
class QLineEdit;
class QWidget;

namespace rendal {

class Prompt;

// A named label showing a result ("0 l/s", "0,00").
QLabel *valueLabel(const char *name, const QString &text);
// A named edit that takes decimal numbers (digits, comma, point).
QLineEdit *numberEdit(const char *name, const QString &text);
// A named edit that takes whole numbers only.
QLineEdit *countEdit(const char *name, const QString &text);
// Writes a result line; red where it needs attention, else the skin's colour.
void showLine(QLabel *label, const QString &text, bool red = false);
// Tab and Shift+Tab walk the widgets in this order.
void tabChain(std::initializer_list<QWidget *> widgets);
// An edit's change handler for numbers: while the user types, a text that
// is no number yet ("12,") ends the handler without a message and the last
// results stay; leaving the field names the error.
void onNumberChange(QLineEdit *edit, Prompt &prompt, std::function<void()> handler);
// A label that runs a handler when clicked.
void onLabelClick(QLabel *label, Prompt &prompt, std::function<void()> handler);

// Two texts of a numeric edit that say the same: equal, or the same number
// (a "0" typed over "0,00" enters nothing).
bool sameNumber(const QString &a, const QString &b);

// The sizing values a dialog computes from its entries, as they are now;
// the returned function puts them back (a dialog left without "OK").
template <auto... Members>
std::function<void()> keepSizing(SizingValues &values)
{
    return [&values, kept = std::tuple{(values.*Members)...}] { std::tie(values.*Members...) = kept; };
}

} // namespace rendal
