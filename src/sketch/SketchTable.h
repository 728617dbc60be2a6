#pragma once
// The forty dimensioned tank sketches: for each tank shape (its sketch key)
// the settings key naming its template, the template's default place, and
// which geometry value goes into which form field. One table serves the
// sketch generator, the default settings writer and the build step that
// writes the templates. No widgets here.
#include "structure/Geometry.h"

#include <QString>
#include <array>
#include <vector>

namespace rendal::sketch {

// Millimetre text: a length in metres as whole millimetres; DN text: a
// nominal size as it stands.
enum class Form { Millimetre, DN };

struct Field {
    int number;                          // form field "Text<number>"
    double BautechnikWerte::*value;
    Form form;

    QString name() const { return QStringLiteral("Text%1").arg(number); }
    bool operator==(const Field &) const = default;
};

struct Row {
    int number;            // 1..40, the order in which keys are tested
    const char *key;       // eleven characters, as the structural dialog builds it
    const char *iniKey;    // key in [SkizzenSpeicherorte]
    const char *defaultPath;  // relative to the template folder, "\" separated
    int writeOrder;        // place of the key when a new settings file is written
    std::vector<Field> fields;  // after "Anlage" and "Standort", in writing order

    QString templateFileName() const;  // default file name with ".docx"
};

inline const QString SettingsSection = QStringLiteral("SkizzenSpeicherorte");

// The forty rows in test order.
const std::array<Row, 40> &rows();
// The same rows in the order a new settings file holds their keys.
std::vector<const Row *> rowsInWriteOrder();

// The key a dialog's Kombination is looked up under: a "Rechteck" box of an
// absent neck, slab or attachment ring, and a "halber Konus" box left ticked
// while the cone is absent, do not count. Other texts stay as they are.
QString lookupKey(const QString &kombination);
// The row whose key equals lookupKey(kombination); nullptr when none does.
const Row *findRow(const QString &kombination);

// value * 1000 with five significant digits and no decimals; "0" for
// anything that rounds to zero; exponent form from 99999.5 mm on.
QString millimetreText(double metres);
// The general number form: "150", "150,5".
QString dnText(double nominalSize);
QString fieldText(const Field &field, const BautechnikWerte &werte);

} // namespace rendal::sketch
