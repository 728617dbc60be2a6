// The word processor as callers see it: start, documents from templates,
// making a document visible, and the recording double.
#include "WordTestSupport.h"
#include "support/DocxCheck.h"

#include "platform/FakeSystem.h"
#include "platform/ui/ScriptedPrompt.h"
#include "platform/Formats.h"
#include "word/DocxContents.h"
#include "word/DocxWord.h"
#include "word/Package.h"
#include "word/RecordingWord.h"
#include "support/Deadline.h"
#include "support/SpecialFiles.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace rendal;
using namespace rendal::word;
using namespace rendal::word::test;

namespace {

// Drives DocxWord against a fake system and a scripted prompt: AddDocument loads a template, the
// Set and Insert calls fill it, and MakeVisible writes a new file below the common documents
// folder and hands it to the opener. A document must be added before anything is written to it.
// The fake records what was opened and can refuse at once, which throws, or later, which ends as a
// message in the prompt. Counting the pieces of file work shows when files are read. The last test
// covers RecordingWord, which notes the calls as text.
class DocxWordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the common documents folder into the temporary one, so that output stays inside
        // it. The fixture does not create this folder; MakeVisible has to.
        system.folders[CSIDL_COMMON_DOCUMENTS] = dir.filePath("Dokumente");
        system.programs[".docx"] = "LibreOffice Writer";
        // The folders must exist before the template is built into them.
        QDir(dir.path()).mkpath("Vorlagen/Skizzen");
        templatePath = buildDocx(dir, "Vorlagen/Skizzen/Deckel.docx", "p {text:Anlage} {text:Standort}\n");
    }
    // Runs after each test, so every document left in the output folder is checked even where the
    // test itself looks only at names or messages.
    void TearDown() override { rendal::test::expectSoundDocxIn(dir.filePath("Dokumente/Kalvorn/Ausgabe")); }

    QTemporaryDir dir;
    FakeSystem system;
    ScriptedPrompt prompt;
    QString templatePath;
};

// Writing a document needs no word processor: without one the document is
// written all the same, and only showing it fails.
TEST_F(DocxWordTest, WritesWithoutAProgramForDocx)
{
    system.programs.clear();
    system.opensFail = true;
    DocxWord word(system, prompt);
    word.AddDocument(templatePath);
    word.SetFieldText("Anlage", "LFA Klasse I");
    const QString folder = dir.filePath("Dokumente/Kalvorn/Ausgabe");
    // The error comes from opening, after the file was written; the next line reads that file. A
    // title is joined to the time stamp with " - ", and the expected names in these tests rely on
    // the fake system's fixed time.
    EXPECT_THROW(word.MakeVisible("Skizze"), RendalError);
    EXPECT_EQ(readDocxContents(folder + "/Skizze - 2026-12-12 09-30-00.docx").texts.value("Anlage"), "LFA Klasse I");
    // Not even a lookup for a program may happen while the document is written.
    EXPECT_EQ(system.programLookups, 0);
}

TEST_F(DocxWordTest, MakeVisibleWritesANewFileIntoAusgabeAndOpensIt)
{
    DocxWord word(system, prompt);
    // As a settings file names it: backslashes and the old ending.
    word.AddDocument(dir.path() + "\\Vorlagen\\Skizzen\\Deckel.doc");
    word.SetFieldText("Anlage", "LFA Klasse I");
    // Without a title the template's base name is used, followed by a blank and the stamp, not by
    // " - ".
    const QString first = word.MakeVisible();
    // The document stays loaded after it was shown, so a second call writes it again; the number
    // goes before the ending.
    const QString second = word.MakeVisible(); // same second: a new name all the same

    const QString folder = dir.filePath("Dokumente/Kalvorn/Ausgabe");
    EXPECT_EQ(first, folder + "/Deckel 2026-12-12 09-30-00.docx");
    EXPECT_EQ(second, folder + "/Deckel 2026-12-12 09-30-00 (2).docx");
    EXPECT_EQ(system.opened, (QStringList{first, second}));
    EXPECT_EQ(readDocxContents(first).texts.value("Anlage"), "LFA Klasse I");
    // The template itself keeps its empty field.
    EXPECT_NE(readDocxContents(templatePath).texts.value("Anlage"), "LFA Klasse I");
}

