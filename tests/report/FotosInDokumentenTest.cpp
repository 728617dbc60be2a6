// The photos in Word documents: the photo documentation of its own and the
// report's photo appendix, written by DocxWord into the real templates and
// read back; the page removal by the template's ranges; the ways out.
#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "capture/Bilder.h"
#include "capture/PhotoImage.h"
#include "platform/Formats.h"
#include "report/Berichtsfelder.h"
#include "report/Fotodokumentation.h"
#include "report/ReportTestSupport.h"
#include "support/DocxCheck.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "word/DocxContents.h"
#include "word/DocxDocument.h"
#include "word/DocxWord.h"
#include "word/WordTestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace rendal;

namespace {

using test::expectRestored;
using test::Report;

const QString kPhotoTemplate = QStringLiteral(RENDAL_PROGRAM_DIR "/Skizzen/Fotodokumentation.docx");

// A small photo of its own colour for each slot, so that every print copy differs.
Photo photoFor(int k)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((k * 17) % 360, 200, 100 + k * 7));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return decodePhoto(jpeg);
}

int groupOf(int k) { return (k - 1) / 6 + 1 > 4 ? 4 : (k - 1) / 6 + 1; }

// One report run or photo documentation through DocxWord on the real templates.
struct Documents {
    Report r;
    TBilderForm &photos = *r.t.forms().BilderForm;

    Documents()
    {
        r.t.system.programs[QStringLiteral(".docx")] = QStringLiteral("Textverarbeitung");
        r.t.useDocxWord();
        r.t.shared().paths.templateFolder = QStringLiteral(RENDAL_PROGRAM_DIR);
    }
    void fill(const QList<int> &photoSlots)
    {
        for (int k : photoSlots)
            photos.setPhoto(k, photoFor(k));
    }
    // The document shown last; empty when none was.
    QString shown() const { return r.t.system.opened.isEmpty() ? QString() : r.t.system.opened.last(); }
    QString documentation()
    {
        r.t.system.opened.clear();
        report::FotodokumentationErstellen(*r.t.ctx);
        return shown();
    }
    QString report()
    {
        r.t.system.opened.clear();
        r.run();
        return shown();
    }
};

// What the photo part of a document must hold for the photos of `photoSlots`.
void expectPhotos(const QString &docx, const QString &photoPart, const QList<int> &photoSlots, const TBilderForm &photos,
                  const std::string &row)
{
    const word::DocxContents shown = word::readDocxContents(docx);
    const word::DocxContents blank = word::readDocxContents(kPhotoTemplate);
    const QList<QByteArray> media = word::test::mediaParts(docx);
    bool stays[5] = {};
    for (int k : photoSlots)
        stays[groupOf(k)] = true;
    for (int k = 1; k <= 20; ++k) {
        const QString field = QStringLiteral("Text%1").arg(k);
        const QString number = QStringLiteral("FotoNr%1").arg(k);
        const bool filled = photoSlots.contains(k);
        // A filled cell: the picture over its number and caption; an empty one
        // announces no photo, it holds only its empty number and caption fields.
        EXPECT_EQ(photoPart.contains(QStringLiteral("[Bild]¶[%1=Foto %2:] [%3=").arg(number).arg(k).arg(field)), filled)
            << row << " slot " << k;
        EXPECT_EQ(photoPart.contains(QStringLiteral("Foto %1:").arg(k)), filled) << row << " slot " << k;
        EXPECT_EQ(media.count(photos.photos[size_t(k - 1)].printCopy), filled ? 1 : 0) << row << " slot " << k;
        // The place of a slot without a photo stays as the template has it, on a
        // page that stays; a group without any photo is gone with its fields.
        EXPECT_EQ(shown.texts.contains(field), stays[groupOf(k)]) << row << " slot " << k;
        if (stays[groupOf(k)]) {
            EXPECT_EQ(shown.texts.value(field), filled ? photos.slotEdit(k)->text() : blank.texts.value(field))
                << row << " slot " << k;
            EXPECT_EQ(shown.texts.value(number), filled ? QStringLiteral("Foto %1:").arg(k) : blank.texts.value(number))
                << row << " slot " << k;
        }
    }
    EXPECT_EQ(photoPart.count(QStringLiteral("[Bild]")), photoSlots.size()) << row;
    const int staying = int(std::count(std::begin(stays), std::end(stays), true));
    // One break between staying groups, none before the first or at the end.
    EXPECT_EQ(photoPart.count(QStringLiteral("[Seite]")), std::max(0, staying - 1)) << row;
    EXPECT_FALSE(photoPart.endsWith(QStringLiteral("[Seite]¶"))) << row;
}

