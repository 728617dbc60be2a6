#include "platform/Cp1252.h"
#include "platform/Formats.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    for (const QString &path : {tmp.filePath("fehlt/x.ini"), tmp.filePath("kein Ordner/x.ini")}) {
        IniFile ini(path);
        try {
            ini.writeString("S", "K", "v");
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const RendalError &e) {
            EXPECT_EQ(e.text, "In " + path + " kann nicht geschrieben werden");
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

// A settings file as it reaches the reader: UTF-16 and UTF-8 decoded, a cut
// last line and lines of control characters left out, each fault named once;
// a sound Windows-1252 file comes back as it is.
TEST(IniFile, SettingsTextFaults)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
        QStringList faultParts;
    };
    const QString utf16 = QString::fromUtf8("[User]\r\nOrt=Köln\r\n");
    const Case cases[] = {
        {"Windows-1252", cp1252::encode(QString::fromUtf8("[User]\r\nOrt=Köln\r\n")), QString::fromUtf8("[User]\r\nOrt=Köln\r\n"), {}},
        {"UTF-16", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2),
         utf16, {"UTF-16"}},
        {"UTF-8", QString::fromUtf8("[User]\r\nOrt=Köln\r\n").toUtf8(), QString::fromUtf8("[User]\r\nOrt=Köln\r\n"), {"UTF-8"}},
        {"cut", "[User]\r\nOrt=K\xf6", "[User]\r\n", {QString::fromUtf8("abgeschnitten"), QString::fromUtf8("„Ort=Kö“")}},
        {"control characters", QByteArray("[User]\r\n\x01\x02=x\r\nOrt=Bonn\r\n\x81\r\n"), "[User]\r\nOrt=Bonn\r\n",
         {"2 Zeile(n) mit Steuerzeichen"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList faults;
        EXPECT_EQ(readSettingsText(c.bytes, &faults), c.text);
        EXPECT_EQ(faults.size(), c.faultParts.isEmpty() ? 0 : 1) << faults.join('\n').toStdString();
        for (const QString &part : c.faultParts)
            EXPECT_TRUE(faults.join('\n').contains(part)) << faults.join('\n').toStdString();
    }
}
