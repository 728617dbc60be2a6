#include "sketch/SketchGenerator.h"

#include "context/AppContext.h"
#include "context/WordOutput.h"
#include "app/Hauptfenster.h"
#include "context/SettingsFiles.h"
#include "widgets/WaitCursor.h"
#include "platform/Formats.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "word/DocxWord.h"
#include "state/Paths.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>

namespace rendal::sketch {
namespace {

bool isAbsolute(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    return QDir::isAbsolutePath(path) || drive.match(path).hasMatch();
}

// A template folder that does not answer keeps its template: the document's
// start names the folder then.
bool templateExists(const QString &path)
{
    return word::lookForDocument(path) != word::DocumentLook::Missing;
}

} // namespace

QString templatePath(const AppContext &ctx, const Row &row, const QString &settingsValue)
{
    const QString value = settingsValue.trimmed().isEmpty() ? QString::fromLatin1(row.defaultPath) : settingsValue;
    const QString relative = pathFromSettings(value);
    if (isAbsolute(relative))
        return relative;
    const QString inTemplateFolder = ctx.shared.paths.templateFolder + QChar('/') + relative;
    if (!templateExists(inTemplateFolder)) {
        const QString shipped = ctx.shared.paths.programFolder + relative;
        if (templateExists(shipped))
            return shipped;
    }
    return inTemplateFolder;
}

void generate(AppContext &ctx, const Tank &tank)
{
    // The table is read at every run, so a changed settings file counts at once.
    const IniFile settings(userSettingsFile(ctx));
    const Row *row = findRow(tank.kombination);
    if (!row) {
        ctx.prompt.showMessage(NoRowMessage);
        return;
    }
    if (!tank.fehler.isEmpty()) {
        // The values are those of an earlier input; a sketch of them would mislead.
        ctx.prompt.errorBox(tank.fehler + QStringLiteral("\nKeine Skizzenerstellung möglich, solange eine Eingabe "
                                                         "keine gültige Zahl ist."));
        return;
    }
    const QString path = templatePath(ctx, *row, settings.readString(SettingsSection, QString::fromLatin1(row->iniKey)));

    WaitCursor hourglass;
    word::Word *word = ctx.word.get();
    word->AddDocument(path);
    const QString site = ctx.forms.Form1->Standortedit->text();
    std::exception_ptr failure;
    try {
        word->SetFieldText(QStringLiteral("Anlage"), tank.anlage);
        word->SetFieldText(QStringLiteral("Standort"), site);
        for (const Field &f : row->fields)
            word->SetFieldText(f.name(), fieldText(f, tank.werte));
    } catch (const RendalError &) {
        failure = std::current_exception();  // the user sees what was filled; the error naming the field follows
    }
    if (const auto error = showDocument(*word, outputTitle(ctx, QStringLiteral("Skizze"), site, tank.anlage), failure))
        std::rethrow_exception(error);
}

} // namespace rendal::sketch