// What a reader finds in the cells of the photo tables, in reading order:
// the fields' results on the line under the picture, blanks collapsed.
QStringList cellTexts(const QString &outline)
{
    static const QRegularExpression field(QStringLiteral("\\[[A-Za-z0-9]+=([^\\]]*)\\]"));
    QStringList cells;
    qsizetype from = 0;
    while ((from = outline.indexOf('{', from)) >= 0) {
        const qsizetype to = outline.indexOf('}', from);
        for (const QString &row : outline.mid(from + 1, to - from - 1).split(QStringLiteral(" / ")))
            for (QString cell : row.split(QStringLiteral(" | "))) {
                cell.remove(QStringLiteral("[Bild]")).replace(field, QStringLiteral("\\1"));
                cells << cell.replace(QChar(0xB6), ' ').simplified();
            }
        from = to;
    }
    return cells;
}

// A template folder with the report template and a photo documentation built
// from the shipped description with each line passed through `edit`.
QString templateFolderWith(Documents &d, const QString &name, const std::function<QString(const QString &)> &edit)
{
    QFile source(QStringLiteral(RENDAL_TEMPLATES_DIR "/Skizzen/Fotodokumentation.vorlage"));
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(source.readAll()).split('\n'))
        lines << edit(line);
    const QString folder = d.r.t.tmp.filePath(name);
    templates::buildTemplate(lines.join('\n'), folder, folder + "/Skizzen/Fotodokumentation.docx");
    QFile::copy(QStringLiteral(RENDAL_PROGRAM_DIR "/BerichtSoloHV.docx"), folder + "/BerichtSoloHV.docx");
    return folder;
}

struct SlotSet {
    const char *name;
    QList<int> photoSlots;
};

QList<int> range(int from, int to)
{
    QList<int> r;
    for (int k = from; k <= to; ++k)
        r << k;
    return r;
}

class FotosInDokumenten : public ::testing::TestWithParam<SlotSet> {};

TEST_P(FotosInDokumenten, PicturesAtTheFilledSlotsAndOnlyTheirGroupPages)
{
    const SlotSet &set = GetParam();
    Documents d;
    d.fill(set.photoSlots);

    const QString documentation = d.documentation();
    if (set.photoSlots.isEmpty()) {
        EXPECT_EQ(d.r.t.prompt.lastText(), "Es sind keine Fotos vorhanden.");
        EXPECT_TRUE(documentation.isEmpty());
    } else {
        ASSERT_FALSE(documentation.isEmpty());
        word::DocxDocument doc(documentation);
        const QString outline = doc.outline();
        // The heading stays at the top of the first photo page.
        EXPECT_TRUE(outline.startsWith("Fotodokumentation¶")) << set.name;
        expectPhotos(documentation, outline, set.photoSlots, d.photos, set.name);
        std::set<int> groups;
        for (int k : set.photoSlots)
            groups.insert(groupOf(k));
        EXPECT_EQ(doc.pageCount(), int(groups.size())) << set.name;
        EXPECT_TRUE(d.r.t.prompt.messages.empty()) << set.name;
    }

    Documents withoutPhotos;
    const int reportPages = word::DocxDocument(withoutPhotos.report()).pageCount();
    const QString report = d.report();
    ASSERT_FALSE(report.isEmpty());
    word::DocxDocument doc(report);
    const QString outline = doc.outline();
    if (set.photoSlots.isEmpty()) {
        EXPECT_EQ(outline, word::DocxDocument(withoutPhotos.shown()).outline());
        return;
    }
    const qsizetype appendix = outline.lastIndexOf(QStringLiteral("[Seite]¶Fotodokumentation¶"));
    ASSERT_GE(appendix, 0) << set.name;
    expectPhotos(report, outline.mid(appendix + 8), set.photoSlots, d.photos, set.name);
    std::set<int> groups;
    for (int k : set.photoSlots)
        groups.insert(groupOf(k));
    EXPECT_EQ(doc.pageCount(), reportPages + int(groups.size())) << set.name;
}

