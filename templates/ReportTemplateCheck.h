#pragma once
// Checks a written report template against the field catalogue.
#include <QString>

namespace rendal::templates {

// Empty when the template at `path` holds exactly the catalogue's report
// fields for `traps` sludge traps, each once, of its kind and unticked, and
// the bookmark "NeueSeite" once; else what is wrong, in German.
QString checkReportTemplate(const QString &path, int traps);

} // namespace rendal::templates
