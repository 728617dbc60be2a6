#pragma once
// What the part dialogs of the tanks share: the manufacturer, material and
// sludge-trap volume lists, and combo boxes that also take typed text.
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;

namespace rendal {

class Prompt;

// The manufacturer combo's text before anything is chosen or typed.
inline const QString PleaseChooseText = QStringLiteral("Bitte wählen...");

const QStringList &manufacturerItems();
const QStringList &materialItems();     // 31 items, "Stahlbeton (SB)" at 24
const QStringList &sludgeVolumeItems();  // "650" .. "50000"
constexpr int DefaultMaterialIndex = 24;

// "HerstellerComboBox": the manufacturers, typing allowed, text "Bitte wählen...".
QComboBox *manufacturerCombo();
// "MaterialCombo": the material list as a drop-down list at "Stahlbeton (SB)".
QComboBox *materialCombo();
// A combo box that also takes typed text, at the given item.
QComboBox *typingCombo(const char *name, const QStringList &items, int index);

// The item that a combo box's text names, -1 for a typed text that is none
// (what the original's item index reads for a combo box that takes typing).
int chosenItem(const QComboBox *combo);

// Whether a part dialog's manufacturer counts as given. On the inspector's own
// "OK" the placeholder and blanks count as missing; an opened project is
// checked as it always was (only an empty text is missing).
bool manufacturerGiven(const QComboBox *combo, bool loading);

// A typing combo's change handler: the user's choice from the list and the
// user's typing, never a text the program sets.
void onUserChange(QComboBox *combo, Prompt &prompt, std::function<void()> handler);

} // namespace rendal