INSTANTIATE_TEST_SUITE_P(
    SlotSets, FotosInDokumenten,
    ::testing::Values(SlotSet{"all", range(1, 20)}, SlotSet{"s1to6", range(1, 6)},
                      SlotSet{"s1to6and8", range(1, 6) << 8}, SlotSet{"s1s2s4", {1, 2, 4}},
                      SlotSet{"s7to12only", range(7, 12)}, SlotSet{"s2to20", range(2, 20)},
                      SlotSet{"s20only", {20}}, SlotSet{"s1only", {1}},
                      SlotSet{"s1to5", range(1, 5)}, SlotSet{"s1to19", range(1, 19)}, SlotSet{"none", {}}),
    [](const ::testing::TestParamInfo<SlotSet> &info) { return std::string(info.param.name); });

// The documents as Word reads them: removing the photo pages leaves no
// bookmark without its start or its end, whatever the number of photos.
TEST(FotosInDokumentenStructure, WithNoneOneSevenOrTwentyPhotosEveryDocumentIsSound)
{
    for (int count : {0, 1, 7, 20}) {
        Documents d;
        d.fill(range(1, count));
        const QString documentation = d.documentation();
        EXPECT_EQ(documentation.isEmpty(), count == 0) << count;
        if (!documentation.isEmpty()) {
            EXPECT_EQ(test::docxFaults(documentation), QStringList()) << count;
        }
        const QString report = d.report();
        ASSERT_FALSE(report.isEmpty()) << count;
        EXPECT_EQ(test::docxFaults(report), QStringList()) << count;
    }
}

// Every combination of staying groups on the real template: exactly those
// groups, one page each, the heading first, no empty page and no break at the end.
TEST(FotosInDokumentenRanges, EveryGroupCombinationLeavesOnlyItsPages)
{
    const int first[] = {1, 7, 13, 19};
    QTemporaryDir dir;
    for (int mask = 1; mask < 16; ++mask) {
        std::array<bool, 4> stays{};
        int staying = 0;
        for (int g = 0; g < 4; ++g)
            staying += (stays[size_t(g)] = (mask >> g) & 1);
        word::DocxDocument doc(kPhotoTemplate);
        for (const QString &range : report::photoRangesToRemove(stays))
            doc.removeBookmarkRange(range);
        doc.save(dir.filePath("out.docx"));
        test::expectSoundDocx(dir.filePath("out.docx"));
        const QString outline = doc.outline();
        EXPECT_EQ(doc.pageCount(), staying) << mask;
        EXPECT_EQ(outline.count("[Seite]"), staying - 1) << mask;
        EXPECT_TRUE(outline.startsWith("Fotodokumentation¶")) << mask;
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(doc.hasBookmark(QStringLiteral("Bild%1").arg(first[g])), stays[size_t(g)]) << mask << " " << g;
        // Only what adds no height stays of a removed break: its empty paragraph.
        EXPECT_FALSE(outline.contains(QStringLiteral("[Seite]¶[Seite]"))) << mask;
    }
    EXPECT_EQ(report::photoRangesToRemove({true, true, true, true}), QStringList());
    EXPECT_EQ(report::photoRangesToRemove({false, false, false, true}),
              (QStringList{"Gruppe1", "Umbruch1", "Gruppe2", "Umbruch2", "Gruppe3", "Umbruch3"}));
}

// The slot table names the photo dialog's caption edits and the catalogue's fields.
TEST(FotosInDokumentenRanges, SlotTableNamesTheDialogsEditsAndTheTemplatesNames)
{
    test::TestContext t;
    const word::DocxContents blank = word::readDocxContents(kPhotoTemplate);
    ASSERT_EQ(photoSlotTable().size(), 20u);
    for (const PhotoSlotNames &slot : photoSlotTable()) {
        EXPECT_EQ(t.forms().BilderForm->findChild<QLineEdit *>(slot.captionEdit), t.forms().BilderForm->slotEdit(slot.slot));
        EXPECT_TRUE(blank.bookmarks.contains(slot.bookmark)) << slot.slot;
        EXPECT_TRUE(blank.texts.contains(slot.captionField)) << slot.slot;
        EXPECT_TRUE(blank.texts.contains(slot.numberField)) << slot.slot;
        EXPECT_EQ(slot.group, groupOf(slot.slot));
    }
    for (int g = 1; g <= 4; ++g)
        EXPECT_TRUE(blank.bookmarks.contains(photoGroupRange(g)));
    for (int b = 1; b <= 3; ++b)
        EXPECT_TRUE(blank.bookmarks.contains(photoBreakRange(b)));
}

