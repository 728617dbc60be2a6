// Build tool: writes the forty sketch templates from the sketch table.
//   rendal_sketchgen <output folder>
// Each template shows the plant and the site, then the tank as one section
// drawn from its sketch key, every value field in a frame beside its
// dimension line, in the order the sketch generator writes them. The output
// depends on the table alone.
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

// Page place of the drawing, below the lines of plant and site (millimetres).
constexpr double DrawingLeft = 15, DrawingTop = 56;

QString summary(const SketchShape &s)
{
    QStringList parts{s.deckelRechteck ? QStringLiteral("rechteckiger Deckel") : QStringLiteral("Deckel")};
    if (s.hals)
        parts << (s.halsRechteck ? QStringLiteral("rechteckiger Schachthals") : QStringLiteral("Schachthals"));
    if (s.konus)
        parts << (s.halberKonus ? QStringLiteral("halber Konus") : QStringLiteral("Konus"));
    if (s.platte)
        parts << (s.platteRechteck ? QStringLiteral("Deckenplatte mit rechteckiger Öffnung") : QStringLiteral("Deckenplatte"));
    if (s.aufsatz)
        parts << QStringLiteral("Aufsatz");
    parts << (s.monolithRechteck ? QStringLiteral("rechteckiger Baukörper") : QStringLiteral("runder Baukörper"));
    const QString openings = s.oeffnungen == 1 ? QStringLiteral("1 Öffnung") : QStringLiteral("%1 Öffnungen").arg(s.oeffnungen);
    return parts.join(QStringLiteral(", ")) + QStringLiteral("; ") + openings;
}

QString mm(double value) { return QString::number(value, 'f', 2); }

QString frameLine(const QRectF &box, Align align, const QString &content)
{
    const char *alignment = align == Align::Left ? "left" : align == Align::Center ? "center" : "right";
    return QStringLiteral("frame %1 %2 %3 %4 %5 %6")
        .arg(mm(DrawingLeft + box.x()), mm(DrawingTop + box.y()), mm(box.width()), mm(box.height()),
             QLatin1String(alignment), content);
}

QString description(const sketch::Row &row, const QString &pictureFolder)
{
    const SketchShape shape = SketchShape::fromKey(QString::fromLatin1(row.key));
    std::vector<Dimension> dims;
    for (const sketch::Field &f : row.fields) {
        // A dimension written a second time is the copy shown at the second opening.
        const bool second = std::any_of(dims.begin(), dims.end(), [&](const Dimension &d) { return d.value == f.value; });
        dims.push_back({f.value, second});
    }
    const Section section = drawSection(shape, dims);
    const QString file = QStringLiteral("skizze%1.png").arg(row.number, 2, 10, QChar('0'));
    if (!section.image.save(QDir(pictureFolder).filePath(file), "PNG"))
        throw RendalError(QStringLiteral("Das Bild \"%1\" kann nicht geschrieben werden.").arg(file));

    QStringList lines{
        QStringLiteral("page A4 margins 15 15 15 15"),
        QStringLiteral("font Arial 9"),
        QStringLiteral("h1 Bemaßte Skizze"),
        QStringLiteral("p {b}Anlage:{/b} {text:Anlage}"),
        QStringLiteral("p {b}Standort:{/b} {text:Standort}"),
        QStringLiteral("p ") + summary(shape) + QStringLiteral("."),
        QStringLiteral("p Maße in Millimetern an den roten Maßlinien; Ø Durchmesser, L Länge, B Breite, DN Nennweite."),
        QStringLiteral("drawing %1 %2 %3 %4").arg(mm(DrawingLeft), mm(DrawingTop), mm(DrawingWidthMm), file),
    };
    // The values in the order the generator writes them, each beside its line.
    for (size_t i = 0; i < row.fields.size(); ++i) {
        const ValuePlace &v = section.values[i];
        const QString field = v.sign.isEmpty() ? QStringLiteral("{text:%1}").arg(row.fields[i].name())
                                               : QStringLiteral("{text:%1|%2}").arg(row.fields[i].name(), v.sign);
        lines << frameLine(v.box, v.align, field);
    }
    for (const Caption &c : section.captions)
        lines << frameLine(c.box, Align::Left, QStringLiteral("{b}%1{/b}").arg(c.text));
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
