#include "platform/Cp1252.h"
#include "platform/Formats.h"
#include "platform/IniFile.h"
#include "support/Deadline.h"
#include "support/OrdinaryUser.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace rendal;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString copyFixture(const QTemporaryDir &dir)
{
    const QString path = dir.filePath("Rendal.ini");
    QFile::copy(QStringLiteral(RENDAL_FIXTURES "/platform/windows.ini"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace

TEST(IniFile, ReadsWindowsFileCaseInsensitively)
{
    QTemporaryDir dir;
    IniFile ini(copyFixture(dir));
    EXPECT_EQ(ini.readString("PRUEFER", "name"), QStringLiteral("Jürgen Müller"));
    EXPECT_EQ(ini.readString("Pruefer", "Firma"), QStringLiteral("Prüfdienst Süd GmbH"));  // blanks and quotes go
    EXPECT_EQ(ini.readString("Pruefer", "Fehlt", "Vorgabe"), "Vorgabe");
    EXPECT_TRUE(ini.readBool("update", "onstart", false));
    EXPECT_EQ(ini.readInteger("Befristung", "Frist1", 7), 7);  // not a number
    EXPECT_EQ(ini.readSection("Befristung"), (QStringList{"Frist1", "Frist4"}));
    EXPECT_EQ(ini.readSections(), (QStringList{"Pruefer", "Befristung", "Update"}));
}

TEST(IniFile, WriteKeepsEverythingElseAndReachesTheDiskAtOnce)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir);
    const QByteArray before = fileBytes(path);
    IniFile ini(path);
    ini.writeString("befristung", "FRIST1", QStringLiteral("2 Wochen"));
    ini.writeString("Befristung", "Frist2", QStringLiteral("3 Monate"));
    ini.writeBool("Neu", "Schalter", false);
    const QByteArray after = fileBytes(path);
    QByteArray expected = before;
    expected.replace("Frist1=1 Monat\r\n", "Frist1=2 Wochen\r\n");
    expected.replace("Frist4=max. 5 Jahre\r\n", "Frist4=max. 5 Jahre\r\nFrist2=3 Monate\r\n");
    expected += "\r\n[Neu]\r\nSchalter=0\r\n";
    EXPECT_EQ(after, expected);
    // another object sees the change
    EXPECT_EQ(IniFile(path).readString("Befristung", "Frist1"), "2 Wochen");
}

TEST(IniFile, ValuesAreCappedAndStayOnOneLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    IniFile ini(path);
    ini.writeString("S", "Lang", QString(3000, 'a'));
    ini.writeString("S", "Zeilen", "eins\r\nzwei");
    IniFile again(path);
    EXPECT_EQ(again.readString("S", "Lang").size(), 2047);
    EXPECT_EQ(again.readString("S", "Zeilen"), "eins  zwei");
    EXPECT_EQ(again.readSection("S").size(), 2);
}

TEST(IniDocument, SectionsAfterValueLines)
{
    // The project file: plain value lines first, then sections.
    IniDocument doc(QStringLiteral("Erste Zeile\nx=y ohne Abschnitt\n\n[Liste]\nAnzahl=2\n"));
    doc.writeString("Liste", "0", "Mängelfrei");
    doc.writeString("Fotos", "Foto10", "bild.jpg");
    EXPECT_EQ(doc.readString("Liste", "Anzahl"), "2");
    EXPECT_FALSE(doc.valueExists("", "x"));
    EXPECT_EQ(doc.text(), QStringLiteral("Erste Zeile\r\nx=y ohne Abschnitt\r\n\r\n[Liste]\r\nAnzahl=2\r\n0=Mängelfrei\r\n"
                                         "\r\n[Fotos]\r\nFoto10=bild.jpg\r\n"));
    doc.eraseSection("liste");
    EXPECT_FALSE(doc.sectionExists("Liste"));
    EXPECT_TRUE(doc.text().startsWith("Erste Zeile\r\nx=y ohne Abschnitt\r\n"));
}

TEST(IniFile, UnwritableFileIsAnErrorInGerman)
{
    QTemporaryDir tmp;
    QFile blocker(tmp.filePath("kein Ordner"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // a missing folder ("No such file or directory") and a file in place of a folder ("Not a directory")
    const std::pair<QString, QString> cases[] = {
        {tmp.filePath("fehlt/x.ini"), "nicht vorhanden"},
        {tmp.filePath("kein Ordner/x.ini"), "an dieser Stelle steht eine Datei statt eines Ordners"},
    };
    for (const auto &[path, reason] : cases) {
        IniFile ini(path);
        try {
            ini.writeString("S", "K", "v");
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const RendalError &e) {
            EXPECT_EQ(e.text, "In " + path + " kann nicht geschrieben werden (" + reason + ")");
        }
    }
}

// The look-ups of the profile calls over a text indexed once: the first of
// equal sections and keys counts, names compare without case (umlauts too),
// a "[" inside a line starts nothing, and every write is seen by the next read.
TEST(IniDocument, LookUpsAfterIndexingAndWriting)
{
    IniDocument doc(QString::fromUtf8("wert=[kein Abschnitt]\n"
                                      "  [Ärger]  \n"
                                      "Schlüssel = \"eins\"\n"
                                      "schlüssel=zwei\n"
                                      "x=a[b]\n"
                                      "[Zweiter]\n"
                                      "k=1\n"
                                      "[ärger]\n"
                                      "neu=nie gelesen\n"));
    EXPECT_EQ(doc.readString(QString::fromUtf8("ÄRGER"), QString::fromUtf8("SCHLÜSSEL")), "eins");
    EXPECT_EQ(doc.readString(QString::fromUtf8("Ärger"), "x"), "a[b]");
    EXPECT_FALSE(doc.valueExists(QString::fromUtf8("Ärger"), "neu"));
    EXPECT_FALSE(doc.sectionExists("kein Abschnitt"));
    EXPECT_TRUE(doc.hasEntries("zweiter"));
    EXPECT_EQ(doc.readSections(), QStringList({QString::fromUtf8("Ärger"), "Zweiter", QString::fromUtf8("ärger")}));

    doc.writeString("Zweiter", "k", "2");
    doc.writeString("Zweiter", "l", "3");
    doc.writeString(QString::fromUtf8("Ärger"), "x", "b");
    EXPECT_EQ(doc.readString("zweiter", "K"), "2");
    EXPECT_EQ(doc.readString("zweiter", "l"), "3");
    EXPECT_EQ(doc.readString(QString::fromUtf8("Ärger"), "x"), "b");
    doc.deleteKey(QString::fromUtf8("ärger"), QString::fromUtf8("schlüssel"));
    EXPECT_EQ(doc.readString(QString::fromUtf8("Ärger"), QString::fromUtf8("Schlüssel")), "zwei");
    doc.eraseSection(QString::fromUtf8("ÄRGER"));
    EXPECT_FALSE(doc.sectionExists(QString::fromUtf8("ärger")));
    EXPECT_EQ(doc.text(), QStringLiteral("wert=[kein Abschnitt]\r\n[Zweiter]\r\nk=2\r\nl=3\r\n"));
}

// A settings file as it reaches the reader: as a Windows program or a Linux
// editor saves it (UTF-8, UTF-16, a stray byte-order mark, a last line without
// its break) it is read whole and without a word; only lines of control
// characters are left out, and named.
TEST(IniFile, SettingsTextAsEditorsSaveIt)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
        QString fault;  // part of the one fault; empty: none
    };
    const QString koeln = QString::fromUtf8("[User]\r\nOrt=Köln\r\n");
    const QString lastLine = QString::fromUtf8("[Befristung]\nFrist4=max. 5 Jahre nach Prüfung");
    QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
    for (const QChar c : koeln) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        utf16le.append(low).append(high);
        utf16be.append(high).append(low);
    }
    const Case cases[] = {
        {"Windows-1252", cp1252::encode(koeln), koeln, {}},
        {"UTF-16 little-endian", utf16le, koeln, {}},
        {"UTF-16 big-endian", utf16be, koeln, {}},
        {"UTF-8", koeln.toUtf8(), koeln, {}},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + koeln.toUtf8(), koeln, {}},
        {"Windows-1252 after a stray byte-order mark", "\xEF\xBB\xBF" + cp1252::encode(koeln), koeln, {}},
        {"last line without its break", lastLine.toUtf8(), lastLine, {}},
        {"control characters", QByteArray("[User]\r\n\x01\x02=x\r\nOrt=Bonn\r\n\x81\r\n"), "[User]\r\nOrt=Bonn\r\n",
         "2 Zeile(n) mit Steuerzeichen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList faults;
        EXPECT_EQ(readSettingsText(c.bytes, &faults), c.text);
        EXPECT_EQ(faults.size(), c.fault.isEmpty() ? 0 : 1) << faults.join('\n').toStdString();
        if (!c.fault.isEmpty()) {
            EXPECT_TRUE(faults.join('\n').contains(c.fault)) << faults.join('\n').toStdString();
        }
    }
}