// "Fotodokumentation der Mängel" alone decides about the appendix.
TEST(FotosInDokumentenReport, OnlyTheDefectsPhotoBoxDecides)
{
    // The cover names the enclosure by the same box, so both runs clear it.
    Documents none;
    none.r.t.forms().Drucken2->FotoCheckBox->setChecked(false);
    const QString plain = word::DocxDocument(none.report()).outline();

    Documents cleared;
    cleared.fill(range(1, 20));
    cleared.r.t.forms().Drucken2->FotoCheckBox->setChecked(false);
    EXPECT_EQ(word::DocxDocument(cleared.report()).outline(), plain);
    EXPECT_TRUE(word::readDocxContents(cleared.shown()).bookmarks.contains(NeueSeiteBookmark));

    Documents other;
    other.fill(range(1, 20));
    other.r.t.forms().Drucken2->FotoAnlageCheckBox->setChecked(false);
    EXPECT_EQ(word::DocxDocument(other.report()).outline().count("[Bild]"), plain.count("[Bild]") + 20);
}

// The documents show the photos the inspector sees now, whatever lies in the
// project folder: imported after a save, replaced, removed, never saved.
TEST(FotosInDokumentenNow, PhotosAsTheDialogHoldsThem)
{
    Documents d;
    SharedValues &s = d.r.t.shared();
    s.paths.photoRoot = d.r.t.tmp.filePath("Fotos") + '/';
    s.project.projectFileName = QStringLiteral("Projekt.rdl");
    const QString folder = s.paths.photoRoot + s.project.projectFileName;
    QDir().mkpath(folder);
    // Old print copies of a save: slot 5 has since been removed, slot 3 replaced.
    for (int k : {1, 3, 5}) {
        QFile old(folder + QStringLiteral("/Print_%1.jpg").arg(k, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(photoFor(k + 10).encoded);
    }
    d.fill({1, 3, 5});
    d.photos.setPhoto(3, photoFor(13));
    d.photos.RemoveClick(5);
    d.fill({2}); // imported after the save
    const QByteArray replaced = d.photos.photos[2].printCopy;
    ASSERT_EQ(replaced, makePrintCopy(fullPicture(photoFor(13))));

    const QString shown = d.documentation();
    ASSERT_FALSE(shown.isEmpty());
    const QList<QByteArray> media = word::test::mediaParts(shown);
    EXPECT_EQ(media.size(), 3);
    EXPECT_EQ(media.count(replaced), 1);
    EXPECT_EQ(media.count(d.photos.photos[1].printCopy), 1);
    const QString outline = word::DocxDocument(shown).outline();
    EXPECT_FALSE(outline.contains("[Bild]¶[FotoNr5="));
    EXPECT_TRUE(outline.contains("[Bild]¶[FotoNr2=Foto 2:] [Text2="));

    // Never saved: no project file name, the photos are there all the same.
    s.project.projectFileName.clear();
    EXPECT_EQ(word::test::mediaParts(d.documentation()).size(), 3);
    EXPECT_EQ(word::test::mediaParts(d.report()).count(replaced), 1);
}

TEST(FotosInDokumentenNow, CaptionsDefaultEditedAndEmpty)
{
    Documents d;
    d.fill({1, 2, 3});
    d.photos.Edit2->setText(QStringLiteral("Zulauf mit Ölfilm"));
    d.photos.Edit3->clear();
    for (const QString &shown : {d.documentation(), d.report()}) {
        const word::DocxContents c = word::readDocxContents(shown);
        EXPECT_EQ(c.texts.value("Text1"), "Lage der Anlage");
        EXPECT_EQ(c.texts.value("Text2"), "Zulauf mit Ölfilm");
        EXPECT_EQ(c.texts.value("Text3"), "");
        EXPECT_EQ(c.texts.value("Text4"), word::readDocxContents(kPhotoTemplate).texts.value("Text4"));
    }
}

// Both ways in run the photo documentation, and any photo enables them.
TEST(FotosInDokumentenCalls, MenuAndDialogButtonMakeTheDocumentation)
{
    Documents d;
    EXPECT_FALSE(d.r.t.forms().Form1->BilderBlatterstellen1->isEnabled());
    d.fill({9});
    EXPECT_TRUE(d.r.t.forms().Form1->BilderBlatterstellen1->isEnabled());
    EXPECT_TRUE(d.photos.sButton1->isEnabled());
    d.r.t.forms().Form1->BilderBlatterstellen1->trigger();
    EXPECT_EQ(d.r.t.system.opened.size(), 1);
    d.photos.sButton1->click();
    EXPECT_EQ(d.r.t.system.opened.size(), 2);
    expectRestored(d.r);
}

// No program for ".docx": the photo documentation is written all the same,
// and the one message names it and its folder.
TEST(FotosInDokumentenCalls, WithoutWordProcessorTheDocumentIsWrittenAndNamed)
{
    Report r;
    r.t.forms().BilderForm->setPhoto(1, photoFor(1));
    test::writeDocumentsWithoutViewer(r.t);
    runHandler(r.t.prompt, [&] { report::FotodokumentationErstellen(*r.t.ctx); });
    test::expectWrittenAndNamed(r.t, QStringLiteral("Fotodokumentation - Muster - "));
    expectRestored(r);
}

TEST(FotosInDokumentenCalls, MissingTemplateRestoresCursorAndProgressThenFails)
{
    Documents d;
    d.fill({1});
    d.r.t.shared().paths.templateFolder = d.r.t.tmp.filePath("leer");
    try {
        report::FotodokumentationErstellen(*d.r.t.ctx);
        ADD_FAILURE() << "no error";
    } catch (const RendalError &e) {
        EXPECT_TRUE(e.text.contains("Fotodokumentation.docx")) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains("fehlt")) << e.text.toStdString();
    }
    expectRestored(d.r);
    EXPECT_TRUE(d.r.t.system.opened.isEmpty());
}

TEST(FotosInDokumentenCalls, RecordedCallsReadBookmarkPictureCaption)
{
    Report r;
    r.word->knownFields.reset(); // every name is tried
    r.t.forms().BilderForm->setPhoto(2, photoFor(2));
    r.t.shared().paths.templateFolder = QStringLiteral(RENDAL_PROGRAM_DIR);
    report::FotodokumentationErstellen(*r.t.ctx);
    const QStringList calls = r.word->calls;
    const qsizetype at = calls.indexOf("GoToBookmark(Bild2)");
    ASSERT_GE(at, 0) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.at(at + 1).startsWith("InsertPictureData(Foto 2, "));
    EXPECT_EQ(calls.at(at + 2), "SetFieldText(Text2, Beschreibung)");
    EXPECT_EQ(calls.filter("RemoveBookmarkRange").size(), 6);
    EXPECT_EQ(calls.last(), "MakeVisible()");
    EXPECT_EQ(r.word->pictures, QList<QByteArray>{r.t.forms().BilderForm->photos[1].printCopy});
}

