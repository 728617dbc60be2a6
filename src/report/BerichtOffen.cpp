// Sections whose fields the report does not fill yet: the document keeps
// what the template holds there.
#include "report/ReportSections.h"

namespace rendal::report {

void fillSourcesAndRecirculation(ReportFill &) {}
void fillCleaners(ReportFill &) {}
void fillPartBlocksFirst(ReportFill &) {}
void fillPartBlocksRest(ReportFill &) {}
void fillSizing(ReportFill &) {}
void fillMaintenance(ReportFill &) {}
void fillConditionSludgeTrap(ReportFill &) {}
void fillConditionClassII(ReportFill &) {}
void fillConditionClassI(ReportFill &) {}
void fillConditionOtherTreatment(ReportFill &) {}
void fillConditionSampling(ReportFill &) {}
void fillTightness(ReportFill &) {}
void fillAppendixInstalled(ReportFill &) {}
void fillAppendixRest(ReportFill &) {}
void fillPhotoAppendix(ReportFill &) {}

} // namespace rendal::report
