#pragma once
// The inspection report: a new document from the chosen report template,
// filled from the dialogs of the open inspection and shown in the word
// processor, with the Word progress dialog advancing in thirteen steps of 10.
#include <QStringList>
#include <array>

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

// What the dialogs hold with a defect that no page of this report prints:
// a tank condition whose block of section 7 the plant does not open (an
// answer from an earlier arrangement, construction or configuration), a
// failed tightness test of a mode not chosen. The report neither prints nor
// counts them; the project keeps them.
struct LeftOut {
    std::array<bool, 4> tanks{};      // by ConditionTank
    std::array<bool, 8> tightness{};  // by slot of the tightness dialog
    bool anyTank() const;
    bool any() const;
};
LeftOut leftOutOfReport(const AppContext &ctx);

// Whether the plant's arrangement is chosen ("andere Konfiguration ..." included).
bool arrangementChosen(const AppContext &ctx);

// With no arrangement chosen, the tank conditions left out: each tank and its
// window, and the arrangement as the remedy. Empty when there is none.
QString leftOutRefusal(const AppContext &ctx);
// With an arrangement chosen, what is left out: each condition and its
// window, why it is not part of this report, and how the window is reached
// where the condition hub does not offer it; then the question whether to
// write the report without it. Empty when nothing is left out.
QString leftOutQuestion(const AppContext &ctx);

} // namespace report
} // namespace rendal