// A template kept from before the ranges: the photos are placed, nothing is
// removed, and the template and its missing ranges are named once.
TEST(FotosInDokumentenOldTemplate, PhotosPlacedNothingRemovedRangesNamed)
{
    Documents d;
    const QString folder =
        templateFolderWith(d, "alt", [](const QString &line) { return line.startsWith('{') ? QString() : line; });
    d.r.t.shared().paths.templateFolder = folder;
    d.fill({1, 8});

    const QString shown = d.documentation();
    ASSERT_FALSE(shown.isEmpty());
    word::DocxDocument doc(shown);
    EXPECT_EQ(doc.pageCount(), 4);
    EXPECT_EQ(doc.outline().count("[Bild]"), 2);
    const QString message = d.r.t.prompt.lastText();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(folder + "/Skizzen/Fotodokumentation.docx")))
        << message.toStdString();
    EXPECT_TRUE(message.contains("Gruppe1, Umbruch1, Gruppe2, Umbruch2, Gruppe3, Umbruch3, Gruppe4"))
        << message.toStdString();
    EXPECT_EQ(d.r.t.prompt.messages.size(), 1u);
    expectRestored(d.r);

    try {
        d.report();
        ADD_FAILURE() << "no message";
    } catch (const RendalError &e) {
        EXPECT_TRUE(e.text.contains("Gruppe1, Umbruch1")) << e.text.toStdString();
    }
    EXPECT_EQ(word::DocxDocument(d.shown()).outline().count("[Bild]"), 2);
}

