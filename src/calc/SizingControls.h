#pragma once
// What the sizing dialogs share on screen: result labels, numeric edits,
// the hub's result lines and an explicit tab order.
#include "state/SizingValues.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <vector>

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

// The entries of a sizing dialog as the dialog was built with them, to tell
// whether the inspector has entered anything since: an edit by its number
// (a "0" typed over "0,00" enters nothing), a list by its item, a box by its
// tick. Nothing of a project ever comes back by itself, because an open
// starts from a fresh inspection and "Abbrechen" takes back what was typed.
class StartEntries {
public:
    StartEntries() = default;
    explicit StartEntries(std::initializer_list<QWidget *> entries);
    // Some entry holds another value than it was built with.
    bool changed() const;

private:
    struct Entry {
        QPointer<QWidget> widget;
        QString text;
        int index = -1;
        bool checked = false;
    };
    std::vector<Entry> entries_;
};

// The sizing values a dialog computes from its entries, as they are now;
// the returned function puts them back (a dialog left without "OK").
template <auto... Members>
std::function<void()> keepSizing(SizingValues &values)
{
    return [&values, kept = std::tuple{(values.*Members)...}] { std::tie(values.*Members...) = kept; };
}

} // namespace rendal
