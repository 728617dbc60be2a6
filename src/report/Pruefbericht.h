#pragma once
// The inspection report: a new document from the chosen report template,
// filled from the dialogs of the open inspection and shown in the word
// processor, with the Word progress dialog advancing in thirteen steps of 10.
#include <QStringList>

namespace rendal {

struct AppContext;

// Runs the report. A machine without a word processor gets the message and a
// normal return. Any other failure - a template that cannot be opened, a
// template lacking fields, a failed write - ends in a RendalError, raised
// after the cursor and the progress dialog have been restored (and, once the
// document exists, after it has been shown), so the caller can keep its
// dialog open.
void generateInspectionReport(AppContext &ctx);

// The message naming the fields a template lacks.
QString missingFieldsMessage(const QStringList &fields, const QString &templateFile);

namespace report {

// Which subsections of section 7 the plant opens, read from the plant data
// and the other-configuration boxes at the moment of asking.
struct ConditionGates {
    bool sludgeTrap = false;
    bool classII = false;
    bool classIFirst = false;
    bool classISecond = false;
    bool otherTreatment = false;
};
ConditionGates conditionGates(const AppContext &ctx);

// The tank conditions answered with a defect for a tank whose block of
// section 7 the plant does not open: the cover would count the defect, no
// page would show it. Names each tank and the window where its condition is
// answered, and what the user can do; empty when there is none.
QString conditionsNoPageShows(const AppContext &ctx);

} // namespace report
} // namespace rendal
