#pragma once
// What the part dialogs of the tanks share: the manufacturer, material and
// sludge-trap volume lists, combo boxes that also take typed text, the product
// data and installation fields with their rows, and the elevation button.
#include "widgets/Factories.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace rendal {

struct AppContext;
class ChecklistGrid;
class FormBase;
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
// (a combo box that takes typing has no item chosen for such a text).
int chosenItem(const QComboBox *combo);

// Whether a part dialog's manufacturer counts as given. On the inspector's own
// "OK" the placeholder and blanks count as missing; an opened project is
// checked as it always was (only an empty text is missing).
bool manufacturerGiven(const QComboBox *combo, bool loading);

// A typing combo's change handler: the user's choice from the list and the
// user's typing, never a text the program sets.
void onUserChange(QComboBox *combo, Prompt &prompt, std::function<void()> handler);

// A tool button of a part dialog: its caption is also its tool tip, and
// Return in a field never presses it.
QPushButton *toolButton(const char *name, const QString &caption);
// The widgets side by side in one panel without margins, optionally pushed
// to the left by a stretch.
QWidget *rowPanel(std::initializer_list<QWidget *> widgets, bool stretch = true);

// Asks for the governing light liquid when none is known yet (the request is
// not shown while a project loads); false when there still is none.
bool liquidDensityKnown(AppContext &ctx, const QString &request);
// "Überhöhung berechnen": the tank's elevation dialog, once the governing
// light liquid is known.
void showElevationDialog(AppContext &ctx, FormBase *elevation);

// The product data and installation fields that every tank's part dialog has
// (separators, sludge traps, other treatment systems), named as the dialogs
// name them. A dialog derives from it beside its form class; its own rows go
// between the shared ones.
class TankPartFields {
public:
    QComboBox *HerstellerComboBox;
    QLineEdit *TypenbezeichnungEdit;
    QLineEdit *PruefzeichenEdit;
    QComboBox *MaterialCombo;
    QCheckBox *BeschichtungCheckBox;
    QLineEdit *MaterialInnebeschichtungEdit;  // enabled only with a coating
    QComboBox *EinbauortRadioGroup;           // at "unterirdisch"
    QComboBox *TypenschildRadioGroup;
    QLineEdit *BemerkungenEdit;

    void BeschichtungCheckBoxClick();

protected:
    explicit TankPartFields(Prompt &prompt);

    // "Produktdaten": manufacturer, type, approval mark and the installation
    // date edit, then the tank's own rows, then the material and its coating.
    void addProductRows(ChecklistGrid &grid, QLineEdit *installationDate,
                        const std::function<void()> &ownRows) const;
    // The installation section under its title: place and type plate.
    void addInstallationRows(ChecklistGrid &grid, const QString &title) const;
    void addRemarksRow(ChecklistGrid &grid) const;
};

} // namespace rendal
