/*
 * Turns a template description into HTML and prints that HTML as a PDF. describedHtml walks the
 * description line by line and picks the HTML by each line's first word. Text passes through
 * inlineHtml, which replaces the marks in braces, while paragraphHtml wraps headings and
 * paragraphs around the result. Column widths read from a "table" line stay in force for the "row"
 * lines after it, so rows must follow their table. writeTemplatePdf supplies the file's text and
 * folder, then lays out and prints the document.
 */
#include "TemplatePdf.h"

#include "platform/Formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

namespace rendal::templates {
namespace {

// The PDF uses a font that every machine building the program has (the
// build's bootstrap installs it); Arial itself is not free to ship.
const QString PdfFont = QStringLiteral("DejaVu Sans");

// Alignment belongs to the enclosing tag, so it goes back through `align`. That is written only
// when a "center" or "right" mark occurs, and the last one wins.
QString inlineHtml(const QString &text, const QString &baseFolder, QString *align)
{
    // Splits a mark into kind, name and label: "{text:Anlage|Nr.}" gives "text", "Anlage" and
    // "Nr.". Name and label may both be absent, as in "{br}".
    static const QRegularExpression token(QStringLiteral("^\\{(/?[a-z]+)(?::([^}|]*))?(?:\\|([^}]*))?\\}"));
    QString out;
    for (int i = 0; i < text.size();) {
        // A backslash makes the next character plain text, so "\{b}" prints "{b}" instead of
        // starting bold. A backslash at the very end has nothing to protect and is printed itself.
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += QString(text[i + 1]).toHtmlEscaped();
            i += 2;
            continue;
        }
        // The pattern is anchored, so the view must begin at `i` for a mark to be found there. A
        // brace that opens no valid mark is printed as text.
        const QRegularExpressionMatch m = text[i] == '{' ? token.match(QStringView(text).mid(i)) : QRegularExpressionMatch();
        if (!m.hasMatch()) {
            out += QString(text[i++]).toHtmlEscaped();
            continue;
        }
        i += int(m.capturedLength());
        const QString kind = m.captured(1), name = m.captured(2), label = m.captured(3).toHtmlEscaped();
        if (kind == "b" || kind == "/b" || kind == "i" || kind == "/i")
            out += '<' + kind + '>';
        else if (kind == "br")
            out += QStringLiteral("<br/>");
        else if (kind == "tab")
            out += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
        else if (kind == "center" || kind == "right")
            *align = kind;
        else if (kind == "text" || kind == "field")
            out += (label.isEmpty() ? QString() : label + ' ') + QStringLiteral("__________");
        else if (kind == "check" || kind == "checked")
            // A non-breaking space keeps the box with the first word of its label.
            out += QString(kind == "check" ? QChar(0x2610) : QChar(0x2612)) + (label.isEmpty() ? QString() : "&nbsp;" + label);
        else if (kind == "picture")
            out += QStringLiteral("<img src=\"%1\"/>").arg(QDir(baseFolder).filePath(name).toHtmlEscaped());
        else if (kind == "page")
            out += '1';
        // bookmarks and ranges have no look of their own
    }
    return out;
}

QString paragraphHtml(const QString &tag, const QString &text, const QString &baseFolder, const QString &style = {})
{
    QString align;
    // Must run before the attributes are built, because it fills `align`.
    const QString body = inlineHtml(text, baseFolder, &align);
    QString attrs = style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(style);
    if (!align.isEmpty())
        attrs += QStringLiteral(" align=\"%1\"").arg(align);
    // All three values go in with one arg() call, so a "%1" inside the text is not taken for a
    // place marker. The non-breaking space keeps an empty paragraph one line high.
    return QStringLiteral("<%1%2>%3</%1>\n").arg(tag, attrs, body.isEmpty() ? QStringLiteral("&nbsp;") : body);
}

} // namespace

