#pragma once
// The main window's site field starts with an example that asks for the
// plant's site; it names no site itself.
#include <QString>

namespace rendal {

inline QString siteExample() { return QStringLiteral("z.B. Tankstelle Muster - Waschplatz"); }

// The site the field names: its text, or none while it shows the example.
inline QString ownSite(const QString &fieldText) { return fieldText == siteExample() ? QString() : fieldText; }

} // namespace rendal
