// Build tool: writes one Word template from its description, or the twelve
// report templates from the report description.
//   rendal_templategen <description> <output.docx>
//   rendal_templategen --report <description> <program folder>
//   rendal_templategen --pdf <description> <output.pdf>
#include "ReportTemplateCheck.h"
#include "TemplateBuilder.h"
#include "TemplatePdf.h"

#include "platform/Formats.h"
#include "report/ReportTemplates.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A master whose bytes would not change keeps its file and its time, so that
// start-up offers no update for it.
void writeIfChanged(const QString &built, const QString &target)
{
    if (QFile::exists(target) && readAll(built) == readAll(target))
        return;
    QFile::remove(target);
    if (!QFile::copy(built, target))
        throw rendal::RendalError(QStringLiteral("\"%1\" kann nicht geschrieben werden.").arg(target));
}

void buildReportTemplates(const QString &description, const QString &programFolder)
{
    QTemporaryDir scratch;
    QDir().mkpath(programFolder);
    for (const rendal::ReportTemplate &t : rendal::reportTemplates()) {
        const QString file = QString::fromLatin1(t.file);
        const QString built = scratch.filePath(file);
        rendal::templates::buildTemplateFile(description, built, t.traps);
        const QString fault = rendal::templates::checkReportTemplate(built, t.traps);
        if (!fault.isEmpty())
            throw rendal::RendalError(file + ": " + fault);
        writeIfChanged(built, QDir(programFolder).filePath(file));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Image plug-ins (for picture sizes) and the PDF's text layout need an
    // application object; no screen is needed for either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt asks for a runtime folder even offscreen; a build machine's shell may lack one.
        const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/rendal-templategen-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromLocal8Bit(runtime));
        QFile::setPermissions(QString::fromLocal8Bit(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QGuiApplication app(argc, argv);
    const bool report = argc == 4 && QByteArray(argv[1]) == "--report";
    const bool pdf = argc == 4 && QByteArray(argv[1]) == "--pdf";
    if (argc != 3 && !report && !pdf) {
        std::fprintf(stderr, "usage: rendal_templategen <description> <output.docx>\n"
                             "       rendal_templategen --report <description> <program folder>\n"
                             "       rendal_templategen --pdf <description> <output.pdf>\n");
        return 2;
    }
    try {
        if (pdf)
            rendal::templates::writeTemplatePdf(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        else if (report)
            buildReportTemplates(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        else
            rendal::templates::buildTemplateFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const rendal::RendalError &e) {
        std::fprintf(stderr, "%s\n", e.text.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