TEST_F(DocxWordTest, ATitleNamesTheDocumentWithCharactersAFileSystemRefusesReplaced)
{
    // In the second title each refused character becomes one underscore, so the five after the 1
    // (>, |, *, ? and the backslash) give five, while the tab becomes a blank. In the third the
    // full stop and blank at the end are dropped.
    const struct {
        QString title, name;
    } cases[] = {
        {"Skizze - Muster - Schlammfang 1", "Skizze - Muster - Schlammfang 1 - 2026-12-12 09-30-00.docx"},
        {"Prüfbericht - Tank/Lager: \"Nord\" <1>|*?\\x\tneu", "Prüfbericht - Tank_Lager_ _Nord_ _1_____x neu - 2026-12-12 09-30-00.docx"},
        {"Betriebstagebuch - Ende. ", "Betriebstagebuch - Ende - 2026-12-12 09-30-00.docx"},
    };
    const QString folder = dir.filePath("Dokumente/Kalvorn/Ausgabe");
    for (const auto &c : cases) {
        DocxWord word(system, prompt);
        word.AddDocument(templatePath);
        EXPECT_EQ(word.MakeVisible(c.title), folder + '/' + c.name) << c.title.toStdString();
    }
    // A long site stays within what a file name holds, and a name taken gets a number.
    DocxWord word(system, prompt);
    word.AddDocument(templatePath);
    // Each ü takes two bytes in UTF-8, so the 300 make 600 bytes. The limit below is counted in
    // bytes and includes stamp and ending, so cutting by characters alone could still exceed it.
    const QString longTitle = "Prüfbericht - " + QString(300, QChar(0x00FC));
    const QString first = QFileInfo(word.MakeVisible(longTitle)).fileName();
    const QString second = QFileInfo(word.MakeVisible(longTitle)).fileName();
    EXPECT_LE(first.toUtf8().size(), 255);
    EXPECT_TRUE(first.startsWith("Prüfbericht - üüü")) << first.toStdString();
    // chopped(5) takes off ".docx". Both calls must shorten the title alike, so that only the
    // number tells the names apart.
    EXPECT_EQ(second, first.chopped(5) + " (2).docx");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(DocxWordTest, ADocumentNothingOpensIsNamedWithItsFolderAtOnceOrWhenTheOpenerFails)
{
    const QString folder = dir.filePath("Dokumente/Kalvorn/Ausgabe");
    // The message names the file without its path and gives the folder separately, with the
    // platform's own separators.
    const QString expected = "Das Dokument \"Skizze - Muster - 2026-12-12 09-30-00.docx\" wurde gespeichert, kann aber "
                             "nicht geöffnet werden.\nEs liegt im Ordner \"" + QDir::toNativeSeparators(folder) + "\".";
    {
        system.opensFail = true;
        DocxWord word(system, prompt);
        word.AddDocument(templatePath);
        try {
            word.MakeVisible("Skizze - Muster");
            ADD_FAILURE() << "no error";
        } catch (const RendalError &e) {
            EXPECT_EQ(e.text, expected);
        }
        // A refused opening must not remove the written file.
        EXPECT_TRUE(QFileInfo::exists(folder + "/Skizze - Muster - 2026-12-12 09-30-00.docx"));
    }
    // Clears the first run's file; otherwise the same title and time would give a name ending in "
    // (2)" and the expected message would not fit.
    QDir(folder).removeRecursively();
    system.opensFail = false;
    system.opensFailLater = true;
    DocxWord word(system, prompt);
    word.AddDocument(templatePath);
    // When the refusal comes later, the call returns the path as if all went well, so the error
    // can only reach the user through the prompt.
    EXPECT_EQ(word.MakeVisible("Skizze - Muster"), folder + "/Skizze - Muster - 2026-12-12 09-30-00.docx");
    EXPECT_TRUE(prompt.messages.empty());  // the opener has not answered yet
    system.failLater();
    // ASSERT, because the lines below index the first message.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, expected);
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Error);
}

TEST_F(DocxWordTest, NothingToShowWithoutADocument)
{
    DocxWord word(system, prompt);
    // Showing nothing is no error and opens nothing, while filling a field without a document
    // throws.
    EXPECT_EQ(word.MakeVisible(), QString());
    EXPECT_TRUE(system.opened.isEmpty());
    EXPECT_THROW(word.SetFieldText("Anlage", "x"), RendalError);
}

TEST_F(DocxWordTest, MissingTemplateIsAnErrorAndLeavesNoDocument)
{
    DocxWord word(system, prompt);
    try {
        word.AddDocument(dir.filePath("Vorlagen/Skizzen/Fehlt.doc"));
        FAIL() << "no error";
    } catch (const RendalError &e) {
        EXPECT_TRUE(e.text.startsWith("Die Vorlage \"")) << e.text.toStdString();
        // The message keeps the ending the caller gave, .doc, although such a name also finds a
        // .docx file.
        EXPECT_TRUE(e.text.contains("Fehlt.doc")) << e.text.toStdString();
    }
    EXPECT_EQ(word.document(), nullptr);
    EXPECT_EQ(word.MakeVisible(), QString());
}