// A file a Linux editor saved (UTF-8, no break after the last line) is read
// as it stands and written to as any other: the next write stores it as
// Windows-1252 with CR LF, the last line whole and the umlauts kept.
TEST(IniFile, FileSavedByALinuxEditorIsWrittenToAsUsual)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Rendal.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8("[Befristung]\nFrist1=sofort\nFrist4=max. 5 Jahre (Prüfung)").toUtf8());
    f.close();

    IniFile ini(path);
    EXPECT_FALSE(ini.damaged());
    EXPECT_EQ(ini.readString("Befristung", "Frist4"), QString::fromUtf8("max. 5 Jahre (Prüfung)"));
    ini.writeString("SonstigeAnlagenZustandFreierText", "Anzahl", "1");
    EXPECT_EQ(fileBytes(path), cp1252::encode(QString::fromUtf8("[Befristung]\r\nFrist1=sofort\r\nFrist4=max. 5 Jahre (Prüfung)\r\n"
                                                                "\r\n[SonstigeAnlagenZustandFreierText]\r\nAnzahl=1\r\n")));
}

// Whatever stands in a settings file's place is neither waited on nor read
// without end: it reads as empty and says why. No write goes into, through or
// over anything but a regular file (or a link to one), and the error names
// the file and the reason; a file too large to be read is damaged, and a
// write replaces it, as any damaged file.
TEST(IniFile, OnlyARegularFileIsReadOrWrittenAndNothingWaits)
{
    const QString notRegular = QStringLiteral("keine gewöhnliche Datei");
    struct Row {
        const char *what;
        std::function<void(const QString &path, const QString &dir)> make;
        QString unreadable;  // why nothing was read, empty for a file read or missing
        QString refused;     // why the write failed, empty where it went through
        bool damaged = false;
        QString readBack = QString();  // a written value read back from the file, where the write went through
    };
    std::vector<Row> rows;
    for (const test::SpecialEntry &e : test::specialEntries())
        rows.push_back({e.what, [make = e.make](const QString &path, const QString &) { make(path); }, notRegular,
                        notRegular});
    rows.push_back({"a link to a FIFO",
                    [](const QString &path, const QString &dir) {
                        test::specialEntries()[0].make(dir + "/Rohr");
                        ASSERT_TRUE(QFile::link(dir + "/Rohr", path));
                    },
                    notRegular, notRegular});
    rows.push_back({"a folder", [](const QString &path, const QString &) { QDir().mkpath(path); },
                    "an dieser Stelle steht ein Ordner statt einer Datei",
                    "an dieser Stelle steht ein Ordner statt einer Datei"});
    rows.push_back({"a link to nothing",
                    [](const QString &path, const QString &dir) { ASSERT_TRUE(QFile::link(dir + "/fehlt.ini", path)); },
                    "Verknüpfung auf ein fehlendes Ziel", "Verknüpfung auf ein fehlendes Ziel"});
    rows.push_back({"a file larger than any settings file",
                    [](const QString &path, const QString &) {
                        QFile f(path);
                        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                        ASSERT_TRUE(f.resize(IniFile::MaxBytes + 1));  // sparse: nothing is written
                    },
                    "größer als 64 MB", QString(), true, "neu"});
    rows.push_back({"a link to a regular file",
                    [](const QString &path, const QString &dir) {
                        QFile f(dir + "/echt.ini");
                        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                        f.write("[S]\r\nAlt=1\r\n");
                        f.close();
                        ASSERT_TRUE(QFile::link(dir + "/echt.ini", path));
                    },
                    QString(), QString(), false, "neu"});

    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Rendal.ini");
        row.make(path, dir.path());
        const QByteArray before = test::entryState(path);
        {
            test::Deadline deadline(std::chrono::milliseconds(2000), {path, dir.filePath("Rohr")});
            IniFile ini(path);
            EXPECT_EQ(ini.unreadable(), row.unreadable);
            EXPECT_EQ(ini.damaged(), row.damaged);
            EXPECT_EQ(ini.keptAsItIs(), !row.refused.isEmpty() && !row.unreadable.isEmpty());
            EXPECT_TRUE(ini.faults().isEmpty());
            if (!row.unreadable.isEmpty()) {
                EXPECT_TRUE(ini.readSections().isEmpty());
            }
            try {
                ini.writeString("S", "Neu", "neu");
                EXPECT_TRUE(row.refused.isEmpty());
                EXPECT_EQ(IniFile(path).readString("S", "Neu"), row.readBack);
                EXPECT_TRUE(IniFile(path).unreadable().isEmpty());
            } catch (const RendalError &e) {
                EXPECT_EQ(e.text, QStringLiteral("In %1 kann nicht geschrieben werden (%2)").arg(path, row.refused));
                EXPECT_EQ(test::entryState(path), before);
            }
            EXPECT_FALSE(deadline.releasedAReader()) << "a step waited on a pipe";
        }
        // A link stays a link; what it leads to takes the write.
        if (before.startsWith("link:") && row.refused.isEmpty()) {
            EXPECT_EQ(test::entryState(path), before);
            EXPECT_EQ(IniFile(dir.filePath("echt.ini")).readString("S", "Alt"), "1");
        }
        // The write leaves nothing beside the file.
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeAll("Rendal.ini");
        left.removeAll("Rohr");
        left.removeAll("echt.ini");
        EXPECT_EQ(left, QStringList());
    }
}

// A settings file made read-only is not replaced, though its folder would allow it.
TEST(IniFile, AReadOnlyFileStaysAsItIs)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir);
    const QByteArray before = fileBytes(path);
    test::handOver(dir.path());
    test::asOrdinaryUser([&] {
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
        IniFile ini(path);
        EXPECT_THROW(ini.writeString("S", "K", "v"), RendalError);
        EXPECT_EQ(fileBytes(path), before);
    });
}
