#include "project/ProjektSpeichern.h"

#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "capture/Bilder.h"
#include "project/ProjectFile.h"
#include "project/ProjectFolder.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "platform/ui/Events.h"
#include "support/OrdinaryUser.h"
#include "support/SavedProject.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace rendal;
using namespace rendal::project;

namespace {

// A program after start-up: photo root in the temporary folder.
struct Saving : test::TestContext {
    Saving()
    {
        shared().paths.photoRoot = tmp.filePath(QStringLiteral("Fotos/"));
        main()->DatumEdit->setDate(QDate(2018, 3, 5));
    }
    TForm1 *main() { return forms().Form1; }
    QString file(const QString &name) { return tmp.filePath(name); }
    QString folder(const QString &projectName) { return shared().paths.photoRoot + projectName; }
    ParsedFile parsed(const QString &path) { return parse(test::content(path)); }
    void saveAs(const QString &chosen)
    {
        prompt.fileAnswers.push_back(chosen);
        runHandler(prompt, [this] { main()->Speichern1Click(); });
    }
    void saveAgain() { main()->Neu1->trigger(); }
};

QByteArray jpegOf(QSize size, Qt::GlobalColor colour, int quality = 75)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(picture);
    return bytes;
}

QSize pictureSize(const QString &path)
{
    return QImageReader(path).size();
}

} // namespace

