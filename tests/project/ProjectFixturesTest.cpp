// The committed project files opened and written through the windows: the
// file of an untouched project, and the damaged files that the open refuses
// without touching any window.
#include "app/Hauptfenster.h"
#include "app/Startup.h"
#include "project/ProjectBinding.h"
#include "support/FilledProject.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"
#include "widgets/Controls.h"
#include "state/ProjectState.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::project;

namespace {

QByteArray fixture(const QString &name)
{
    return test::fixture(QStringLiteral("project/") + name);
}

// What an open does with the file: the whole file is checked first, and only
// a file that passed reaches the windows (sections, then both passes).
QString open(AppContext &ctx, const QByteArray &bytes, const QString &name)
{
    const Checked c = check(bytes, name);
    if (!c.error.isEmpty())
        return c.error;
    applySections(ctx, c.sections);
    applyPass(ctx, c, 1);
    applyPass(ctx, c, 2);
    return QString();
}

// The lines in which two files differ, for the failure message.
QString differingLines(const QByteArray &got, const QByteArray &want)
{
    const QList<QByteArray> a = got.split('\n'), b = want.split('\n');
    QStringList out;
    for (qsizetype n = 0; n < std::max(a.size(), b.size()); ++n)
        if (a.value(n) != b.value(n))
            out << QStringLiteral("line %1: '%2' != '%3'").arg(n + 1).arg(QString::fromLatin1(a.value(n).trimmed()),
                                                                          QString::fromLatin1(b.value(n).trimmed()));
    return out.join('\n');
}

} // namespace

// The program as it stands after its start on 5 March 2018, saved then: the
// dates of that day, line 179 as the first save sets it.
TEST(ProjectFixtures, AnUntouchedProjectWritesTheEmptyProjectFile)
{
    test::TestContext t;
    t.system.clock = QDateTime(QDate(2018, 3, 5), QTime(9, 0));
    t.forms().Form1->FormCreate();
    runStartup(*t.ctx, {0, false});
    t.shared().project.reportNumberPrefix = QStringLiteral("20180305");
    const QByteArray written = composeProject(*t.ctx);
    const QByteArray committed = fixture(QStringLiteral("leer.vrx"));
    // A dialog whose initial state changes on purpose changes its line here too:
    // that line of the committed file is then edited to match (Windows-1252, CR LF).
    EXPECT_TRUE(written == committed) << differingLines(written, committed).toStdString();
}

// Each damaged file gives its message naming the file and the place, and a
// project open before keeps every control and shared value the file reaches.
TEST(ProjectFixtures, DamagedFilesAreRefusedAndChangeNothing)
{
    const std::pair<const char *, const char *> cases[] = {
        {"leer.vrx", "Die Datei ist leer."},
        {"abgeschnitten.vrx", "endet mitten in einer Zeile"},
        {"cr-am-ende.vrx", "endet mitten in einer Zeile"},
        {"eigendichte-ohne-klammer.vrx", "Zeile 1146: Der Abschnittskopf „Eigendichte]“ hat kein „[“."},
        {"200-zeilen-ohne-abschnitte.vrx", "nur 200 von 695 Wertzeilen und keine Abschnitte"},
        {"index-buchstaben.vrx", "Zeile 22: 'abc' ist kein gültiger Integerwert"},
        {"flag-buchstaben.vrx", "Zeile 371: 'abc' ist kein gültiger boolescher Wert"},
        {"zahl-buchstaben.vrx", "Zeile 382: 'abc' ist kein gültiger Gleitkommawert"},
        {"datum-ungueltig.vrx", "Zeile 420: '31.02.2018' ist kein gültiges Datum"},
        {"items-riesig.vrx", "Abschnitt [ZustSonstSFIn2], Schlüssel Items: Die Liste hat mehr als 1000 Einträge."},
        {"utf16-bom.vrx", "falschen Zeichenkodierung"},
        {"nullzeichen.vrx", "Nullzeichen"},
        {"foto-pfad.vrx", "Zeile 181: '..\\..\\Windows\\win.ini' ist kein reiner Dateiname."},
        {"anhang-pfad.vrx", "Abschnitt [PDFKompakt], Schlüssel Kombi1: '..\\..\\boot.ini' ist kein reiner Dateiname."},
    };
    test::TestContext t;
    test::fillProject(*t.ctx);
    const QByteArray before = composeProject(*t.ctx);
    for (const auto &[file, message] : cases) {
        SCOPED_TRACE(file);
        const QString error = open(*t.ctx, fixture(QStringLiteral("beschaedigt/") + file), QString::fromUtf8(file));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Die Projektdatei %1 ist beschädigt").arg(file))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(message))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("Es wurde nichts geändert."))) << error.toStdString();
        const QByteArray after = composeProject(*t.ctx);
        EXPECT_TRUE(after == before) << differingLines(after, before).toStdString();
    }
    // A sound file does reach the windows, in Windows-1252 and in UTF-8 with its byte-order mark.
    EXPECT_EQ(open(*t.ctx, fixture(QStringLiteral("leer.vrx")), QStringLiteral("leer.vrx")), QString());
    EXPECT_NE(composeProject(*t.ctx), before);
    EXPECT_EQ(open(*t.ctx, fixture(QStringLiteral("utf8-bom.vrx")), QStringLiteral("utf8-bom.vrx")), QString());
}

// A client named like a section, an operator like a key and a memo with two
// line breaks keep to their lines: every other line opens where it was.
TEST(ProjectFixtures, TextsLikeSectionsAndLineBreaksMoveNoLine)
{
    test::TestContext first;
    test::fillProject(*first.ctx);
    TForm1 *f = first.forms().Form1;
    f->AuftraggeberFirmaEdit->setText(QStringLiteral("[Fotos]"));
    qobject_cast<QLineEdit *>(lineControl(*first.ctx, 1))->setText(QStringLiteral("Item0=x"));
    f->HinweiseMemo->setText(QStringLiteral("erste\r\nzweite\nZeile"));
    const auto lines = gatherLines(*first.ctx);

    test::TestContext second;
    EXPECT_EQ(open(*second.ctx, composeProject(*first.ctx), QStringLiteral("a.vrx")), QString());
    EXPECT_EQ(second.forms().Form1->AuftraggeberFirmaEdit->text(), "[Fotos]");
    EXPECT_EQ(second.forms().Form1->HinweiseMemo->text(), "erste zweite Zeile");
    const auto again = gatherLines(*second.ctx);
    for (int n = 0; n < ValueLineCount; ++n)
        if (n != 16) {
            EXPECT_EQ(again[static_cast<size_t>(n)], lines[static_cast<size_t>(n)]) << n;
        }
}
