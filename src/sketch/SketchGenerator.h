#pragma once
// The sketch generator behind "Skizze erzeugen" of the seven structural
// dialogs and the main menu's "Bauteil-Skizze erzeugen": the tank's shape key
// picks one of the forty templates, which is filled with the plant text, the
// site and the tank's dimensions and shown in the word processor.
#include "sketch/SketchTable.h"

namespace rendal {
struct AppContext;
}

namespace rendal::sketch {

// What the generator reads of one structural dialog.
struct Tank {
    QString kombination;
    BautechnikWerte werte;
    QString anlage;  // plant text for "Anlage"
    QString fehler;  // the message of the dialog's last computation when an input was no number
};

inline const QString NoRowMessage = QStringLiteral(
    "Für diese Kombination wurden leider noch keine Werte deklariert. Keine Skizzenerstellung möglich.");

// The template of `row` for the value its settings key holds: an empty value
// takes the row's default; a relative path lies below the template folder, or,
// when it is not there, below the program folder (a template folder filled
// before it had this template); an absolute path is taken as it is.
QString templatePath(const AppContext &ctx, const Row &row, const QString &settingsValue);

// One run: reads [SkizzenSpeicherorte] afresh, finds the row, fills and shows
// the document. Throws RendalError (shown by the handler frame) when the
// template cannot be read or lacks a field; the document is shown with what
// was filled before the missing field.
void generate(AppContext &ctx, const Tank &tank);

} // namespace rendal::sketch
