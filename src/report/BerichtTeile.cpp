// Filled section by section; until a section is built, the document keeps
// what the template holds there.
#include "report/ReportSections.h"

namespace rendal::report {

void fillPartBlocksFirst(ReportFill &) {}
void fillPartBlocksRest(ReportFill &) {}

} // namespace rendal::report