// A template that is no regular file, or is larger than any template, is
// neither waited on nor read without end: creating a document from it, or
// inserting it, names the file and why, and leaves no document.
TEST_F(DocxWordTest, ATemplateThatCannotBeReadIsNamedWithWhy)
{
    struct Row {
        const char *what;
        // Returns void because the ASSERT macros used in these functions return from them without
        // a value. A failed one ends only the preparation, not the row.
        std::function<void(const QString &path)> make;
        // Starts with a blank and brings its own full stop, as it is put directly after the quoted
        // path.
        QString reason;  // in the message after the file's name
    };
    std::vector<Row> rows;
    for (const rendal::test::SpecialEntry &e : rendal::test::specialEntries())
        rows.push_back({e.what, e.make, " kann nicht gelesen werden (keine gewöhnliche Datei)."});
    // One byte over the limit, the smallest size that must be refused.
    rows.push_back({"a file larger than any template",
                    [](const QString &path) {
                        QFile f(path);
                        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                        ASSERT_TRUE(f.resize(Package::MaxFileBytes + 1));  // sparse: nothing is written
                    },
                    " kann nicht gelesen werden (größer als 100 MB)."});
    rows.push_back({"a package whose part claims gigabytes",
                    [this](const QString &path) {
                        // Starts from a sound package, so that the forged size is the only thing
                        // wrong with it.
                        Package small = Package::load(templatePath);
                        small.setPart("word/media/bild.png", QByteArray(64, 'x'));  // stored as it is
                        small.save(path);
                        QFile f(path);
                        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                        QByteArray zip = f.readAll();
                        // The central directory's size of the part: 3.75 GB (all ones would mean ZIP64).
                        const QByteArray name = "word/media/bild.png";
                        bool patched = false;
                        // Walks the central directory entries by their signature. In each, the
                        // name's length is a little-endian 16-bit value at offset 28, the name
                        // starts at offset 46 and the uncompressed size is at offset 24. The bytes
                        // 00 00 00 F0 read as 0xF0000000, which is 3.75 times 2 to the 30th.
                        for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
                            const quint16 length = quint8(zip[at + 28]) | quint16(quint8(zip[at + 29]) << 8);
                            if (zip.mid(at + 46, length) != name)
                                continue;
                            std::memcpy(zip.data() + at + 24, "\x00\x00\x00\xF0", 4);
                            patched = true;
                        }
                        // If no entry matched, the file would be a sound package and the row would
                        // fail later with a misleading message.
                        ASSERT_TRUE(patched);
                        // The patch leaves the length unchanged, so writing from the start
                        // replaces the whole file without truncating it.
                        f.seek(0);
                        f.write(zip);
                    },
                    " ist beschädigt."});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = dir.filePath("Vorlagen/Kaputt.docx");
        row.make(path);
        const QString expected = "Die Datei \"" + path + "\"" + row.reason;
        {
            // Covers both attempts on this path, creating and inserting. The check at the end of
            // the block fails if the deadline had to release a reader stuck on a pipe.
            rendal::test::Deadline deadline(std::chrono::milliseconds(2000), {path});
            DocxWord word(system, prompt);
            try {
                word.AddDocument(path);
                ADD_FAILURE() << "no error";
            } catch (const RendalError &e) {
                EXPECT_EQ(e.text, expected);
            }
            EXPECT_EQ(word.document(), nullptr);
            // The same object must take a good template after the failed one; inserting also needs
            // a document to insert into.
            word.AddDocument(templatePath);
            try {
                word.InsertFile(path);
                ADD_FAILURE() << "no error";
            } catch (const RendalError &e) {
                EXPECT_EQ(e.text, expected);
            }
            EXPECT_FALSE(deadline.releasedAReader()) << "a step waited on a pipe";
        }
        // Each row puts its own kind of entry at the same path, so the old one has to go first,
        // and only after the deadline watching it has ended.
        QFile::remove(path);
    }
}

// Runs each piece of a document's file work at once and counts them.
struct CountedWork : DocxWord::FileWork {
    // Points to the test's own counter, which must outlive the work objects. The runner creates
    // these anew, so a count kept inside them would be lost.
    int *pieces;
    explicit CountedWork(int *counter) : pieces(counter) {}
    // Ignores the places and runs the piece before returning, so the count is up to date as soon
    // as the word call is back.
    std::optional<Place> run(const QList<Place> &, std::function<void()> piece) override
    {
        ++*pieces;
        piece();
        return std::nullopt;
    }
};