QString describedHtml(const QString &description, const QString &baseFolder)
{
    QString html = QStringLiteral("<html><body>\n");
    QList<double> columns;
    for (const QString &raw : description.split('\n')) {
        // Trimming makes indentation meaningless and also removes the carriage return of Windows
        // line ends.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString keyword = line.section(' ', 0, 0), rest = line.section(' ', 1).trimmed();
        if (keyword == "h1" || keyword == "h2" || keyword == "h3" || keyword == "p") {
            html += paragraphHtml(keyword, rest, baseFolder);
        } else if (keyword == "pagebreak") {
            html += QStringLiteral("<p style=\"page-break-after:always\"></p>\n");
        } else if (keyword == "table") {
            // The widths of an earlier table outlive its "end" line, so they are dropped here.
            columns.clear();
            bool borders = true;
            for (const QString &w : rest.split(' ', Qt::SkipEmptyParts)) {
                if (w == "noborders")
                    borders = false;
                else
                    columns << w.toDouble();
            }
            double total = 0;
            for (double w : columns)
                total += w;
            html += QStringLiteral("<table border=\"%1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                                   "style=\"border-collapse:collapse; border-color:#000\">\n")
                        .arg(borders ? 1 : 0);
            // Turns widths into shares of the whole: 60, 30 and 90 add up to 180 and become 33.3,
            // 16.7 and 50 percent. The test avoids dividing by zero when no widths are given.
            for (double &w : columns)
                w = total > 0 ? 100.0 * w / total : 0;
        } else if (keyword == "row" || keyword.startsWith("row:")) {
            html += QStringLiteral("<tr>");
            // The separator includes its spaces, so the bare bar in "{text:Anlage|Nr.}" does not
            // split a cell. The same holds for " // " between the paragraphs of a cell.
            const QStringList cells = rest.split(QStringLiteral(" | "));
            for (int c = 0; c < cells.size(); ++c) {
                QString cell;
                for (const QString &para : cells[c].trimmed().split(QStringLiteral(" // "))) {
                    QString align;
                    cell += (cell.isEmpty() ? QString() : QStringLiteral("<br/>")) + inlineHtml(para.trimmed(), baseFolder, &align);
                }
                // value() yields 0 for a cell beyond the declared columns, where plain indexing
                // would be out of range. Fractions are cut off, so 16.7 becomes 16.
                html += QStringLiteral("<td width=\"%1%\" valign=\"top\">%2</td>").arg(int(columns.value(c))).arg(cell);
            }
            html += QStringLiteral("</tr>\n");
        } else if (keyword == "end") {
            html += QStringLiteral("</table>\n<p></p>\n");
        }
        // page, font, header, footer and include shape the Word document only
    }
    return html + QStringLiteral("</body></html>\n");
}

void writeTemplatePdf(const QString &descriptionPath, const QString &pdfPath)
{
    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly))
        throw RendalError(QStringLiteral("Die Beschreibung \"%1\" kann nicht gelesen werden.").arg(descriptionPath));
    QTextDocument doc;
    QFont font(PdfFont);
    font.setPointSizeF(9.5);
    doc.setDefaultFont(font);
    // Has to precede setHtml(), since a default style sheet affects only HTML inserted after it.
    doc.setDefaultStyleSheet(QStringLiteral("h1 { font-size: 16pt; } h2 { font-size: 12.5pt; margin-top: 10px; } "
                                            "td { font-size: 9pt; }"));
    doc.setHtml(describedHtml(QString::fromUtf8(file.readAll()), QFileInfo(descriptionPath).absolutePath()));

    // QPdfWriter does not create missing folders.
    QDir().mkpath(QFileInfo(pdfPath).absolutePath());
    QPdfWriter writer(pdfPath);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                     QPageLayout::Millimeter));
    // Laid out at the writer's own resolution, so the text fills the width between the margins.
    writer.setResolution(96);
    // Depends on the page layout and resolution set above: A4 less 18 mm on each side is 174 by
    // 261 mm, roughly 657 by 986 pixels at 96 dpi. With a page size set, print() keeps this
    // pagination; otherwise it would add its own margins and page numbers.
    doc.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    writer.setTitle(QFileInfo(descriptionPath).completeBaseName());
    writer.setCreator(QStringLiteral("Rendal"));
    doc.print(&writer);
    // print() returns no result, so failure is recognised by a missing or empty file.
    if (!QFileInfo(pdfPath).isFile() || QFileInfo(pdfPath).size() == 0)
        throw RendalError(QStringLiteral("\"%1\" kann nicht geschrieben werden.").arg(pdfPath));
}

} // namespace rendal::templates
