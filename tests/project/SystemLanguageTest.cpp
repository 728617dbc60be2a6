// The program writes and reads its numbers and dates in its own formats,
// whatever language the system speaks: Qt sets the C library's locale from
// the environment at start, and a German one writes "0,5" where a
// conversion of the C library writes a number.
#include "support/FilledProject.h"
#include "support/SavedProject.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <clocale>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

const char *const German = "de_DE.UTF-8";

bool localeInstalled(const char *name)
{
    locale_t l = newlocale(LC_ALL_MASK, name, locale_t(nullptr));
    if (!l)
        return false;
    freelocale(l);
    return true;
}

// The second program opens `source` and saves it as `target`, started in `language`.
void resave(const QString &root, const QString &source, const QString &target, const QString &language)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANG", "LC_ALL", "LC_NUMERIC", "LC_TIME", "LANGUAGE"})
        env.insert(QString::fromLatin1(name), language);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(SECOND_PROGRAM), {QStringLiteral("resave"), root, source, target});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << language.toStdString() << ": " << program.readAllStandardError().toStdString();
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A project written and read in a German system is byte for byte the one
// written and read in the C locale.
TEST(SystemLanguage, AProjectSavedInGermanIsTheOneSavedInC)
{
    if (!localeInstalled(German))
        GTEST_SKIP() << German << " is not installed here";
    test::Inspector t;
    test::fillProject(*t.ctx);
    const QString source = t.tmp.filePath(QStringLiteral("Anlage.vrx"));
    t.saveAs(source);
    ASSERT_TRUE(QFile::exists(source));
    const QString root = t.shared().paths.photoRoot;
    const QString inC = t.tmp.filePath(QStringLiteral("C.vrx")), inGerman = t.tmp.filePath(QStringLiteral("Deutsch.vrx"));
    resave(root, source, inC, QStringLiteral("C"));
    resave(root, source, inGerman, QString::fromLatin1(German));
    const QByteArray c = bytes(inC);
    ASSERT_FALSE(c.isEmpty());
    // The first oblique-rain input, 1.25, as the file holds it.
    EXPECT_TRUE(c.contains("=1,25\r\n")) << c.left(2000).toStdString();
    EXPECT_EQ(bytes(inGerman), c);
}