// What a document will insert is read with its template, in one piece of
// file work with it; each insertion then takes what was read, once, and a
// file that could not be read is refused where it is inserted, with the
// message its own read gives.
TEST_F(DocxWordTest, WhatADocumentInsertsIsReadWithItsTemplate)
{
    const QString inserted = buildDocx(dir, "Vorlagen/Anhang.docx", "p {text:Bild1}\n");
    const QString missing = dir.filePath("Vorlagen/Fehlt.docx");
    const QString picture = dir.filePath("Foto.png");
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));
    int pieces = 0;
    DocxWord word(system, prompt);
    // Set before the first document, so that reading the template is counted too.
    word.setRunner([&pieces] { return std::make_unique<CountedWork>(&pieces); });
    // The first list holds files to insert, the second pictures. The missing file does not make
    // this call fail; its error is kept until the insertion.
    word.AddDocumentReadingAhead(templatePath, {{inserted, missing}, {picture}});
    EXPECT_EQ(pieces, 1);
    word.InsertFile(inserted);
    word.InsertPicture(picture, PictureRoom{});
    // Still one: both insertions used what was read with the template.
    EXPECT_EQ(pieces, 1);
    try {
        word.InsertFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const RendalError &e) {
        EXPECT_EQ(e.text, "Die Datei \"" + missing + "\" wurde nicht gefunden.");
    }
    // The refusal came from the kept result, without another attempt to read.
    EXPECT_EQ(pieces, 1);
    word.InsertFile(inserted);  // a second insertion reads it again
    EXPECT_EQ(pieces, 2);
    const QString shown = word.MakeVisible();
    // Writing the output file is a piece of its own.
    EXPECT_EQ(pieces, 3);
    EXPECT_TRUE(readDocxContents(shown).texts.contains("Bild1"));
    // The next document reads what it names itself.
    word.AddDocument(templatePath);
    word.InsertFile(inserted);
    // One piece for the new template and one for the insertion: nothing read for the previous
    // document is carried over.
    EXPECT_EQ(pieces, 5);
}

TEST_F(DocxWordTest, AFailedWriteLeavesWhatWasFilledForMakeVisible)
{
    DocxWord word(system, prompt);
    word.AddDocument(templatePath);
    word.SetFieldText("Anlage", "Kombianlage LFA");
    // The template has no such field. The error must leave the document and the text already
    // filled in as they were.
    EXPECT_THROW(word.SetFieldText("Text100", "1"), RendalError);
    const QString shown = word.MakeVisible();
    EXPECT_EQ(readDocxContents(shown).texts.value("Anlage"), "Kombianlage LFA");
}

TEST(RecordingWordTest, RecordsCallsAndFailsForUnknownNamesWhenAsked)
{
    RecordingWord word;
    word.AddDocument("C:\\Vorlagen\\Skizzen\\Fotodokumentation.doc");
    word.GoToBookmark("Bild1");
    word.InsertPicture("/fotos/Print_a.jpg", PictureRoom{});
    // Room limits show up in the log only when given: the empty room above adds nothing, while 170
    // by 180 is written out along with the byte count.
    word.InsertPictureData(QByteArray("abc"), "Bild1.jpg", PictureRoom{170, 180});
    word.SetFieldText("Text1", "Schacht");
    word.SetFieldCheck("Check1", true);
    word.GoToPage(3);
    word.GoToBookmark("\\page");
    word.TypeBackspace();
    word.MakeVisible();
    EXPECT_EQ(word.calls, (QStringList{"AddDocument(C:\\Vorlagen\\Skizzen\\Fotodokumentation.doc)",
                                       "GoToBookmark(Bild1)", "InsertPicture(/fotos/Print_a.jpg)",
                                       "InsertPictureData(Bild1.jpg, 3 Bytes, höchstens 170 x 180 mm)",
                                       "SetFieldText(Text1, Schacht)", "SetFieldCheck(Check1, true)", "GoToPage(3)",
                                       "GoToBookmark(\\page)", "TypeBackspace()", "MakeVisible()"}));
    EXPECT_EQ(word.texts.value("Text1"), "Schacht");
    EXPECT_TRUE(word.checks.value("Check1"));
    EXPECT_EQ(word.visibleCount, 1);
    // Holds only pictures passed as bytes; the one inserted by path is not in it.
    EXPECT_EQ(word.pictures, QList<QByteArray>{"abc"});

    // Checked against the real template: Text1 and Bild1 are there, Check1 is not.
    const DocxContents photo = readDocxContents(fotodokumentation());
    // "\page" is among the recorded bookmarks yet not reported as missing, since it is a built-in
    // name and not one a template has to contain.
    EXPECT_EQ(word.missingFrom(photo), QStringList{"Check1"});
    EXPECT_EQ(word.bookmarks, (QStringList{"Bild1", "\\page"}));

    // Until this set is given, every field name is accepted. From here on, names outside it fail
    // with the real error text, which shows the template's file name without its folders.
    word.knownFields = QSet<QString>{"Text1"};
    try {
        word.SetFieldText("Text2", "x");
        FAIL() << "no error";
    } catch (const RendalError &e) {
        EXPECT_EQ(e.text, "Das Formularfeld \"Text2\" fehlt in der Vorlage \"Fotodokumentation.doc\".");
    }
}

} // namespace
