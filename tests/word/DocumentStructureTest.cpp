// What Word needs of a .docx to read it undamaged: the check that every test
// runs on the documents it has the program write names each kind of fault,
// and the templates the build writes have none.
#include "WordTestSupport.h"
#include "support/DocxCheck.h"

#include "word/Ooxml.h"
#include "word/Package.h"

#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace rendal;
using namespace rendal::word;
using namespace rendal::word::test;

namespace {

// The first element of that name in document order.
pugi::xml_node first(pugi::xml_node root, const char *name)
{
    // Searches depth first and gives a null node when nothing matches; pugixml lets calls on a
    // null node pass without effect, so a damage that finds no target changes nothing and its case
    // fails for want of the fault.
    return root.find_node([name](pugi::xml_node n) { return std::strcmp(n.name(), name) == 0; });
}

pugi::xml_node bookmarkStart(pugi::xml_node root, const char *name)
{
    return root.find_node([name](pugi::xml_node n) {
        return std::strcmp(n.name(), "w:bookmarkStart") == 0 && std::strcmp(n.attribute("w:name").value(), name) == 0;
    });
}

// An end carries only the id, so the name leads to the start and the start's id to the end. Look
// the end up while its start still stands with its own id.
pugi::xml_node bookmarkEnd(pugi::xml_node root, const char *name)
{
    const pugi::xml_attribute id = bookmarkStart(root, name).attribute("w:id");
    return root.find_node([&id](pugi::xml_node n) {
        return std::strcmp(n.name(), "w:bookmarkEnd") == 0 && std::strcmp(n.attribute("w:id").value(), id.value()) == 0;
    });
}

TEST(DocumentStructure, TheCheckNamesEachFaultWordStumblesOver)
{
    // Each row damages a sound document in one way and gives a part of the message expected for
    // it; a null message means no fault at all. The renamed bookmark becomes "m" beside an
    // existing "M", so names have to be compared without regard to case.
    const struct {
        const char *what;
        std::function<void(pugi::xml_node)> damage;
        const char *fault;
    } cases[] = {
        {"sound", [](pugi::xml_node) {}, nullptr},
        {"start without end", [](pugi::xml_node d) { bookmarkEnd(d, "R").parent().remove_child(bookmarkEnd(d, "R")); },
         "Textmarke \"R\" (2) ohne Ende"},
        {"end without start",
         [](pugi::xml_node d) { bookmarkStart(d, "R").parent().remove_child(bookmarkStart(d, "R")); },
         "Ende der Textmarke 2 ohne Anfang"},
        {"end before start",
         [](pugi::xml_node d) {
             // Both marks stay in the document and only their order changes, so pairing them by id
             // alone would miss this. The move works because both lie in the same paragraph.
             pugi::xml_node end = bookmarkEnd(d, "R");
             end.parent().insert_move_before(end, bookmarkStart(d, "R"));
         },
         "Ende der Textmarke 2 ohne Anfang"},
        {"name twice", [](pugi::xml_node d) { bookmarkStart(d, "R").attribute("w:name").set_value("m"); },
         "Textmarke \"m\" doppelt"},
        {"id twice", [](pugi::xml_node d) { bookmarkStart(d, "R").attribute("w:id").set_value("1"); },
         "Textmarken-ID 1 doppelt"},
        {"field without end",
         [](pugi::xml_node d) {
             // Removes only the closing mark and leaves its run in place, so exactly one field
             // stays open.
             pugi::xml_node end = d.find_node([](pugi::xml_node n) {
                 return std::strcmp(n.name(), "w:fldChar") == 0 && std::strcmp(n.attribute("w:fldCharType").value(), "end") == 0;
             });
             end.parent().remove_child(end);
         },
         "1 Feld(er) ohne Ende"},
        {"field end without begin",
         [](pugi::xml_node d) {
             // Here the whole run around the mark goes, hence the second parent. The "separate"
             // that follows is then the first mark without a beginning.
             pugi::xml_node begin = first(d, "w:fldChar");
             begin.parent().parent().remove_child(begin.parent());
         },
         "Feld-\"separate\" ohne Anfang"},
        {"drawing id twice",
         [](pugi::xml_node d) {
             // Four parents lead from the drawing properties through inline, drawing and run to
             // the paragraph. The second picture stands in the next paragraph, so the search
             // starts there and can't find the first one again.
             pugi::xml_node a = first(d, "wp:docPr");
             pugi::xml_node b = a.parent().parent().parent().parent().next_sibling().find_node(
                 [](pugi::xml_node n) { return std::strcmp(n.name(), "wp:docPr") == 0; });
             b.attribute("id").set_value(a.attribute("id").value());
         },
         "Zeichnungs-ID"},
        {"picture without its relationship", [](pugi::xml_node d) { first(d, "a:blip").attribute("r:embed").set_value("rId99"); },
         "Beziehung \"rId99\" fehlt"},
        // The page's text area is 170 x 257 mm; a picture past it is cut.
        {"picture higher than the page",
         [](pugi::xml_node d) { first(d, "wp:extent").attribute("cy").set_value(258LL * kEmuPerMm); },
         "Bild von 5 x 258 mm größer als der Satzspiegel von 170 x 257 mm"},
        {"picture wider than the page",
         [](pugi::xml_node d) { first(d, "wp:extent").attribute("cx").set_value(171LL * kEmuPerMm); },
         "Bild von 171 x 3 mm größer als der Satzspiegel von 170 x 257 mm"},
    };
    QTemporaryDir dir;
    // The size cases change one side only and expect the other as it was, 5 mm wide and 3 mm high.
    // Another pixel size here would change their messages.
    writePicture(dir, "a.png", 20, 10, "PNG");
    // The damages rely on this content: two pictures in neighbouring paragraphs for the repeated
    // drawing id, a field, and the bookmarks M and R, which get the ids 1 and 2 that the messages
    // name.
    const QString sound =
        buildDocx(dir, "sound.docx", "p {picture:a.png}\np {picture:a.png}\np {text:A|Name:} {bookmark:M} {begin:R}x{end:R}\n");
    for (const auto &c : cases) {
        // Loaded anew for each case, so that no damage carries over into the next one.
        Package package = Package::load(sound);
        pugi::xml_document doc;
        parseXml(doc, package.part("word/document.xml"), "word/document.xml");
        c.damage(doc.document_element());
        package.setPart("word/document.xml", toXml(doc));
        const QString path = dir.filePath(QStringLiteral("%1.docx").arg(c.what));
        package.save(path);
        // The check reads the saved file, so the document goes through writing and packing as
        // well.
        const QStringList faults = rendal::test::docxFaults(path);
        if (!c.fault) {
            EXPECT_EQ(faults, QStringList()) << c.what;
            continue;
        }
        // One damage may bring further faults with it, so only the messages that contain the
        // expected text are counted, and there must be exactly one.
        EXPECT_EQ(faults.filter(QString::fromUtf8(c.fault)).size(), 1) << c.what << ": " << faults.join('\n').toStdString();
    }
}

TEST(DocumentStructure, ThePackageItselfIsChecked)
{
    QTemporaryDir dir;
    // A file that can't be opened as a package gives this single fault and nothing more. It is
    // closed first so that its content is on the disk when the check reads it.
    QFile notZip(dir.filePath("kaputt.docx"));
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("kein Paket");
    notZip.close();
    EXPECT_EQ(rendal::test::docxFaults(notZip.fileName()), QStringList{"kein lesbares Paket"});

    // Starts from a sound document and adds two parts: one whose ending has no content type, and a
    // header that breaks off inside its first tag.
    Package package = Package::load(buildDocx(dir, "t.docx", "p x\n"));
    package.setPart("word/media/los.bin", "x");
    package.setPart("word/header9.xml", "<w:hdr");
    package.save(dir.filePath("t2.docx"));
    // Both faults have to appear in one run, so the check must go on after the first. Others may
    // stand beside them, which is why the list isn't compared as a whole.
    const QStringList faults = rendal::test::docxFaults(dir.filePath("t2.docx"));
    EXPECT_TRUE(faults.contains("word/media/los.bin: ohne Inhaltstyp")) << faults.join('\n').toStdString();
    EXPECT_TRUE(faults.contains("word/header9.xml: kein XML")) << faults.join('\n').toStdString();
}

// Every template the build wrote into the program folder: the report
// templates, the photo documentation, the logbook, the data sheets, the sketches.
TEST(DocumentStructure, EveryTemplateOfTheProgramFolderIsSound)
{
    QDirIterator it(QStringLiteral(RENDAL_PROGRAM_DIR), {QStringLiteral("*.docx")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList templates;
    while (it.hasNext()) {
        // next() moves on to the file and filePath() below then names that same file, so this line
        // has to come first. Relative paths keep the subfolder, as in
        // "Skizzen/Fotodokumentation.docx".
        templates << QDir(QStringLiteral(RENDAL_PROGRAM_DIR)).relativeFilePath(it.next());
        rendal::test::expectSoundDocx(it.filePath());
    }
    // With an empty or half-filled program folder the loop above would pass without checking
    // anything, so some templates are asked for by name.
    for (const char *name : {"BerichtSoloHV.docx", "BerichtSoloHV-4SF-3.docx", "Skizzen/Fotodokumentation.docx",
                             "Skizzen/Betriebstagebuch_LFA.docx", "Skizzen/Überhöhungsberechnung.docx"})
        EXPECT_TRUE(templates.contains(QString::fromUtf8(name))) << name;
}

} // namespace
