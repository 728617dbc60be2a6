/*
 * Compares the fields read from a finished template with the list expected for the given number of
 * traps and collects each difference as a German phrase. Expected names are checked first for
 * presence, kind and tick, then the present names are searched for extras, and last the bookmark
 * is counted. The phrases are joined into one string, so a template without differences gives an
 * empty one.
 */
#include "ReportTemplateCheck.h"

#include "report/Berichtsfelder.h"
#include "word/DocxContents.h"

#include <QSet>

namespace rendal::templates {

QString checkReportTemplate(const QString &path, int traps)
{
    const word::DocxContents contents = word::readDocxContents(path);
    QStringList faults;
    const QStringList expected = reportTemplateFieldNames(traps);
    const QSet<QString> expectedSet(expected.begin(), expected.end());
    for (const QString &name : expected) {
        const ReportField *f = findReportField(name);
        const bool isText = contents.texts.contains(name), isCheck = contents.checks.contains(name);
        if (!isText && !isCheck)
            faults << QStringLiteral("es fehlt \"%1\"").arg(name);
        else if (isText != (f->kind == ReportFieldKind::Text))
            faults << QStringLiteral("\"%1\" hat die falsche Art").arg(name);
        else if (isCheck && contents.checks.value(name))
            faults << QStringLiteral("\"%1\" ist angekreuzt").arg(name);
    }
    QStringList present = contents.texts.keys() + contents.checks.keys();
    for (const QString &name : present)
        if (!expectedSet.contains(name))
            faults << QStringLiteral("\"%1\" gehört nicht hinein").arg(name);
    // The bookmarks are a list, so a repeated name counts each time and both 0 and 2 are reported.
    const qsizetype newPage = contents.bookmarks.count(NeueSeiteBookmark);
    if (newPage != 1)
        faults << QStringLiteral("die Textmarke \"NeueSeite\" steht %1-mal darin").arg(newPage);
    return faults.join(QStringLiteral("; "));
}

} // namespace rendal::templates
