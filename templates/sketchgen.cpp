// Build tool: writes the forty sketch templates from the sketch table.
//   rendal_sketchgen <output folder>
// Each template shows the plant and the site, then the tank as a section, one
// slice per component from cover to body, every field beside the component
// it measures. The output depends on the table alone.
#include "SketchDrawing.h"
#include "TemplateBuilder.h"

#include "platform/Formats.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace rendal;
using namespace rendal::templates;

namespace {

// One text line in a cell: 10 pt Arial with its spacing.
constexpr double LineMm = 5.3;

double minimumHeight(Part part)
{
    switch (part) {
    case Part::Deckel: return 16;
    case Part::Hals: return 22;
    case Part::Konus: return 34;
    case Part::Platte: return 18;
    case Part::Aufsatz: return 14;
    case Part::Monolith: return 80;
    case Part::Draufsicht: return 45;
    }
    return 15;
}

QString summary(const SketchShape &s)
{
    QStringList parts{QStringLiteral("Deckel")};
    if (s.hals)
        parts << QStringLiteral("Schachthals");
    if (s.konus)
        parts << (s.halberKonus ? QStringLiteral("halber Konus") : QStringLiteral("Konus"));
    if (s.platte)
        parts << QStringLiteral("Deckenplatte");
    if (s.aufsatz)
        parts << QStringLiteral("Aufsatz");
    parts << (s.monolithRechteck ? QStringLiteral("rechteckiger Baukörper") : QStringLiteral("runder Baukörper"));
    const QString openings = s.oeffnungen == 1 ? QStringLiteral("1 Öffnung") : QStringLiteral("%1 Öffnungen").arg(s.oeffnungen);
    return parts.join(QStringLiteral(", ")) + QStringLiteral("; ") + openings;
}

QString description(const sketch::Row &row, const QString &pictureFolder)
{
    const SketchShape shape = SketchShape::fromKey(QString::fromLatin1(row.key));
    QStringList lines{
        QStringLiteral("page A4 margins 15 15 15 15"),
        QStringLiteral("font Arial 10"),
        QStringLiteral("h1 Bemaßte Skizze"),
        QStringLiteral("p {b}Anlage:{/b} {text:Anlage}"),
        QStringLiteral("p {b}Standort:{/b} {text:Standort}"),
        QStringLiteral("p ") + summary(shape) + QStringLiteral(". Alle Maße in Millimetern, Nennweiten als DN."),
        QStringLiteral("table 85 95 noborders"),
    };
    int slice = 0;
    for (Part part : shape.parts()) {
        QStringList cell{QStringLiteral("{b}") + partTitle(part, shape) + QStringLiteral("{/b}")};
        std::vector<Dimension> dims;
        std::vector<double BautechnikWerte::*> seen;
        for (const sketch::Field &f : row.fields) {
            if (partOf(f.value, shape) != part)
                continue;
            // A dimension written a second time is the copy shown at the second opening.
            const bool second = std::find(seen.begin(), seen.end(), f.value) != seen.end();
            seen.push_back(f.value);
            dims.push_back({f.value, second});
            QString label = labelOf(f.value, shape);
            if (second)
                label += QStringLiteral(", 2. Öffnung");
            cell << QStringLiteral("%1: {text:%2}").arg(label, f.name());
        }
        const double height = std::max(minimumHeight(part), cell.size() * LineMm);
        const QString file = QStringLiteral("zeile%1-teil%2.png").arg(row.number, 2, 10, QChar('0')).arg(++slice);
        if (!drawSlice(shape, part, height, dims).save(QDir(pictureFolder).filePath(file), "PNG"))
            throw RendalError(QStringLiteral("Das Bild \"%1\" kann nicht geschrieben werden.").arg(file));
        lines << QStringLiteral("row {picture:%1} | %2").arg(file, cell.join(QStringLiteral(" // ")));
    }
    lines << QStringLiteral("end");
    return lines.join(QChar('\n')) + QChar('\n');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rendal_sketchgen <output folder>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    try {
        QTemporaryDir pictures;
        if (!pictures.isValid() || !QDir().mkpath(output))
            throw RendalError(QStringLiteral("Die Ordner für die Skizzen können nicht angelegt werden."));
        for (const sketch::Row &row : sketch::rows())
            buildTemplate(description(row, pictures.path()), pictures.path(),
                          QDir(output).filePath(row.templateFileName()));
    } catch (const RendalError &e) {
        std::fprintf(stderr, "%s\n", e.text.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