// A reader refers to a photo by its number: a filled cell reads "Foto <slot>:"
// before its caption, whichever cells before it are empty; an empty cell reads
// nothing. The caption field holds the caption alone.
TEST(FotosInDokumentenNumbers, FilledCellsReadTheirSlotNumberEmptyCellsNothing)
{
    Documents d;
    d.fill({1, 3, 8});
    d.photos.slotEdit(3)->clear();
    d.photos.slotEdit(8)->setText(QStringLiteral("Ablauf mit Ölfilm"));
    QStringList expected(12);
    expected[0] = QStringLiteral("Foto 1: Lage der Anlage");
    expected[2] = QStringLiteral("Foto 3:");
    expected[7] = QStringLiteral("Foto 8: Ablauf mit Ölfilm");

    const QString documentation = d.documentation();
    EXPECT_EQ(cellTexts(word::DocxDocument(documentation).outline()), expected);
    EXPECT_EQ(word::readDocxContents(documentation).texts.value("Text8"), "Ablauf mit Ölfilm");
    const QString report = word::DocxDocument(d.report()).outline();
    const qsizetype appendix = report.lastIndexOf(QStringLiteral("[Seite]¶Fotodokumentation¶"));
    ASSERT_GE(appendix, 0);
    EXPECT_EQ(cellTexts(report.mid(appendix)), expected);
    EXPECT_TRUE(d.r.t.prompt.messages.empty()) << d.r.t.prompt.texts().join('\n').toStdString();
}

// A template without the number fields (kept from before them, or the
// inspector's own) is filled as it always was, and nothing is named missing.
TEST(FotosInDokumentenNumbers, ATemplateWithoutNumberFieldsReadsAsBefore)
{
    Documents d;
    static const QRegularExpression numberField(QStringLiteral("\\{text:FotoNr\\d+\\} "));
    d.r.t.shared().paths.templateFolder =
        templateFolderWith(d, "ohneNummern", [](QString line) { return line.remove(numberField); });
    d.fill({1, 3, 8});
    d.photos.slotEdit(3)->clear();
    QStringList expected(12);
    expected[0] = QStringLiteral("Lage der Anlage");
    expected[7] = QStringLiteral("Beschreibung");

    const QString documentation = d.documentation();
    EXPECT_FALSE(word::readDocxContents(documentation).texts.contains("FotoNr1"));
    EXPECT_EQ(cellTexts(word::DocxDocument(documentation).outline()), expected);
    const QString report = word::DocxDocument(d.report()).outline();
    EXPECT_EQ(cellTexts(report.mid(report.lastIndexOf(QStringLiteral("[Seite]¶Fotodokumentation¶")))), expected);
    EXPECT_TRUE(d.r.t.prompt.messages.empty()) << d.r.t.prompt.texts().join('\n').toStdString();
}

// A report template without "NeueSeite": no appendix, the place named in the
// report's one message about missing fields.
TEST(FotosInDokumentenReport, TemplateWithoutNeueSeiteIsNamed)
{
    Report r;
    r.t.forms().BilderForm->setPhoto(1, photoFor(1));
    try {
        r.run();
        ADD_FAILURE() << "no message";
    } catch (const RendalError &e) {
        EXPECT_TRUE(e.text.contains("NeueSeite")) << e.text.toStdString();
    }
    EXPECT_FALSE(r.word->calls.contains("InsertNewPage()"));
    EXPECT_EQ(r.word->visibleCount, 1);
    expectRestored(r);
}

} // namespace
