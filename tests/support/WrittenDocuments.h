#pragma once
// Documents as the program's own .docx layer writes them, from the program
// folder's templates for the project "Muster", on a machine where nothing
// may open them.
#include "platform/ui/Events.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "support/TestContext.h"
#include "word/DocxWord.h"

#include <QDir>
#include <gtest/gtest.h>

namespace rendal::test {

// DocxWord in place of the test double. Whatever the test held of the
// double is gone with it.
inline void writeDocuments(ProgramContext &t)
{
    t.useDocxWord();
    Paths &paths = t.shared().paths;
    paths.programFolder = QStringLiteral(RENDAL_PROGRAM_DIR "/");
    paths.templateFolder = QStringLiteral(RENDAL_PROGRAM_DIR);
    paths.reportTemplateFile = QStringLiteral("/BerichtSoloHV.docx");
    paths.photoRoot = t.tmp.filePath("Fotos") + '/';
    paths.userSettingsFolder = t.tmp.filePath("user") + '/';
    QDir().mkpath(paths.userSettingsFolder);
    t.shared().project.projectFileName = QStringLiteral("Muster.vrx");
}

// The same on a machine with no program for ".docx": every open fails.
inline void writeDocumentsWithoutViewer(TestContext &t)
{
    writeDocuments(t);
    t.system.programs.remove(QStringLiteral(".docx"));
    t.system.opensFail = true;
}

// What the inspector reads when nothing opens the written document.
inline QString notOpenedMessage(const QString &file, const QString &folder)
{
    return "Das Dokument \"" + file + "\" wurde gespeichert, kann aber nicht geöffnet werden.\nEs liegt im Ordner \"" +
           QDir::toNativeSeparators(folder) + "\".";
}

// One document was written, its name begins with `title`, and the one
// message names it and its folder.
inline void expectWrittenAndNamed(TestContext &t, const QString &title)
{
    const QStringList made = QDir(t.documentFolder()).entryList(QDir::Files);
    ASSERT_EQ(made.size(), 1) << made.join(", ").toStdString();
    EXPECT_TRUE(made[0].startsWith(title)) << made[0].toStdString();
    ASSERT_EQ(t.prompt.messages.size(), 1u) << t.prompt.texts().join("\n").toStdString();
    EXPECT_EQ(t.prompt.lastText(), notOpenedMessage(made[0], t.documentFolder()));
}

} // namespace rendal::test
