// How the program found for a document type is started with the document:
// the desktop entry's Exec line read and its field codes filled.
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

// The blanks and the umlaut are deliberate test material: the path has to arrive as one unbroken
// argument.
const QString File = QStringLiteral("/home/pruefer/Kalvorn/Ausgabe/Prüfbericht - Muster - 2026-12-12 09-30-00.docx");

// The name also becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique. An empty command means that nothing is started.
struct ExecCase {
    const char *name;
    const char *entry;
    QStringList command;  // for File
};

const ExecCase cases[] = {
    {"UrlList", "[Desktop Entry]\nName=LibreOffice Writer\nExec=libreoffice --writer %U\n",
     {"libreoffice", "--writer", File}},
    {"OneFileInsideAnArgument", "[Desktop Entry]\nExec=writer --open=%f --icon %i %c\n",
     {"writer", "--open=" + File, "--icon"}},
    {"QuotedProgramWithBlanks", "[Desktop Entry]\nExec=\"/opt/Office Suite/bin/writer\" \"a \\\\\"b\\\\\"\" %F\n",
     {"/opt/Office Suite/bin/writer", "a \"b\"", File}},
    {"NoFieldCodeTakesTheFileLast", "[Desktop Entry]\nExec=abiword --nosplash 100%%\n",
     {"abiword", "--nosplash", "100%", File}},
    {"OnlyTheEntryGroupCounts",
     "[Desktop Action new]\nExec=writer --new\n[Desktop Entry]\nExec=writer %u\n", {"writer", File}},
    {"LocalisedKeysAreNotExec", "[Desktop Entry]\nExec[de]=falsch\nExec = richtig %f\n", {"richtig", File}},
    {"HiddenEntryOpensNothing", "[Desktop Entry]\nExec=writer %f\nHidden=true\n", {}},
    {"NoExec", "[Desktop Entry]\nName=Nichts\n", {}},
};

class DesktopEntryCommand : public ::testing::TestWithParam<ExecCase> {};

} // namespace

TEST_P(DesktopEntryCommand, StartsTheProgramWithTheFile)
{
    const ExecCase &c = GetParam();
    EXPECT_EQ(commandForFile(desktopExecArguments(QString::fromUtf8(c.entry)), File), c.command);
}

INSTANTIATE_TEST_SUITE_P(Entries, DesktopEntryCommand, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DesktopEntry, FoundInTheUsersDataFolderBeforeTheSystems)
{
    QTemporaryDir tmp;
    for (const char *folder : {"home/applications", "system/applications"}) {
        QDir().mkpath(tmp.filePath(folder));
        QFile f(tmp.filePath(folder) + "/writer.desktop");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_DATA_HOME", tmp.filePath("home").toUtf8());
    // The search must get past a relative folder and one that does not exist before it reaches the
    // system folder.
    qputenv("XDG_DATA_DIRS", ("relativ:" + tmp.filePath("leer") + ":" + tmp.filePath("system")).toUtf8());
    EXPECT_EQ(desktopEntryPath("writer.desktop"), tmp.filePath("home/applications/writer.desktop"));
    QFile::remove(tmp.filePath("home/applications/writer.desktop"));
    EXPECT_EQ(desktopEntryPath("writer.desktop"), tmp.filePath("system/applications/writer.desktop"));
    EXPECT_EQ(desktopEntryPath("fehlt.desktop"), QString());
    // Joined to the system folder this name would lead to an existing file, yet a name containing
    // a path finds nothing.
    EXPECT_EQ(desktopEntryPath("../applications/writer.desktop"), QString());
    // The environment belongs to the whole process, and the folders named in it vanish with tmp.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
}
