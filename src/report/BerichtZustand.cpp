// Filled section by section; until a section is built, the document keeps
// what the template holds there.
#include "report/ReportSections.h"

namespace rendal::report {

void fillConditionSludgeTrap(ReportFill &) {}
void fillConditionClassII(ReportFill &) {}
void fillConditionClassI(ReportFill &) {}
void fillConditionOtherTreatment(ReportFill &) {}
void fillConditionSampling(ReportFill &) {}

} // namespace rendal::report