TEST(ProjektSpeichern, TheSaveNamesAndFields)
{
    struct Case {
        const char *firm, *site, *chosen;
        const char *file;          // written, "" for none
        const char *firmAfter, *siteAfter, *preset;
    } cases[] = {
        {"Muster", "Waschhalle", "Anlage", "Anlage.vrx", "Muster", "Waschhalle", "Muster-Waschhalle-05.03.2018"},
        {"Muster", "Waschhalle", "Anlage.vrx", "Anlage.vrx", "Muster", "Waschhalle", "Muster-Waschhalle-05.03.2018"},
        {"Muster", "Waschhalle", "Anlage.VRX", "Anlage.VRX.vrx", "Muster", "Waschhalle", "Muster-Waschhalle-05.03.2018"},
        {"Muster/Bau GmbH", "Halle\\2", "Bau", "Bau.vrx", "Muster-Bau GmbH", "Halle-2", "Muster-Bau GmbH-Halle-2-05.03.2018"},
        {"Muster/Bau GmbH", "Halle\\2", "", "", "Muster-Bau GmbH", "Halle-2", "Muster-Bau GmbH-Halle-2-05.03.2018"},
        // The site field's example names no site; an empty part leaves no "-".
        {"Muster", "z.B. Tankstelle Muster - Waschplatz", "Anlage", "Anlage.vrx", "Muster",
         "z.B. Tankstelle Muster - Waschplatz", "Muster-05.03.2018"},
        {"", "z.B. Tankstelle Muster - Waschplatz", "Anlage", "Anlage.vrx", "", "z.B. Tankstelle Muster - Waschplatz",
         "05.03.2018"},
        {"", "Waschhalle", "Anlage", "Anlage.vrx", "", "Waschhalle", "Waschhalle-05.03.2018"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        Saving t;
        t.main()->AuftraggeberFirmaEdit->setText(QString::fromUtf8(c.firm));
        t.main()->Standortedit->setText(QString::fromUtf8(c.site));
        t.saveAs(QString::fromUtf8(c.chosen).isEmpty() ? QString() : t.file(QString::fromUtf8(c.chosen)));

        EXPECT_EQ(t.main()->AuftraggeberFirmaEdit->text(), QString::fromUtf8(c.firmAfter));
        EXPECT_EQ(t.main()->Standortedit->text(), QString::fromUtf8(c.siteAfter));
        EXPECT_EQ(t.shared().project.reportNumberPrefix, "20261212");  // also when cancelled
        ASSERT_EQ(t.prompt.savePresets.size(), 1u);
        EXPECT_EQ(t.prompt.savePresets[0], QString::fromUtf8(c.preset));
        const QString written = QString::fromUtf8(c.file);
        if (written.isEmpty()) {
            EXPECT_TRUE(t.prompt.messages.empty());
            EXPECT_TRUE(t.shared().project.projectFileName.isEmpty());
            EXPECT_FALSE(t.main()->Neu1->isEnabled());
            EXPECT_EQ(QDir(t.tmp.path()).entryList(QStringList() << "*.vrx" << "*.VRX"), QStringList());
            continue;
        }
        ASSERT_TRUE(QFileInfo::exists(t.file(written)));
        EXPECT_EQ(t.shared().project.projectFileName, written);
        EXPECT_EQ(t.shared().project.savedAsPath, t.file(written));
        EXPECT_TRUE(QFileInfo(t.folder(written)).isDir());
        EXPECT_EQ(t.main()->windowTitle(), "Rendal - Generalinspektion nach DIN 1999-100/101 - " + written);
        EXPECT_TRUE(t.main()->Neu1->isEnabled());
        // The lines hold the fields as they stood before the replacement.
        const ParsedFile f = t.parsed(t.file(written));
        EXPECT_EQ(f.lines[0], QString::fromUtf8(c.firm));
        EXPECT_EQ(f.lines[18], QString::fromUtf8(c.site));
        EXPECT_EQ(f.lines[179], "20261212");
        EXPECT_TRUE(t.prompt.messages.empty());
    }
}

TEST(ProjektSpeichern, ThePrefixOfTheFirstSaveStaysAndTheNextSaveHoldsTheReplacedTexts)
{
    Saving t;
    t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Muster/Bau"));
    t.saveAs(t.file("A"));
    t.system.clock = t.system.clock.addDays(3);
    t.saveAgain();
    t.saveAs(t.file("B"));
    for (const char *name : {"A.vrx", "B.vrx"}) {
        const ParsedFile f = t.parsed(t.file(name));
        EXPECT_EQ(f.lines[179], "20261212") << name;
    }
    EXPECT_EQ(t.parsed(t.file("A.vrx")).lines[0], "Muster-Bau");  // the second save into A
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST(ProjektSpeichern, AppendingTheEndingAsksBeforeReplacingAnotherFile)
{
    Saving t;
    test::writeFile(t.file("Anlage.VRX.vrx"), "alt", QDateTime::currentDateTime());
    t.prompt.answers.push_back(MsgButton::No);
    t.saveAs(t.file("Anlage.VRX"));
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.messages[0].text.contains("Anlage.VRX.vrx"));
    EXPECT_EQ(test::content(t.file("Anlage.VRX.vrx")), "alt");
    EXPECT_TRUE(t.shared().project.projectFileName.isEmpty());

    t.saveAs(t.file("Anlage.VRX"));  // answered "Ja"
    EXPECT_NE(test::content(t.file("Anlage.VRX.vrx")), "alt");
    EXPECT_EQ(t.shared().project.projectFileName, "Anlage.VRX.vrx");
}

TEST(ProjektSpeichern, AFailingSaveKeepsTheOldFileAndNamesTheCause)
{
    Saving t;
    t.saveAs(t.file("Anlage"));
    const QByteArray before = test::content(t.file("Anlage.vrx"));
    const QString caption = t.main()->windowTitle();
    t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("geändert"));

    // A regular file where the new project folder belongs (this also blocks root).
    test::writeFile(t.folder("Neu.vrx"), "kein Ordner", QDateTime::currentDateTime());
    t.saveAs(t.file("Neu"));
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.messages[0].text.contains("Neu.vrx")) << t.prompt.messages[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(t.file("Neu.vrx")));
    EXPECT_FALSE(t.forms().Drucken2->JvProgressDialog3->isVisible());
    EXPECT_EQ(t.shared().project.projectFileName, "Anlage.vrx");
    EXPECT_EQ(t.main()->windowTitle(), caption);

    // The same for the project's own folder: the file keeps every byte.
    QDir(t.folder("Anlage.vrx")).removeRecursively();
    test::writeFile(t.folder("Anlage.vrx"), "kein Ordner", QDateTime::currentDateTime());
    t.saveAgain();
    EXPECT_EQ(t.prompt.messages.size(), 2u);
    EXPECT_EQ(test::content(t.file("Anlage.vrx")), before);
    EXPECT_FALSE(t.forms().Drucken2->JvProgressDialog3->isVisible());
    EXPECT_EQ(QDir(t.tmp.path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
}

// The first save of a new name refused at each step of its photo folder's
// making, and at the project file's temporary once the folder stands: the
// photo root keeps no folder of the new name, under that name or another,
// and the project stays what it was.
TEST(ProjektSpeichern, AFirstSaveRefusedLeavesNoPhotoFolder)
{
    const struct {
        const char *step;
        const char *refused;  // the paths the file seam refuses
    } rows[] = {
        {"making the folder", "/Fotos/\\.~rendal-Neu\\.vrx~angelegt-[a-z0-9]{16}\\.tmp$"},
        {"its journal", "~angelegt-[a-z0-9]{16}\\.tmp/\\.~rendal-speichern$"},
        {"giving it its name", "/Fotos/Neu\\.vrx$"},
        {"the project file's temporary", "/Projekte/Neu\\.vrx$"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.step);
        Saving t;
        QDir().mkpath(t.file("Projekte"));
        t.saveAs(t.file("Projekte/Alt"));
        ASSERT_TRUE(t.prompt.messages.empty());
        const QRegularExpression refused(QString::fromUtf8(row.refused));
        bool asked = false;
        t.shared().project.fileSeam = [&](const QString &path) {
            if (!refused.match(path).hasMatch())
                return QString();
            asked = true;
            return QStringLiteral("verweigert");
        };
        t.saveAs(t.file("Projekte/Neu"));
        EXPECT_TRUE(asked) << "the save never asked for that step";
        ASSERT_EQ(t.prompt.messages.size(), 1u);
        EXPECT_TRUE(t.prompt.messages[0].text.startsWith("Das Projekt wurde nicht gespeichert."))
            << t.prompt.messages[0].text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(t.file("Projekte/Neu.vrx")));
        EXPECT_EQ(QDir(t.folder(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Alt.vrx"});
        EXPECT_EQ(t.shared().project.projectFileName, "Alt.vrx");
    }
}

TEST(ProjektSpeichern, PhotosGetAPrintCopyAndAFullCopyThatLaterSavesCopyUnchanged)
{
    Saving t;
    TBilderForm *photos = t.forms().BilderForm;
    photos->setPhoto(3, decodePhoto(jpegOf({800, 600}, Qt::darkGreen, 40)));
    t.saveAs(t.file("Anlage"));
    const QString folder = t.folder("Anlage.vrx");
    EXPECT_EQ(pictureSize(folder + "/Print_0003.jpg"), QSize(320, 240));
    EXPECT_EQ(pictureSize(folder + "/Full_0003.jpg"), QSize(800, 600));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Full_0001.jpg"));
    EXPECT_TRUE(t.main()->BilderBlatterstellen1->isEnabled());  // any slot, not only slot 1
    EXPECT_TRUE(photos->sButton1->isEnabled());

    // Encoded once: the next saves write the same bytes, also under a new name.
    const QByteArray full = test::content(folder + "/Full_0003.jpg");
    t.saveAgain();
    EXPECT_EQ(test::content(folder + "/Full_0003.jpg"), full);
    t.saveAs(t.file("Zweite"));
    EXPECT_EQ(test::content(t.folder("Zweite.vrx") + "/Full_0003.jpg"), full);

    // A new photo in the slot is encoded anew.
    photos->setPhoto(3, decodePhoto(jpegOf({640, 480}, Qt::red)));
    t.saveAgain();
    EXPECT_EQ(pictureSize(t.folder("Zweite.vrx") + "/Full_0003.jpg"), QSize(640, 480));
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST(ProjektSpeichern, AttachmentsPointAtTheirCopiesSoLaterSavesFindThem)
{
    Saving t;
    test::writeFile(t.file("Quelle/Protokoll.pdf"), "%PDF-1.4 Protokoll", QDateTime::currentDateTime());
    Attachments &a = t.shared().attachments;
    a.installationProtocols[1][0] = t.file("Quelle/Protokoll.pdf");
    a.drainagePlanFile = t.file("Quelle/fehlt.pdf");
    t.saveAs(t.file("Anlage"));
    const QString copy = t.folder("Anlage.vrx") + "/Protokoll.pdf";
    EXPECT_EQ(test::content(copy), "%PDF-1.4 Protokoll");
    EXPECT_EQ(a.installationProtocols[1][0], copy);
    // The missing plan is named, not dropped.
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.messages[0].text.contains("fehlt.pdf"));
    EXPECT_EQ(a.drainagePlanFile, t.file("Quelle/fehlt.pdf"));

    QFile::remove(t.file("Quelle/Protokoll.pdf"));
    t.saveAgain();  // onto itself: skipped, no message
    EXPECT_EQ(test::content(copy), "%PDF-1.4 Protokoll");
    a.drainagePlanFile.clear();
    t.prompt.messages.clear();
    t.saveAs(t.file("Zweite"));
    EXPECT_EQ(test::content(t.folder("Zweite.vrx") + "/Protokoll.pdf"), "%PDF-1.4 Protokoll");
    EXPECT_TRUE(t.prompt.messages.empty());
}

namespace {

// A program after start-up with three photos of the given colours.
void withPhotos(test::Inspector &program, const std::array<Qt::GlobalColor, 3> &colours)
{
    for (int k = 1; k <= 3; ++k)
        program.photos()->setPhoto(k, test::colouredPhoto(colours[static_cast<size_t>(k - 1)], {80, 60}));
}

// A project "Basis.vrx" saved in "projekte" (with three photos, or none), and
// the place of another project file of its name in "projekte/kundeB".
struct OneNameTwice {
    test::Inspector first;
    QString firstFile = first.tmp.filePath("projekte/Basis.vrx");
    QString secondFile = first.tmp.filePath("projekte/kundeB/Basis.vrx");
    QString folder = first.folder("Basis.vrx");

    explicit OneNameTwice(bool photos = true)
    {
        if (photos)
            withPhotos(first, {Qt::red, Qt::green, Qt::blue});
        EXPECT_TRUE(QDir().mkpath(QFileInfo(secondFile).path()));
        first.saveAs(firstFile);
    }
    // What a fresh program shows of a project file: its photos' bytes, and its messages.
    std::pair<std::vector<QByteArray>, QString> opened(const QString &file)
    {
        test::Inspector reader(first.shared().paths.photoRoot);
        reader.open(file);
        return {photosOf(reader), reader.messages()};
    }
    static std::vector<QByteArray> photosOf(test::Inspector &program) { return test::shownPhotos(program, 3); }
};

QString askedBeforeSaving(const QString &why, const QString &target)
{
    return why + "\nSoll das Projekt trotzdem als \"" + target + "\" gespeichert werden?";
}

QString belongsTo(const QString &folder, const QString &file)
{
    return "Der Fotoordner \"" + folder + "\" gehört laut seiner Datei \"" + folder + "/.~rendal-projektdatei\" zur "
           "Projektdatei \"" + file + "\".";
}

QString refusedAsOthers(const QString &folder, const QString &file)
{
    return "Das Projekt wurde nicht gespeichert. " + belongsTo(folder, file) +
           " Bitte wählen Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.";
}

} // namespace

// Two project files of one name in two folders: the photo folder, named after
// the file's name alone, records which file it belongs to. Another file's
// save is refused, whatever the user would answer; a folder without a record
// (an earlier version's) is taken only after a question. No project ever opens
// with another's photos or loses its own unasked.
TEST(ProjektSpeichern, TwoProjectsOfOneFileNameNeverShareAPhotoFolder)
{
    enum Setup { Recorded, MovedByHand, CopiedByHand, WithoutRecord };
    struct Row {
        const char *what;
        bool firstHasPhotos;
        Setup setup;
        std::optional<MsgButton> answer;  // scripted for a question, none: the default
        bool asked, saved;
    };
    const std::vector<Row> rows = {
        {"recorded, with photos, Ja", true, Recorded, MsgButton::Yes, false, false},
        {"recorded, with photos, Nein", true, Recorded, MsgButton::No, false, false},
        {"recorded, without photos, Ja", false, Recorded, MsgButton::Yes, false, false},
        {"recorded, without photos, Nein", false, Recorded, MsgButton::No, false, false},
        {"the first file moved by hand", true, MovedByHand, MsgButton::Yes, false, false},
        {"the first file copied by hand", true, CopiedByHand, MsgButton::Yes, false, false},
        {"a folder without a record, Nein", true, WithoutRecord, MsgButton::No, true, false},
        {"a folder without a record, default", true, WithoutRecord, std::nullopt, true, false},
        {"a folder without a record, Ja", true, WithoutRecord, MsgButton::Yes, true, true},
        {"a folder without a record, without photos", false, WithoutRecord, MsgButton::Yes, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        OneNameTwice t(row.firstHasPhotos);
        QString firstFile = t.firstFile;
        const std::vector<QByteArray> firstPhotos = t.photosOf(t.first);
        if (row.setup == MovedByHand) {
            // Moved on the same drive, the file is still recognised: its open and save keep the folder.
            firstFile = t.first.tmp.filePath("projekte/archiv/Basis.vrx");
            ASSERT_TRUE(QDir().mkpath(QFileInfo(firstFile).path()));
            ASSERT_TRUE(QDir().rename(t.firstFile, firstFile));
            test::Inspector mover(t.first.shared().paths.photoRoot);
            mover.open(firstFile);
            EXPECT_EQ(t.photosOf(mover), firstPhotos);
            mover.saveAgain();
            EXPECT_EQ(mover.messages(), QString());
        }
        if (row.setup == CopiedByHand) {
            // The copy is another file: it opens without the first file's photos, and says why.
            ASSERT_TRUE(QFile::copy(t.firstFile, t.secondFile));
            const auto [shown, said] = t.opened(t.secondFile);
            EXPECT_EQ(shown, std::vector<QByteArray>(3));
            EXPECT_TRUE(said.startsWith(belongsTo(t.folder, t.firstFile))) << said.toStdString();
            ASSERT_TRUE(QFile::remove(t.secondFile));
        }
        if (row.setup == WithoutRecord) {
            ASSERT_TRUE(QFile::remove(t.folder + "/.~rendal-projektdatei"));
        }
        const auto before = test::snapshot(t.folder);

        test::Inspector second(t.first.shared().paths.photoRoot);
        withPhotos(second, {Qt::yellow, Qt::cyan, Qt::magenta});
        const QString caption = second.main()->windowTitle();
        if (row.answer)
            second.prompt.answers.push_back(*row.answer);
        second.saveAs(t.secondFile);
        const QString asked =
            askedBeforeSaving("Der Fotoordner \"" + t.folder + "\" gehört zu einer anderen Projektdatei mit dem "
                              "Namen \"Basis.vrx\". Seine Fotos würden durch die Fotos dieses Projekts ersetzt.",
                              t.secondFile);
        EXPECT_EQ(second.messages(), row.asked ? asked : !row.saved ? refusedAsOthers(t.folder, firstFile) : QString());
        if (!row.saved) {
            EXPECT_EQ(test::snapshot(t.folder), before);
            EXPECT_FALSE(QFileInfo::exists(t.secondFile));
            EXPECT_EQ(test::entriesOf(t.first.shared().paths.photoRoot), QStringList{"Basis.vrx"});
            EXPECT_TRUE(second.shared().project.projectFileName.isEmpty());
            EXPECT_EQ(second.main()->windowTitle(), caption);
            EXPECT_FALSE(second.main()->Neu1->isEnabled());
            // The first project keeps its photos and its plain saves.
            EXPECT_EQ(t.opened(firstFile), std::make_pair(firstPhotos, QString()));
            t.first.prompt.messages.clear();
            if (row.setup != MovedByHand) {
                t.first.saveAgain();
                EXPECT_EQ(t.first.messages(), QString());
            }
            continue;
        }
        // Taken: the folder is the second project's from now on; the first
        // opens without its photos, naming the file they belong to, and its
        // save is refused.
        EXPECT_EQ(t.opened(t.secondFile), std::make_pair(t.photosOf(second), QString()));
        second.prompt.messages.clear();
        second.saveAgain();
        EXPECT_EQ(second.messages(), QString());
        const auto [shown, said] = t.opened(t.firstFile);
        EXPECT_EQ(shown, std::vector<QByteArray>(3));
        EXPECT_TRUE(said.startsWith(belongsTo(t.folder, t.secondFile))) << said.toStdString();
        const auto taken = test::snapshot(t.folder);
        t.first.prompt.messages.clear();
        t.first.saveAgain();
        EXPECT_EQ(t.first.messages(), refusedAsOthers(t.folder, t.secondFile));
        EXPECT_EQ(test::snapshot(t.folder), taken);
    }
}

// The first project's file replaced at its place (a copy put over it): its
// record no longer proves whose the folder is. A second project of that name
// elsewhere stays apart unless the user answers "Ja": its open asks before it
// withholds the photos, and a "Speichern unter" of another project asks
// before it takes the folder over and replaces the photos; "Nein", also the
// default, loads none of them and saves nothing. The replaced file at its
// place keeps its photos unasked.
TEST(ProjektSpeichern, ASameNameProjectWhoseFileWasReplacedStaysApartUnlessJa)
{
    struct Row {
        const char *what;
        bool opened;  // the second file opened, or another project saved under its name
        std::optional<MsgButton> answer;
    };
    const std::vector<Row> rows = {
        {"opened, default", true, std::nullopt},
        {"opened, Ja", true, MsgButton::Yes},
        {"saved under its name, default", false, std::nullopt},
        {"saved under its name, Nein", false, MsgButton::No},
        {"saved under its name, Ja", false, MsgButton::Yes},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        OneNameTwice t;
        const std::vector<QByteArray> firstPhotos = t.photosOf(t.first);
        const QString record = t.folder + "/.~rendal-projektdatei";
        // Both made while the saved file stands, so that neither takes its inode.
        if (row.opened) {
            ASSERT_TRUE(QFile::copy(t.firstFile, t.secondFile));
        }
        ASSERT_TRUE(QFile::copy(t.firstFile, t.firstFile + ".kopie"));
        ASSERT_EQ(::rename(QFile::encodeName(t.firstFile + ".kopie").constData(),
                           QFile::encodeName(t.firstFile).constData()), 0);
        const auto before = test::snapshot(t.folder);

        test::Inspector second(t.first.shared().paths.photoRoot);
        if (row.answer)
            second.prompt.answers.push_back(*row.answer);
        const bool ja = row.answer == MsgButton::Yes;
        const QString head = "Der Fotoordner \"" + t.folder + "\" gehört laut seiner Datei \"" + record +
                             "\" zur Projektdatei \"" + t.firstFile + "\". Diese Projektdatei besteht, ist aber nicht "
                             "die Datei, die zuletzt mit diesen Fotos gespeichert wurde";
        if (row.opened) {
            second.open(t.secondFile);
            const QStringList said = second.messages().split("\n---\n");
            EXPECT_TRUE(said[0].startsWith(head)) << second.messages().toStdString();
            EXPECT_EQ(t.photosOf(second), ja ? firstPhotos : std::vector<QByteArray>(3));
            EXPECT_EQ(said.size(), ja ? 1 : 2) << second.messages().toStdString();
            second.prompt.messages.clear();
            second.saveAgain();
            EXPECT_EQ(second.messages().startsWith("Das Projekt wurde nicht gespeichert."), !ja)
                << second.messages().toStdString();
        } else {
            withPhotos(second, {Qt::yellow, Qt::cyan, Qt::magenta});
            second.saveAs(t.secondFile);
            ASSERT_FALSE(second.prompt.messages.empty());
            EXPECT_EQ(second.prompt.messages[0].text,
                      head + ": Sie wurde ersetzt oder aus einer Sicherung zurückgeholt, ihr Laufwerk ist jetzt anders "
                             "eingebunden, oder die Datei \"" + record + "\" wurde von Hand geändert.\n\"Ja\": Der "
                             "Fotoordner gehört von nun an zur Projektdatei \"" + t.secondFile + "\", und seine Fotos "
                             "werden durch die Fotos dieses Projekts ersetzt.\n\"Nein\": Der Fotoordner bleibt der "
                             "Projektdatei \"" + t.firstFile + "\" zugeordnet; es wird nichts gespeichert.\nSoll der "
                             "Fotoordner zu dieser Projektdatei gehören?");
            EXPECT_EQ(second.prompt.messages[0].defaultButton, MsgButton::No);
            if (!ja) {
                EXPECT_EQ(second.prompt.messages.at(1).text,
                          "Das Projekt wurde nicht gespeichert. Der Fotoordner \"" + t.folder + "\" bleibt laut seiner "
                          "Datei \"" + record + "\" der Projektdatei \"" + t.firstFile + "\" zugeordnet. Bitte wählen "
                          "Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.");
            }
            EXPECT_EQ(QFileInfo::exists(t.secondFile), ja);
        }
        if (!ja) {
            EXPECT_EQ(test::snapshot(t.folder), before);
            // The replaced file at its place keeps its photos, unasked.
            EXPECT_EQ(t.opened(t.firstFile), std::make_pair(firstPhotos, QString()));
            continue;
        }
        EXPECT_EQ(photoFolderOwner(t.folder, t.secondFile).owner, Ownership::This);
        // Taken by "Ja": now the first file is the other project, proven by the record.
        const auto [shown, said] = t.opened(t.firstFile);
        EXPECT_EQ(shown, std::vector<QByteArray>(3));
        EXPECT_TRUE(said.startsWith(belongsTo(t.folder, t.secondFile))) << said.toStdString();
    }
}

// A save over the recorded project file itself (its replacement confirmed in
// the file dialog) uses its folder; the copies the new project does not name go.
TEST(ProjektSpeichern, ASaveOverTheRecordedFileTakesItsFolder)
{
    OneNameTwice t;
    test::Inspector other(t.first.shared().paths.photoRoot);
    other.photos()->setPhoto(1, test::colouredPhoto(Qt::yellow, {80, 60}));
    test::writeFile(t.folder + "/Notiz.txt", "meins", QDateTime::currentDateTime());
    other.saveAs(t.firstFile);
    EXPECT_EQ(other.messages(), QString());
    EXPECT_EQ(test::entriesOf(t.folder),
              (QStringList{".~rendal-projektdatei", "Full_0001.jpg", "Notiz.txt", "Print_0001.jpg"}));
    EXPECT_EQ(t.opened(t.firstFile), std::make_pair(t.photosOf(other), QString()));
}

// The most natural way to two files of one name: last year's project opened
// and saved under its name in the new customer's folder. Its own file, by
// "Projekt Speichern ..." or chosen again in the dialog, is saved unasked;
// the new customer's file is refused and keeps last year's photos as they are.
TEST(ProjektSpeichern, AnOpenedProjectSavedUnderItsNameElsewhereIsRefused)
{
    OneNameTwice lastYear;
    const QString &oldFile = lastYear.firstFile, &newFile = lastYear.secondFile, &folder = lastYear.folder;

    test::Inspector next(lastYear.first.shared().paths.photoRoot);
    next.open(oldFile);
    ASSERT_TRUE(next.photos()->hasPhoto(3));
    next.prompt.messages.clear();
    next.saveAgain();
    next.saveAs(oldFile);
    EXPECT_EQ(next.messages(), QString());

    next.photos()->setPhoto(1, test::colouredPhoto(Qt::yellow, {80, 60}));
    const auto before = test::snapshot(folder);
    next.saveAs(newFile);
    EXPECT_EQ(next.messages(), refusedAsOthers(folder, oldFile));
    EXPECT_EQ(test::snapshot(folder), before);
    EXPECT_FALSE(QFileInfo::exists(newFile));
    EXPECT_EQ(next.shared().project.projectFilePath, oldFile);

    // Still the opened project: its plain save writes there, unasked.
    next.prompt.messages.clear();
    next.saveAgain();
    EXPECT_EQ(next.messages(), QString());
    EXPECT_EQ(test::content(folder + "/Full_0001.jpg"), next.photos()->photos.at(0).encoded);
}

namespace {

// Copies a project folder as a user copies it by hand, its hidden files with it.
void copyFolder(const QString &from, const QString &to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString &name : test::entriesOf(from))
        ASSERT_TRUE(QFile::copy(from + '/' + name, to + '/' + name)) << name.toStdString();
}

} // namespace

// A project file and its photo root copied into another layout (a new disk, a
// backup restored): the folder's record names a file whose folder is found
// nowhere. The open shows the photos; the save asks, naming the record and
// where the file stood when it was saved (an earlier program's record keeps
// no place: then none is named), whether the photos stay with this file.
// "Ja" saves with the photos, and the folder is this file's from then on;
// "Nein", also the default, saves nothing and says so. A recorded folder
// that cannot be read is no such case: the save refuses, naming the record.
TEST(ProjektSpeichern, AProjectTakenToANewPlaceAsksBeforeTakingItsFolderOver)
{
    struct Row {
        const char *what;
        std::optional<MsgButton> answer;
        bool saved;
        bool recordedFolderUnreadable = false;
        bool earlierRecord = false;  // the first four lines alone, as the first programs wrote it
        bool moved = false;          // the file saved last with the photos is gone from its place
    };
    const std::vector<Row> rows = {
        {"copied, Ja", MsgButton::Yes, true},
        {"copied, Nein", MsgButton::No, false},
        {"copied, default", std::nullopt, false},
        {"moved, Ja", MsgButton::Yes, true, false, false, true},
        {"moved, default", std::nullopt, false, false, false, true},
        {"an earlier record, Ja", MsgButton::Yes, true, false, true},
        {"an earlier record, default", std::nullopt, false, false, true},
        {"the recorded folder cannot be read", MsgButton::Yes, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir home;
        test::handOver(home.path());
        test::asOrdinaryUser([&] {
            const QString old = home.filePath("alt"), now = home.filePath("neu");
            ASSERT_TRUE(QDir().mkpath(old + "/Kunde"));
            test::Inspector first(old + "/Fotos/");
            withPhotos(first, {Qt::red, Qt::green, Qt::blue});
            first.saveAs(old + "/Kunde/Anlage.vrx");
            ASSERT_EQ(first.messages(), QString());
            const QString file = now + "/Projekte/Anlage.vrx", folder = now + "/Fotos/Anlage.vrx";
            ASSERT_TRUE(QDir().mkpath(now + "/Projekte"));
            ASSERT_TRUE(QFile::copy(old + "/Kunde/Anlage.vrx", file));
            copyFolder(old + "/Fotos/Anlage.vrx", folder);
            if (row.moved) {
                ASSERT_TRUE(QFile::remove(old + "/Kunde/Anlage.vrx"));
            }
            const QString recorded = now + "/Kunde/Anlage.vrx", record = folder + "/.~rendal-projektdatei";
            if (row.earlierRecord) {
                const QList<QByteArray> lines = test::content(record).split('\n');
                ASSERT_TRUE(lines.value(4).startsWith("ort "));
                test::writeFile(record, lines.mid(0, 4).join('\n') + '\n', QDateTime::currentDateTime());
            }
            if (row.recordedFolderUnreadable) {
                ASSERT_TRUE(QDir().mkpath(now + "/Kunde"));
                ASSERT_EQ(::chmod(QFile::encodeName(now + "/Kunde").constData(), 0), 0);
            }

            test::Inspector moved(now + "/Fotos/");
            moved.open(file);
            EXPECT_EQ(moved.messages(), QString());
            EXPECT_EQ(OneNameTwice::photosOf(moved), OneNameTwice::photosOf(first));
            moved.prompt.messages.clear();
            const auto folderBefore = test::snapshot(folder);
            const QByteArray fileBefore = test::content(file);
            if (row.answer)
                moved.prompt.answers.push_back(*row.answer);
            moved.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
            moved.saveAgain();

            // Never the file the record's path leads to from here: it never existed.
            const QString savedWith = row.earlierRecord
                                          ? QString("einer Projektdatei an einem anderen Ort gespeichert")
                                          : "der Projektdatei \"" + old + "/Kunde/Anlage.vrx\" gespeichert";
            const QString whichFile = row.earlierRecord ? QString("Projektdatei, mit der die Fotos zuletzt gespeichert "
                                                                  "wurden")
                                                        : "Projektdatei \"" + old + "/Kunde/Anlage.vrx\"";
            // Where that file still stands (copied), the question says so; "nicht erreichbar" only where it does not.
            const bool copied = !row.moved && !row.earlierRecord;
            const QString question =
                copied ? "Die Fotos im Fotoordner \"" + folder + "\" wurden laut seiner Datei \"" + record +
                             "\" zuletzt mit " + savedWith + ". Diese Datei besteht und kann gelesen werden.\n\"Ja\": "
                             "Die Fotos bleiben bei der Projektdatei \"" + file + "\", und der Fotoordner gehört von "
                             "nun an zu ihr.\n\"Nein\": Der Fotoordner bleibt der " + whichFile + " zugeordnet; es wird "
                             "nichts gespeichert.\nSollen die Fotos bei diesem Projekt bleiben?"
                       : "Die Fotos im Fotoordner \"" + folder + "\" wurden laut seiner Datei \"" + record +
                             "\" zuletzt mit " + savedWith + "; sie wird von hier aus nicht gefunden.\n\"Ja\": Das "
                             "Projekt wurde an einen neuen Ort verschoben oder kopiert, und seine Fotos sind hier; sie "
                             "bleiben bei der Projektdatei \"" + file + "\", und der Fotoordner gehört von nun an zu "
                             "ihr.\n\"Nein\": Die " + whichFile + " ist nur nicht erreichbar (ein Laufwerk oder eine "
                             "Netzfreigabe ist nicht verbunden); es wird nichts gespeichert.\nSollen die Fotos bei "
                             "diesem Projekt bleiben?";
            if (row.recordedFolderUnreadable) {
                EXPECT_EQ(moved.messages(),
                          "Das Projekt wurde nicht gespeichert. Ob der Fotoordner \"" + folder + "\" zu einer anderen "
                          "Projektdatei gehört, lässt sich nicht prüfen: laut seiner Datei \"" + record + "\" gehört er "
                          "zur Projektdatei \"" + recorded + "\", und deren Ordner \"" + now + "/Kunde\" kann nicht "
                          "gelesen werden (Zugriff verweigert). Bitte versuchen Sie es erneut, wenn der Ordner gelesen "
                          "werden kann, oder wählen Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.");
                ::chmod(QFile::encodeName(now + "/Kunde").constData(), 0755);
            } else if (!row.saved) {
                ASSERT_EQ(moved.prompt.messages.size(), 2u);
                EXPECT_EQ(moved.prompt.messages[0].defaultButton, MsgButton::No);
                EXPECT_EQ(moved.messages(),
                          question + "\n---\nDas Projekt wurde nicht gespeichert. Der Fotoordner \"" + folder +
                              "\" bleibt laut seiner Datei \"" + record + "\" der " + whichFile + " zugeordnet. " +
                              (copied ? QString("Gehören die Fotos zu diesem Projekt, speichern Sie erneut und "
                                                "antworten Sie \"Ja\". ")
                                      : QString("Ist diese nur nicht erreichbar, speichern Sie erneut, sobald sie es "
                                                "ist; wurde das Projekt verschoben oder kopiert, speichern Sie erneut "
                                                "und antworten Sie \"Ja\". ")) +
                              "Sonst wählen Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.");
            } else {
                EXPECT_EQ(moved.messages(), question);
            }
            if (!row.saved) {
                EXPECT_EQ(test::snapshot(folder), folderBefore);
                EXPECT_EQ(test::content(file), fileBefore);
                return;
            }
            EXPECT_TRUE(test::content(file).contains("Neu"));
            // From now on the folder is this file's: it opens with the photos and saves unasked.
            test::Inspector reader(now + "/Fotos/");
            reader.open(file);
            EXPECT_EQ(reader.messages(), QString());
            EXPECT_EQ(OneNameTwice::photosOf(reader), OneNameTwice::photosOf(first));
            reader.saveAgain();
            EXPECT_EQ(reader.messages(), QString());
        });
    }
}

// A file of the user's in the project folder under an attachment's name is
// not the program's copy: it stays as it is, the attachment is named with
// the reason and the project file does not name it, so no later save
// replaces or removes that file. A copy the project file named is replaced.
TEST(ProjektSpeichern, AUsersFileUnderAnAttachmentsNameStaysAndIsNamed)
{
    Saving t;
    t.saveAs(t.file("Anlage"));
    const QString folder = t.folder("Anlage.vrx"), mine = folder + "/Protokoll.pdf";
    const QString source = t.file("Quelle/Protokoll.pdf");
    test::writeFile(mine, "meins", QDateTime::currentDateTime());
    test::writeFile(source, "%PDF-1.4 Protokoll", QDateTime::currentDateTime());
    Attachments &a = t.shared().attachments;
    a.installationProtocols[1][0] = source;
    t.prompt.messages.clear();
    t.saveAgain();
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_EQ(t.prompt.messages[0].text,
              "Das Projekt wurde gespeichert, aber diese Anlagen konnten nicht in den Projektordner \"" + folder +
                  "\" kopiert werden:\n" + source + " (im Projektordner steht schon \"" + mine + "\", eine Datei, die "
                  "nicht zum Projekt gehört; sie bleibt, wie sie ist, und die Anlage wurde nicht in die Projektdatei "
                  "eingetragen. Bitte benennen Sie eine der beiden Dateien um und speichern Sie erneut)");
    EXPECT_EQ(test::content(mine), "meins");
    EXPECT_FALSE(test::content(t.file("Anlage.vrx")).contains("Protokoll.pdf"));
    EXPECT_EQ(a.installationProtocols[1][0], source);

    // Taken out again: the user's file stays.
    a.installationProtocols[1][0].clear();
    t.prompt.messages.clear();
    t.saveAgain();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(test::content(mine), "meins");

    // Once the user's file is gone, the attachment is copied and its copy is the program's.
    ASSERT_TRUE(QFile::remove(mine));
    a.installationProtocols[1][0] = source;
    t.saveAgain();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(test::content(mine), "%PDF-1.4 Protokoll");
    test::writeFile(source, "%PDF-1.4 neu", QDateTime::currentDateTime());
    a.installationProtocols[1][0] = source;
    t.saveAgain();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(test::content(mine), "%PDF-1.4 neu");
}

// A full-size copy counts as unchanged only where it is the very file this
// program read or wrote: one that another program put in its place, of
// exactly the same size and modification time, is not; the save names it,
// and "Ja" writes over it.
TEST(ProjektSpeichern, APhotoReplacedByOneOfTheSameSizeIsNotKeptAsUnchanged)
{
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "after the open" : "after the save");
        test::Inspector first;
        first.photos()->setPhoto(1, test::colouredPhoto(Qt::red, {80, 60}));
        const QString file = first.tmp.filePath("Anlage.vrx"), full = first.folder("Anlage.vrx") + "/Full_0001.jpg";
        first.saveAs(file);
        test::Inspector second(first.shared().paths.photoRoot);
        test::Inspector &saver = opened ? second : first;
        if (opened)
            second.open(file);
        ASSERT_EQ(saver.messages(), QString());
        const QByteArray mine = saver.photos()->photos.at(0).encoded;

        // Another program's photo of the same size, renamed into place with the same time.
        QByteArray others = mine;
        others[others.size() / 2] = char(others[others.size() / 2] ^ 0x55);
        const QString aside = first.folder("Anlage.vrx") + "/anders.jpg";
        test::writeFile(aside, others, QDateTime::currentDateTime());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(full).constData(), &st), 0);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(aside).constData(), times, 0), 0);
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(full).constData()), 0);

        const QString at = QFileInfo(full).lastModified().toString("dd.MM.yyyy HH:mm:ss");
        saver.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
        saver.prompt.messages.clear();
        saver.prompt.answers.push_back(MsgButton::Yes);
        saver.saveAgain();
        ASSERT_EQ(saver.prompt.messages.size(), 1u) << saver.messages().toStdString();
        // The project file is as it was: the photo is named with its own time, no program's save.
        EXPECT_TRUE(saver.prompt.messages[0].text.contains("\nFoto 1 \"Lage der Anlage\" (ersetzt am " + at + "): " +
                                                           full + "\n"))
            << saver.prompt.messages[0].text.toStdString();
        EXPECT_EQ(test::content(full), mine);
    }
}
