#pragma once
// The same template description as a PDF, for readers without a word
// processor: headings, paragraphs and tables laid out by Qt's text layout and
// written with Qt's PDF writer. Needs a QGuiApplication (offscreen is enough).
#include <QString>

namespace rendal::templates {

// The description as HTML for QTextDocument (fields shown as blanks and boxes).
QString describedHtml(const QString &description, const QString &baseFolder);

// Writes the description file as an A4 PDF. Throws RendalError on a fault.
void writeTemplatePdf(const QString &descriptionPath, const QString &pdfPath);

} // namespace rendal::templates
