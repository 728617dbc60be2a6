/*
 * Moves values between the program's windows and project files in both directions and compares the
 * two ends. Writing gathers the lines and sections from form controls and SharedValues into bytes;
 * a full open runs check, then applySections, then applyPass 1 and 2, so that lists hold their
 * items before value lines select in them. Each test builds its own TestContext, and where a
 * written file is read back a second one takes it, so a value found there must have come through
 * the file. Results are looked for in the controls as well as in the shared values, because one
 * line or section can feed both.
 */
#include "project/ProjectBinding.h"

#include "app/Hauptfenster.h"
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
#include "capture/Bilder.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Wartung.h"
#include "platform/Cp1252.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "state/SizingValues.h"
#include "support/FilledProject.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>

#include <functional>

#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::project;

TEST(ProjectBinding, EveryLineResolvesToAControlOfItsKind)
{
    test::TestContext t;
    // Failing lines are collected before the single expectation, so one run reports all of them
    // with number, table source and the class of the control found, or "-" when lineControl gave
    // none.
    QStringList missing;
    for (int n = 0; n < ValueLineCount; ++n)
        if (!lineResolves(*t.ctx, n)) {
            QObject *o = lineControl(*t.ctx, n);
            missing << QStringLiteral("%1 %2 %3").arg(n).arg(QString::fromUtf8(lineTable()[static_cast<size_t>(n)].source))
                           .arg(o ? QString::fromUtf8(o->metaObject()->className()) : QStringLiteral("-"));
        }
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

// A list that also takes typed text keeps it in the project file where its
// value line holds only the item index: every such list of the program is
// one of the lists whose texts the file keeps, and each of those is one.
TEST(ProjectBinding, EveryListThatTakesTypedTextBesideAnIndexLineKeepsItsText)
{
    test::TestContext t;
    QList<int> typing;
    for (int n = 0; n < ValueLineCount; ++n) {
        const Encoding e = lineTable()[static_cast<size_t>(n)].encoding;
        // Lines of other encodings are passed over, since only these two reduce a list to a
        // position.
        if (e != Encoding::Index && e != Encoding::IndexPlus1)
            continue;
        // The cast gives null for a line bound to something other than a combo box, and the
        // condition then drops it together with lists that take no typing.
        if (auto *list = qobject_cast<QComboBox *>(lineControl(*t.ctx, n)); list && list->isEditable())
            typing << n;
    }
    // Both lists are compared in order. typing grows with the line number, so listTextTable() has
    // to be sorted by ascending line and hold no line twice.
    QList<int> kept;
    for (const ListTextEntry &entry : listTextTable()) {
        kept << entry.line;
        // An entry's key must equal the object name of the control at its line, so that the table
        // and the form can't drift apart.
        EXPECT_EQ(lineControl(*t.ctx, entry.line)->objectName(), QString::fromLatin1(entry.key)) << entry.line;
    }
    EXPECT_EQ(typing, kept);
}

// Every line written, applied in a fresh program and written again gives the
// same file, the floats' own densities and the lists' typed texts included.
TEST(ProjectBinding, AFilledProjectWritesTheSameFileAfterOpening)
{
    test::TestContext first;
    test::fillProject(*first.ctx);
    const QByteArray written = composeProject(*first.ctx);
    const auto lines = gatherLines(*first.ctx);
    EXPECT_EQ(lines[17], "2");
    EXPECT_EQ(lines[381], "381,25");
    EXPECT_EQ(lines[19], "20.01.2019");
    EXPECT_EQ(lines[367], "Platzhalter");
    // The filled values reached their controls: nearly every line differs from a fresh project's.
    test::TestContext fresh;
    const auto untouched = gatherLines(*fresh.ctx);
    QStringList same;
    for (int n = 0; n < ValueLineCount; ++n)
        if (untouched[static_cast<size_t>(n)] == lines[static_cast<size_t>(n)]
            && !QByteArray(lineTable()[static_cast<size_t>(n)].source).isEmpty())
            same << QString::number(n);
    // Alternating check states leave half the boxes as a fresh project has them.
    EXPECT_LT(same.size(), ValueLineCount / 4) << same.join(' ').toStdString();
    EXPECT_NE(composeProject(*fresh.ctx).mid(written.indexOf("\r\n[")), written.mid(written.indexOf("\r\n[")));

    test::TestContext second;
    // Both settings must be in place before applySections runs, because it builds attachment paths
    // from photoRoot, the project file name and the stored bare name. photoRoot is put in front
    // without a separator, hence the slash at its end.
    second.shared().paths.photoRoot = second.tmp.filePath("Fotos") + '/';
    second.shared().project.projectFileName = QStringLiteral("voll.vrx");
    // check() gets no context, so it can't change one. It gives back either an error text or the
    // decoded data that the three apply calls use.
    const Checked checked = check(written, QStringLiteral("voll.vrx"));
    ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
    // Value lines hold positions in lists that sections fill, so the sections go first. Lines
    // marked as held in the line table wait for the second pass.
    applySections(*second.ctx, checked.sections);
    applyPass(*second.ctx, checked, 1);
    applyPass(*second.ctx, checked, 2);
    const QByteArray again = composeProject(*second.ctx);
    // The path lies in the second context's own temporary folder, so it was built anew there and
    // not carried over from the first project.
    EXPECT_EQ(second.shared().attachments.installationProtocols[1][0], second.tmp.filePath("Fotos/voll.vrx/Installation 5.pdf"));
    // Every one of the thirty lists was found and carried its own finding.
    for (int i = 1; i <= ListSectionCount; ++i)
        EXPECT_TRUE(written.contains(QStringLiteral("Eigener Befund %1:").arg(i).toLatin1())) << i;

    // The typed texts follow directly behind the own densities, and the ß is the single byte 0xDF.
    EXPECT_TRUE(written.contains("[Eigendichte]\r\nKombiundLFAI=0,93\r\nLFAII=0,85\r\n[Listentexte]\r\n"
                                 "Celsius1Combo=310 hei\xdf\r\n"));
    EXPECT_EQ(second.shared().sizing.floatDensityClassII, 0.85);
    // The typed text has to reach the control itself; equal file bytes alone wouldn't show what
    // the list displays.
    EXPECT_EQ(second.forms().AbscheideranlageForm->Bar3Combo->currentText(), QString::fromUtf8("315 heiß"));
    const QList<QByteArray> a = written.split('\n');
    const QList<QByteArray> b = again.split('\n');
    // The sizes must agree before the loop, since b is read at a's positions. Going line by line
    // lets a failure name each differing line with both texts.
    ASSERT_EQ(a.size(), b.size());
    QStringList differing;
    for (qsizetype n = 0; n < a.size(); ++n)
        if (a[n] != b[n])
            differing << QStringLiteral("%1: '%2' != '%3'").arg(n).arg(QString::fromLatin1(b[n]), QString::fromLatin1(a[n]));
    EXPECT_TRUE(differing.isEmpty()) << differing.join('\n').toStdString();
}

namespace {

// The condition list a list section names ("Form.list").
QComboBox *list(test::TestContext &t, int section)
{
    // Picks the form whose object name is the part before the dot and finds the combo box by the
    // part behind it. The result is null when no form matches or the form has no list of that
    // name.
    const QStringList path = sectionTable()[static_cast<size_t>(section)].target.split('.');
    for (QWidget *form : t.forms().all())
        if (form->objectName() == path[0])
            return form->findChild<QComboBox *>(path[1]);
    return nullptr;
}

// An untouched project's value lines followed by the given section block.
QByteArray withSections(test::TestContext &t, const QString &block)
{
    // The first header belongs to section 0, so cutting there removes the whole section part and
    // leaves the value lines as the context gives them. An empty block therefore makes a file
    // without sections.
    QByteArray bytes = composeProject(*t.ctx);
    bytes.truncate(bytes.indexOf("[ZustSonstSFIn2]"));
    return bytes + cp1252::encode(block);
}

// A failed ASSERT leaves only this helper, not the test that called it. The caller then goes on
// with a context to which nothing was applied.
void openInto(test::TestContext &t, const QByteArray &bytes)
{
    const Checked c = check(bytes, QStringLiteral("Muster.vrx"));
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    applySections(*t.ctx, c.sections);
    applyPass(*t.ctx, c, 1);
    applyPass(*t.ctx, c, 2);
}

} // namespace

// Each case opens a file whose only section is the given block into a
// project that already holds other values, as a second open in one run does.
TEST(ProjectSections, ApplyWithTheDefaultsOfMissingKeys)
{
    // expect runs after the sections of block were applied, on the context that was filled with
    // other values beforehand.
    struct Case {
        const char *block;
        std::function<void(test::TestContext &)> expect;
    };
    // These items stand in list 0 before each case, which tells a list emptied by the file from
    // one left alone.
    const QStringList before{QStringLiteral("alt 1"), QStringLiteral("alt 2")};
    // In the first three cases the section is there, so list 0 is replaced. The number of entries
    // comes from Items and not from the Item keys: without Items, an Item0 adds nothing, and 0 or
    // -3 gives an empty list too.
    const Case cases[] = {
        {"[ZustSonstSFIn2]\r\nItems=0\r\n", [](test::TestContext &t) { EXPECT_EQ(list(t, 0)->count(), 0); }},
        {"[ZustSonstSFIn2]\r\nItem0=a\r\n", [](test::TestContext &t) { EXPECT_EQ(list(t, 0)->count(), 0); }},
        {"[ZustSonstSFIn2]\r\nItems=-3\r\n", [](test::TestContext &t) { EXPECT_EQ(list(t, 0)->count(), 0); }},
        {"[ZustSFSFAbd2]\r\nItems=3\r\nItem0=a\r\nItem1=\r\nItem2=c\r\n",
         [&](test::TestContext &t) {
             // The blank Item1 keeps its place, so "c" stays at index 2. Dropping it would shift
             // the positions that value lines refer to.
             QComboBox *l = list(t, 27);
             ASSERT_EQ(l->count(), 3);
             EXPECT_EQ(l->itemText(0), "a");
             EXPECT_EQ(l->itemText(1), "");
             EXPECT_EQ(l->itemText(2), "c");
             // A QComboBox normally selects its first item when an empty one is filled, so having
             // no selection here takes a deliberate reset. The choice is left to the value lines.
             EXPECT_EQ(l->currentIndex(), -1);
             // Lists the file does not name keep what they held.
             EXPECT_EQ(list(t, 0)->itemText(0), before[0]);
         }},
        {"[Wartung]\r\nx=1\r\n", [](test::TestContext &t) { EXPECT_EQ(t.forms().Wartungform->sComboBox1->currentIndex(), 0); }},
        {"[Wartung]\r\nmonatlEntleerung=7\r\n",
         [](test::TestContext &t) { EXPECT_EQ(t.forms().Wartungform->sComboBox1->currentIndex(), -1); }},
        {"[LFA_Andere_Konfig]\r\nSF=1\r\n",
         [](test::TestContext &t) {
             // SF=1 ticks the first box and absent part keys count as unticked. The absent
             // arrangement falls back to index 3, the entry that asks for a choice.
             TLFAKonfigForm *f = t.forms().LFAKonfigForm;
             EXPECT_EQ(f->sComboBox1->currentIndex(), 3);
             EXPECT_EQ(f->sComboBox1->currentText(), QString::fromUtf8("Bitte wählen ..."));
             EXPECT_TRUE(f->sCheckBox1->isChecked());
             EXPECT_FALSE(f->sCheckBox2->isChecked());
         }},
        {"[Eigendichte]\r\nKombiundLFAI=0,93\r\n",
         [](test::TestContext &t) {
             // One key feeds two windows: KombiundLFAI is shown in KlasseIForm and in
             // KombianlageForm. LFAII is absent, reads as 0 and is shown as "0".
             EXPECT_EQ(t.forms().KlasseIForm->sEdit1->text(), "0,93");
             EXPECT_EQ(t.forms().KombianlageForm->sEdit1->text(), "0,93");
             EXPECT_EQ(t.forms().FAForm->sEdit1->text(), "0");
             // The context held 0.5 before, so 0.93 can only come from the file.
             EXPECT_EQ(t.shared().sizing.floatDensityClassI, 0.93);
             EXPECT_EQ(t.shared().sizing.floatDensityClassII, 0);
             EXPECT_TRUE(t.shared().sizing.floatDensitiesFromFile);
         }},
        {"[PDFKompakt]\r\nKombi1=Protokoll.pdf\r\n",
         [](test::TestContext &t) {
             // Within a section that is there, an absent key clears its slot, so the earlier
             // kombi2.pdf goes. The group at index 1 has a section of its own, which this file
             // lacks, and keeps its path.
             const auto &p = t.shared().attachments.installationProtocols;
             EXPECT_EQ(p[0][0], t.shared().paths.photoRoot + "Muster.vrx/Protokoll.pdf");
             EXPECT_EQ(p[0][1], "");
             EXPECT_EQ(p[1][0], "/alt/sf.pdf");
         }},
        {"[Entwaesserungsplan]\r\nName=plan.pdf\r\n",
         [](test::TestContext &t) {
             EXPECT_EQ(t.shared().attachments.drainagePlanFile, t.shared().paths.photoRoot + "Muster.vrx/plan.pdf");
         }},
        {"[Fotos]\r\nFoto12Name=0012.jpg\r\nFoto20Beschreibung=Schacht\r\n",
         [](test::TestContext &t) {
             // The section starts at photo 10. Foto12Name therefore lands at index 11 and the
             // absent Foto10Name clears index 9, while index 0 belongs to photo 1, has no key here
             // and keeps its name.
             TBilderForm *b = t.forms().BilderForm;
             EXPECT_EQ(b->photoFileNames[11], "0012.jpg");
             EXPECT_EQ(b->photoFileNames[9], "");
             EXPECT_EQ(b->photoFileNames[0], "0001.jpg");
             // Captions count from photo 10 as well: sEdit1 is photo 10 and sEdit11 photo 20. The
             // absent Foto10Beschreibung clears the "alt" set before.
             EXPECT_EQ(b->sEdit11->text(), "Schacht");
             EXPECT_EQ(b->sEdit1->text(), "");
         }},
        {"[Schr\xe4gregenberechnung]\r\nL\xe4ngeA02=2,5\r\n",
         [](test::TestContext &t) {
             // The shared array is laid out row by row with five values to a row. Length A is at
             // offset 1, so row 2 has it at 5 + 1 = 6. Absent keys turn the 9 set beforehand into
             // 0.
             const auto &rain = t.shared().sizing.obliqueRain;
             EXPECT_EQ(rain[6], 2.5);  // row 2, length A
             EXPECT_EQ(rain[0], 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block);
        test::TestContext t;
        SharedValues &v = t.shared();
        v.paths.photoRoot = t.tmp.filePath("Fotos") + '/';
        v.project.projectFileName = QStringLiteral("Muster.vrx");
        list(t, 0)->clear();
        list(t, 0)->addItems(before);
        v.attachments.installationProtocols[0][1] = QStringLiteral("/alt/kombi2.pdf");
        v.attachments.installationProtocols[1][0] = QStringLiteral("/alt/sf.pdf");
        // The values set here differ from the defaults of absent keys, so a slot the file cleared
        // can't pass for one it never touched.
        v.sizing.obliqueRain.fill(9);
        v.sizing.floatDensityClassI = 0.5;
        t.forms().BilderForm->photoFileNames[0] = QStringLiteral("0001.jpg");
        t.forms().BilderForm->photoFileNames[9] = QStringLiteral("0010.jpg");
        t.forms().BilderForm->sEdit1->setText(QStringLiteral("alt"));
        const Checked checked = check(withSections(t, QString::fromLatin1(c.block)), QStringLiteral("Muster.vrx"));
        ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
        // The two passes are left out on purpose: value lines would select in the lists and could
        // hide what the sections did by themselves.
        applySections(*t.ctx, checked.sections);
        c.expect(t);
    }
}

TEST(ProjectSections, WindowsFileWithUmlautsOpensExactly)
{
    test::TestContext t;
    openInto(t, test::fixture(QStringLiteral("project/umlaute.vrx")));
    EXPECT_EQ(qobject_cast<QLineEdit *>(lineControl(*t.ctx, 0))->text(), QString::fromUtf8("Müller & Söhne GmbH"));
    QComboBox *l = list(t, 7);
    ASSERT_EQ(l->count(), 3);
    EXPECT_EQ(l->itemText(0), QString::fromUtf8("Rißbildung"));
    EXPECT_EQ(l->itemText(1), QString::fromUtf8("Ölfilm an der Wand"));
    // This array runs by row, whereas the file's section runs by quantity: the value at index 2
    // here is the section's key 14.
    const auto &rain = t.shared().sizing.obliqueRain;
    EXPECT_EQ(rain[0], 2.5);    // Höhe01
    EXPECT_EQ(rain[1], 10);     // LängeA01
    EXPECT_EQ(rain[2], 12.75);  // LängeTasächlichA01
    EXPECT_EQ(t.forms().BilderForm->sEdit1->text(), QString::fromUtf8("Zulauf außen"));
    // Written again, the umlauts come back as the same Windows-1252 bytes.
    const QByteArray again = composeProject(*t.ctx);
    EXPECT_TRUE(again.contains("[Schr\xe4gregenberechnung]\r\nH\xf6he01=2,5\r\n"));
    // The literal is split behind \xdf because a hex escape takes in the hex digits that follow,
    // and the "b" of "bildung" is one.
    EXPECT_TRUE(again.contains("Item0=Ri\xdf" "bildung\r\nItem1=\xd6lfilm an der Wand\r\n"));
    EXPECT_TRUE(again.startsWith("M\xfcller & S\xf6hne GmbH\r\n"));
}

// The lines whose text the file format spells out, written from their
// controls and shared values and read back into them.
TEST(ProjectBinding, WorkedLinesWriteAndReadBack)
{
    test::TestContext t;
    SharedValues &v = t.shared();
    TForm1 *f = t.forms().Form1;
    auto label = [&](int line) { return qobject_cast<QLabel *>(lineControl(*t.ctx, line)); };
    f->PruefungskriterienRadioGroup->setCurrentIndex(3);  // "Prüfung bestehender Anlagen"
    // This one control fills two lines: its tick goes to 267 and its text to 268.
    f->VorschriftSonstige->setChecked(true);
    f->VorschriftSonstige->setText(QStringLiteral("DIN 1986-100"));
    v.sizing.installedNominalSize = 6;
    v.sizing.nominalSizeWithoutFame = 2.5;
    v.sizing.installedSludgeVolume = 650;
    for (int line = 500; line <= 503; ++line)
        label(line)->setText(QStringLiteral("Übersicht %1").arg(line));
    const std::pair<int, const char *> written[] = {{17, "4"}, {267, "1"}, {268, "DIN 1986-100"}, {381, "6"},
                                                    {390, "2,5"}, {391, "650"}, {500, "Übersicht 500"},
                                                    {503, "Übersicht 503"}};
    for (const auto &[line, text] : written)
        EXPECT_EQ(gatherLine(*t.ctx, line), QString::fromUtf8(text)) << line;

    test::TestContext other;
    const Checked c = check(composeProject(*t.ctx), QStringLiteral("a.vrx"));
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    // Sections are not applied here, as the values compared below all travel in value lines.
    applyPass(*other.ctx, c, 1);
    applyPass(*other.ctx, c, 2);
    TForm1 *g = other.forms().Form1;
    EXPECT_EQ(g->PruefungskriterienRadioGroup->currentIndex(), 3);
    EXPECT_TRUE(g->VorschriftSonstige->isChecked());
    EXPECT_EQ(g->VorschriftSonstige->text(), "DIN 1986-100");
    EXPECT_EQ(other.shared().sizing.installedNominalSize, 6);
    EXPECT_EQ(other.shared().sizing.nominalSizeWithoutFame, 2.5);
    EXPECT_EQ(other.shared().sizing.installedSludgeVolume, 650);
    EXPECT_EQ(qobject_cast<QLabel *>(lineControl(*other.ctx, 501))->text(), QString::fromUtf8("Übersicht 501"));

    // Nothing chosen and an unchecked box write empty lines; the text stays.
    f->PruefungskriterienRadioGroup->setCurrentIndex(-1);
    f->VorschriftSonstige->setChecked(false);
    // Index -1 plus one would be 0, but a group without a choice writes a blank line instead.
    EXPECT_EQ(gatherLine(*t.ctx, 17), "");
    EXPECT_EQ(gatherLine(*t.ctx, 267), "");
    EXPECT_EQ(gatherLine(*t.ctx, 268), "DIN 1986-100");
}

// Names that reach the windows without the check (a caller that skipped it)
// still never lead out of the project folder.
TEST(ProjectSections, NamesWithAFolderPartAreNoNames)
{
    test::TestContext t;
    t.shared().paths.photoRoot = t.tmp.filePath("Fotos") + '/';
    t.shared().project.projectFileName = QStringLiteral("Muster.vrx");
    Sections s;
    s.attachments[0] = QStringList{QStringLiteral("..\\..\\boot.ini"), QStringLiteral("/etc/passwd"), QStringLiteral("gut.pdf")};
    // A ".." has no separator in it, so looking for slashes alone would let it through.
    s.drainagePlan = QStringLiteral("..");
    s.photos = Photos{};
    // Entry 0 of the photos is photo 10, which is why index 9 is looked at below.
    s.photos->names[0] = QStringLiteral("../0010.jpg");
    applySections(*t.ctx, s);
    const auto &kombi = t.shared().attachments.installationProtocols[0];
    // A refused name leaves its slot empty and does not move the others up: "gut.pdf" stays at
    // index 2.
    EXPECT_EQ(kombi[0], "");
    EXPECT_EQ(kombi[1], "");
    EXPECT_EQ(kombi[2], t.tmp.filePath("Fotos/Muster.vrx/gut.pdf"));
    EXPECT_EQ(t.shared().attachments.drainagePlanFile, "");
    EXPECT_EQ(t.forms().BilderForm->photoFileNames[9], "");
}

// The lists come back before the lines choose in them: an own finding stored
// in the file is chosen by its index line, and a later file without the
// section chooses in the list as the first file left it.
TEST(ProjectSections, AnOwnFindingIsChosenByItsIndexLine)
{
    test::TestContext t;
    const QByteArray plain = withSections(t, QString());
    // The line breaks on both sides are part of the pattern, so it matches only if the whole line
    // is "-1".
    const QByteArray line127 = "\r\n-1\r\n";
    auto choosing = [&](const QByteArray &block) {
        QByteArray bytes = plain;
        qsizetype at = 0;
        for (int n = 0; n < 127; ++n)
            at = bytes.indexOf("\r\n", at) + 2;
        EXPECT_EQ(bytes.mid(at - 2, line127.size()), line127);
        return bytes.replace(at, 2, "3") + block;
    };
    // Index 3 can be chosen only once the section has given the list its fourth item; in a list of
    // three it would select nothing.
    openInto(t, choosing(cp1252::encode(QString::fromUtf8(
                    "[ZustSFSFAbd2]\r\nItems=4\r\nItem0=Bauwerksabdeckung defekt (Unfallgefahr)\r\n"
                    "Item1=Bauwerksabdeckung weist Lüftungsöffnungen auf\r\nItem2=Freier Text\r\nItem3=Deckel gerissen\r\n"))));
    QComboBox *cover = list(t, 27);
    EXPECT_EQ(cover->currentText(), "Deckel gerissen");
    // The selection is moved away first, so the second open has to make the choice itself.
    cover->setCurrentIndex(0);
    openInto(t, choosing(QByteArray()));
    EXPECT_EQ(cover->count(), 4);
    EXPECT_EQ(cover->currentText(), "Deckel gerissen");
}
