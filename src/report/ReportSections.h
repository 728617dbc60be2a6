#pragma once
// The sections of the inspection report, each one function that fills its
// fields into the open report document from the dialogs. The frame
// (Pruefbericht.cpp) calls them in the report's fixed order; a section that
// reads nothing yet is an empty function, so adding one never touches the frame.
#include "report/ReportFill.h"

#include <array>

namespace rendal::report {

// Cover page: report number to the verdict, place and date.
Table coverTable();
void fillCover(ReportFill &fill);
// The verdict of the whole report, as its pages print it: the slots of the
// five checklists and the tank condition flags of the blocks printed, and
// beside them what no slot holds as the report prints it, the sizing
// (section 4), the sampling facility (7.5) and the tightness (8, 9). What no
// page prints is not counted. The cover's defect boxes and the deadline
// proposal both follow it, so that neither says more or less than the pages.
bool reportedWithDefects(const AppContext &ctx);
// The highest deadline step of that verdict (0 to 4), not the most urgent
// deadline: what "Gi-Prüfbericht erzeugen" proposes. A printed tank
// condition with a defect stands for step 2 whatever its findings print.
int reportedDeadlineStep(const AppContext &ctx);
// The re-inspection box: the report flags of what the pages print, and the sizing.
bool reportedReinspection(const AppContext &ctx);
// Section 2, the order check of the operator's documents.
Table orderCheckTable();
void fillOrderCheck(ReportFill &fill);
// Section 3.1, pipe routing (the last step before the continuation).
Table pipeRoutingTable();
void fillPipeRouting(ReportFill &fill);
// Sections 3.2 arrangement and tank construction, 3.3 drainage system.
Table arrangementTable();
void fillArrangement(ReportFill &fill);
// Sections 3.4 wastewater sources and 3.5 water recirculation.
Table sourcesTable();
Table recirculationTable();
void fillSourcesAndRecirculation(ReportFill &fill);
// Section 3.6, high-pressure cleaners.
Table cleanersTable();
void fillCleaners(ReportFill &fill);
// Section 3.7, part blocks: the compact and S-II-P cases, then the rest.
void fillPartBlocksFirst(ReportFill &fill);
void fillPartBlocksRest(ReportFill &fill);
// Section 4, sizing.
Table sizingTable();
void fillSizing(ReportFill &fill);
// The sizing's highest class and deadline step as section 4 rates it: from
// the entries as they stand, also where the sizing window's "OK", which
// writes the sizing slots, never ran. The report's verdict counts it beside
// the slots, so the report gives one verdict.
Defect sizingAsReported(const AppContext &ctx);
// Sections 5, self-monitoring and maintenance, and 6, disposal.
Table maintenanceTable();
void fillMaintenance(ReportFill &fill);
// Section 7, condition: 7.1 sludge trap, 7.2 class II, 7.3 class I or compact
// system (one pass per opening condition), 7.4 other treatment, 7.5 sampling.
Table conditionSludgeTrapTable();
Table conditionClassIITable();
Table conditionClassITable();
Table conditionOtherTreatmentTable();
Table conditionSamplingTable();
void fillConditionSludgeTrap(ReportFill &fill);
void fillConditionClassII(ReportFill &fill);
void fillConditionClassI(ReportFill &fill);
void fillConditionOtherTreatment(ReportFill &fill);
void fillConditionSampling(ReportFill &fill);
// Sections 8, tightness, and 9, pipes and shafts.
Table tightnessTable();
void fillTightness(ReportFill &fill);
// Per slot of the tightness dialog: whether its defect, where it holds one,
// is printed with the entries as they stand. A failed test of a mode that is
// not chosen (neither "gemeinsam" nor "getrennt" after an open) is not.
std::array<bool, 8> tightnessSlotsPrinted(const AppContext &ctx);
// Measurement appendix up to the installed sludge-trap volume, then the rest.
Table appendixInstalledTable();
Table appendixRestTable();
void fillAppendixInstalled(ReportFill &fill);
void fillAppendixRest(ReportFill &fill);
// Photo appendix at "NeueSeite"; runs its own gate.
void fillPhotoAppendix(ReportFill &fill);
// The photo documentation's template that the appendix inserts.
QString photoAppendixTemplate(const AppContext &ctx);

} // namespace rendal::report
