#pragma once
// The assessment aids of the help menu: "Bewertungshilfe" and "Massnahmenliste",
// shipped in the program folder's "Anlagen" as Word templates and as PDF.
#include <QString>

namespace rendal {

struct AppContext;

inline const QString BewertungshilfeWord = QStringLiteral("Anlagen/A10_bewertungshilfe_LFA.docx");
inline const QString MassnahmenlisteWord = QStringLiteral("Anlagen/A10_massnahmenliste_LFA.docx");

// A new document from the aid's template, shown in the word processor, with
// the Word-transfer progress dialog. The hourglass and the progress dialog end
// on every way out, also when the template cannot be read.
void showAssessmentAidInWord(AppContext &ctx, const QString &relativePath);

} // namespace rendal
