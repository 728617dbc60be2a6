#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "app/Info.h"
#include "app/Startup.h"
#include "capture/Dichtheit.h"
#include "report/BerichtsvorlageBearbeiten.h"
#include "platform/FolderProbe.h"
#include "platform/HeldRun.h"
#include "platform/Places.h"
#include "project/ProjectLock.h"
#include "project/Transfer.h"
#include "support/Deadline.h"
#include "support/HeldWindow.h"
#include "support/KilledChild.h"
#include "support/SilentMount.h"
#include "support/TestContext.h"
#include "support/SavedProject.h"
#include "support/TransferFiles.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QElapsedTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace rendal;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

// A program folder with one report template, the Skizzen masters and a product document.
QString shippedProgram(test::ProgramContext &t)
{
    const QString p = t.tmp.filePath("program");
    touch(p + "/BerichtSoloHV.docx");
    touch(p + "/Skizzen/Betriebstagebuch_LFA.docx");
    touch(p + "/Skizzen/Fotodokumentation.docx");
    touch(p + "/Skizzen/Deckel.docx");
    touch(p + "/Anlagen/RUDErazoderoz/Muster_NS3_DiBt.pdf");
    t.system.program = p + '/';
    return p;
}

} // namespace

TEST(Startup, FirstStartPreparesEverythingAndAsksForTheInspector)
{
    test::TestContext t;
    t.system.name = "Debian GNU/Linux 12 (bookworm)";
    t.system.clock = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
    t.ctx->forms.Form1->FormCreate();
    shippedProgram(t);
    runStartup(*t.ctx, {0, false});

    const QString docs = t.tmp.filePath("documents/Kalvorn");
    EXPECT_EQ(t.prompt.texts(),
              (QStringList{"Die Berichtsvorlagen wurden in folgenden Ordner installiert: " + docs + "/Berichtsvorlagen",
                           "Bitte machen Sie Angaben zum Prüfer."}));
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"EinstellungenForm"});
    EXPECT_TRUE(QFileInfo::exists(docs + "/Berichtsvorlagen/BerichtSoloHV.docx"));
    EXPECT_TRUE(QFileInfo::exists(docs + "/Berichtsvorlagen/Skizzen/Fotodokumentation.docx"));
    EXPECT_TRUE(QFileInfo::exists(docs + "/RUDErazoderoz/Muster_NS3_DiBt.pdf"));
    EXPECT_FALSE(QFileInfo::exists(docs + "/AbscheiderHV.db"));  // not shipped yet: skipped silently

    const SharedValues &s = t.shared();
    EXPECT_EQ(s.paths.programFolder, t.tmp.filePath("program/"));
    EXPECT_EQ(s.paths.skinsFolder, t.tmp.filePath("program/Skins"));
    EXPECT_EQ(s.paths.templateFolder, docs + "/Berichtsvorlagen");
    EXPECT_EQ(s.ratings.defectClassTexts, (std::array<QString, 3>{"geringfügiger Mangel", "erheblicher Mangel", "gefährlicher Mangel"}));
    EXPECT_FALSE(s.project.commandLineLoad);

    const TDichtheitForm *d = t.forms().DichtheitForm;
    for (QDateEdit *p : {d->DateTimePicker1, d->DateTimePicker2, d->DateTimePicker3}) {
        EXPECT_EQ(p->date(), QDate(2026, 3, 4));
        EXPECT_EQ(p->displayFormat(), "dd.MM.yyyy");
    }
    const TDrucken2 *r = t.forms().Drucken2;
    EXPECT_EQ(r->ComboBox3->count(), 3);
    EXPECT_EQ(r->ComboBox3->itemText(0), "04.03.2031");
    EXPECT_EQ(r->ComboBox3->itemText(1), "nach Mängelbeseitigung");
    EXPECT_EQ(r->ComboBox3->itemText(2), "nach Sanierung");
    EXPECT_EQ(r->ComboBox3->currentIndex(), 0);
    EXPECT_EQ(r->ComboBox1->currentText(), "Vorlage 1");

    const TBerichtsVorlageBearbeitenForm *b = t.forms().BerichtsVorlageBearbeitenForm;
    EXPECT_EQ(b->Label3->text(), "MS Word Prüfberichtsvorlage: \"Vorlage 2\" bearbeiten:");
    EXPECT_EQ(b->JvDirectoryEdit1->text(), docs + "/Berichtsvorlagen");
    ASSERT_EQ(b->JvFileListBox1->count(), 3);
    EXPECT_EQ(b->JvFileListBox1->item(0)->text(), "Betriebstagebuch_LFA.docx");
    EXPECT_EQ(b->JvFileListBox1->itemIndex(), 0);

    TInfoForm *info = t.forms().InfoForm;
    EXPECT_EQ(info->Label10->text(), "Betriebssystem: Debian GNU/Linux 12 (bookworm)");
    // The word processor is looked for when the about box is first shown, never on the way to the main window.
    EXPECT_EQ(t.system.programLookups, 0);
    info->FormShow();
    // Without a word processor the documents are written all the same: the line says where.
    EXPECT_EQ(info->Label11->text(), "Textverarbeitung: nicht installiert! Dokumente werden im Ordner \"" +
                                         QDir::toNativeSeparators(docs + "/Ausgabe") +
                                         "\" gespeichert, aber nicht angezeigt.");
    const int lookups = t.system.programLookups;
    info->FormShow();
    EXPECT_EQ(t.system.programLookups, lookups);
}

TEST(Startup, SecondStartAsksNothingWhenNothingChanged)
{
    test::TestContext t;
    shippedProgram(t);
    runStartup(*t.ctx, {0, false});
    t.forms().EinstellungenForm->PruferEdit->setText("Jörg");

    test::TestContext again;
    again.system.folders = t.system.folders;
    again.system.program = t.system.program;
    again.system.programs[".docx"] = "LibreOffice Writer";
    runStartup(*again.ctx, {0, false});
    // The inspector's name was never saved, so only that question comes again.
    EXPECT_EQ(again.prompt.texts(), QStringList{"Bitte machen Sie Angaben zum Prüfer."});
    again.forms().InfoForm->FormShow();
    EXPECT_EQ(again.forms().InfoForm->Label11->text(), "Textverarbeitung: installiert! (LibreOffice Writer)");
}

TEST(Startup, ACommandLineFileIsOpenedAndAnythingElseIgnored)
{
    struct Case {
        bool exists;
        bool opened;
    };
    for (const Case &c : {Case{true, true}, Case{false, false}}) {
        test::TestContext t;
        const QString project = t.tmp.filePath("Projekt.vrx");
        if (c.exists)
            touch(project);
        t.ctx->arguments = {project};
        t.system.program = t.tmp.filePath("program") + '/';
        t.prompt.onModal = [](QDialog *) { return 0; };
        runStartup(*t.ctx, {0, false});
        const bool asked = t.prompt.lastText().contains(project);
        EXPECT_EQ(asked, c.opened) << t.prompt.lastText().toStdString();
        EXPECT_FALSE(t.shared().project.commandLineLoad);  // the reader clears it
    }
}

// What a "Speichern unter" killed before its commit left in the photo root
// (its lock file, the folder it made with a copy under a temporary name) goes
// at the next start; a project folder beside it stays as it is.
TEST(Startup, ACutSaveOfANewNameIsSettledAtTheStart)
{
    test::TestContext t;
    t.ctx->forms.Form1->FormCreate();
    shippedProgram(t);
    const QString root = t.tmp.filePath("documents/Kalvorn/Rendal Fotos");
    QDir().mkpath(root + "/Neu.vrx");
    QFile(root + "/.Neu.vrx.~sperre").open(QIODevice::WriteOnly);
    QDir().mkdir(root + "/.~rendal-Neu.vrx~speichert");  // the save's mark
    touch(root + "/Neu.vrx/.~rendal-k1ll3dk1ll3dk1ll.tmp");
    // The journal the save wrote as soon as it had made the folder: the
    // sweep removes the folder on that word alone.
    QFile journal(root + "/Neu.vrx/.~rendal-speichern");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("rendal-speichern 2\nprojekt ..%2F..%2FNeu.vrx \nalt -\nangelegt\n");
    journal.close();
    journal.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    touch(root + "/Anlage.vrx/Full_0001.jpg");
    runStartup(*t.ctx, {0, false});
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Anlage.vrx"});
    EXPECT_TRUE(QFileInfo::exists(root + "/Anlage.vrx/Full_0001.jpg"));
}

// In a photo root the group may write (not sticky), a colleague renamed two
// of the user's folders, each holding a file at a temporary's name, to the
// name of a first save's folder in making and to a transfer's run folder's:
// the start removes nothing in either and names both.
TEST(Startup, FoldersOfTheUsersAtTheProgramsNamesAreNamedNotEmptied)
{
    test::TestContext t;
    t.ctx->forms.Form1->FormCreate();
    shippedProgram(t);
    const QString root = t.tmp.filePath("documents/Kalvorn/Rendal Fotos");
    const QString making = root + "/.~rendal-Neu.vrx~angelegt-0123456789abcdef.tmp";
    const QString run = root + "/.~rendal-Alt.vrx~transfer-0123456789abcdef.tmp";
    for (const QString &folder : {making, run}) {
        touch(folder + "/.~rendal-fedcba9876543210.tmp");
        ::chmod(QFile::encodeName(folder).constData(), 02700);
    }
    ::chmod(QFile::encodeName(root).constData(), 02775);
    const auto before = test::snapshot(making), beforeRun = test::snapshot(run);
    runStartup(*t.ctx, {0, false});
    EXPECT_EQ(test::snapshot(making), before);
    EXPECT_EQ(test::snapshot(run), beforeRun);
    const QString said = t.prompt.texts().join("\n");
    for (const QString &folder : {making, run})
        EXPECT_TRUE(said.contains(folder)) << said.toStdString();
}

// A cut save whose journal names a project file on a share that does not
// answer: the start does not wait on that folder, keeps the save as it is for
// a later start and names the folder.
TEST(Startup, ACutSaveWhoseProjectFolderDoesNotAnswerStaysAndIsNamed)
{
    test::SilentMount share(true, false, false);
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    test::TestContext t;
    t.ctx->forms.Form1->FormCreate();
    shippedProgram(t);
    const QString root = t.tmp.filePath("documents/Kalvorn/Rendal Fotos");
    const QString projectFile = share.mountPoint() + "/Kunde/Neu.vrx";
    QDir().mkpath(root + "/Neu.vrx");
    QFile(root + "/.Neu.vrx.~sperre").open(QIODevice::WriteOnly);
    QDir().mkdir(root + "/.~rendal-Neu.vrx~speichert");  // the save's mark
    touch(root + "/Neu.vrx/.~rendal-k1ll3dk1ll3dk1ll.tmp");
    QFile journal(root + "/Neu.vrx/.~rendal-speichern");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("rendal-speichern 2\nprojekt " + QUrl::toPercentEncoding(projectFile) + " \nalt -\nangelegt\n");
    journal.close();
    journal.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const auto before = test::snapshot(root + "/Neu.vrx");
    QElapsedTimer took;
    took.start();
    runStartup(*t.ctx, {0, false});
    EXPECT_LT(took.elapsed(), 5000);
    const QString said = t.prompt.texts().join("\n");
    EXPECT_TRUE(said.contains(notAnsweringText(QStringLiteral("Der Ordner"), share.mountPoint() + "/Kunde")))
        << said.toStdString();
    EXPECT_TRUE(t.prompt.texts().contains("Bitte machen Sie Angaben zum Prüfer."));
    EXPECT_EQ(test::snapshot(root + "/Neu.vrx"), before);
    EXPECT_TRUE(QFileInfo::exists(root + "/.~rendal-Neu.vrx~speichert")) << "the mark stays with the journal";
}

// An import was cut after it put a project in place, and the folder it read
// the project file into was renamed since. The start leaves that run as it
// is, and its message says so, naming the run folder and what to do.
TEST(Startup, NamesWhatItsSettlingOfACutImportKeeps)
{
    test::TestContext t;
    t.ctx->forms.Form1->FormCreate();
    shippedProgram(t);
    const QString root = t.tmp.filePath("documents/Kalvorn/Rendal Fotos/"), target = t.tmp.filePath("Kunde"),
                  transfer = t.tmp.filePath("stick/RendalTransfer");
    touch(transfer + "/Fotos/Anlage.vrx/Full_0001.jpg");
    touch(transfer + "/Projekte/Anlage.vrx");
    QDir().mkpath(root);
    QDir().mkpath(target);
    project::FileSeam seam;
    const auto importIt = [&] { return importTransfer(transfer, root, target, {}, seam).read; };
    const QStringList steps = test::runKilledAt(seam, 0, importIt).asked;
    test::freshFolder(root);
    test::freshFolder(target);
    seam = {};
    ASSERT_TRUE(test::runKilledAt(seam, test::stepAt(steps, "/Kunde/Anlage.vrx") + 1, importIt).killed);
    seam = {};
    ASSERT_TRUE(QDir().rename(target, t.tmp.filePath("Kunde alt")));
    const QString run = root + test::transferEntries(root).value(0);
    runStartup(*t.ctx, {0, false});
    const QString said = "Ein abgebrochenes Lesen eines Transfersticks hat Folgendes hinterlassen; es wurde beim Start "
                         "nicht entfernt:\n" + run + ": ein abgebrochener Transfer hat ihn hinterlassen; den Ordner \"" +
                         target + "/";
    EXPECT_TRUE(std::any_of(t.prompt.messages.begin(), t.prompt.messages.end(),
                            [&](const auto &m) { return m.text.startsWith(said); }))
        << t.prompt.texts().join("\n\n").toStdString();
    EXPECT_TRUE(QFileInfo::exists(run));
    EXPECT_TRUE(QFileInfo::exists(root + "Anlage.vrx/Full_0001.jpg"));
}

// A photo root, a project file named on the command line, the template
// folder or the data folder on a share that answers whether it is ready and
// then sleeps in every lookup: the start goes on without waiting, names the
// folder that does not answer, and opens, installs or copies nothing there.
TEST(Startup, NoFolderOnADeadShareHoldsTheStart)
{
    test::SilentMount share(true, false, false);
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    const QString dead = share.mountPoint();
    const struct {
        const char *what;
        QString ini;        // the machine settings
        QString argument;   // the command line, relative to the test folder or on the share
        QString documents;  // the documents folder on the share, or the test's own
        QString expected;   // a message, from its start
    } cases[] = {
        {"photo root", "[FotoPfad]\nPfad=" + dead + "/Fotos\n", "Anlage.vrx", QString(),
         notAnsweringText(QStringLiteral("Der Fotoordner"), dead + "/Fotos")
             + " Solange er nicht antwortet, kann kein Projekt geöffnet, gespeichert oder übertragen werden: das "
               "Programm sagt es dann, statt auf ihn zu warten. Ein neues Projekt können Sie erfassen und speichern, "
               "sobald er wieder antwortet."},
        {"project file", QString(), dead + "/Kunde/Anlage.vrx", QString(),
         notAnsweringText(QStringLiteral("Der Ordner der Projektdatei"), dead + "/Kunde") + " Die Projektdatei \""
             + dead + "/Kunde/Anlage.vrx\" wurde nicht geöffnet."},
        {"template folder", "[WordVorlage]\nPfad=" + dead + "/Vorlagen\n", QString(), QString(),
         notAnsweringText(QStringLiteral("Der Vorlagenordner"), dead + "/Vorlagen")
             + " Die Berichtsvorlagen wurden darum nicht eingerichtet oder geprüft; Berichte und Skizzen können erst "
               "erstellt werden, wenn er wieder antwortet."},
        {"data folder", QString(), QString(), dead + "/Dokumente",
         notAnsweringText(QStringLiteral("Der Vorlagenordner"), dead + "/Dokumente/Kalvorn/Berichtsvorlagen")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::TestContext t;
        t.ctx->forms.Form1->FormCreate();
        shippedProgram(t);
        if (!c.documents.isEmpty())
            t.system.folders[CSIDL_COMMON_DOCUMENTS] = c.documents;
        QDir().mkpath(t.tmp.filePath("commonappdata/Kalvorn"));
        QFile machine(t.tmp.filePath("commonappdata/Kalvorn/ProductID.ini"));
        ASSERT_TRUE(machine.open(QIODevice::WriteOnly));
        machine.write(c.ini.toUtf8());
        machine.close();
        if (!c.argument.isEmpty())
            t.ctx->arguments = {c.argument.startsWith('/') ? c.argument : t.tmp.filePath(c.argument)};
        if (c.argument == "Anlage.vrx")
            touch(t.ctx->arguments.first());
        t.prompt.onModal = [](QDialog *) { return 0; };
        runStartup(*t.ctx, {0, false});
        const QString said = t.prompt.texts().join("\n");
        EXPECT_TRUE(said.contains(c.expected)) << said.toStdString();
        // The start ran to its end: the inspector is asked for, and nothing was opened.
        EXPECT_TRUE(t.prompt.texts().contains("Bitte machen Sie Angaben zum Prüfer."));
        EXPECT_TRUE(t.shared().project.projectFileName.isEmpty());
        if (!c.documents.isEmpty()) {
            EXPECT_TRUE(said.contains(notAnsweringText(QStringLiteral("Der Datenordner"), dead + "/Dokumente/Kalvorn")
                                      + " Die Produktunterlagen wurden darum nicht eingerichtet"))
                << said.toStdString();
        }
    }
    // The looks did reach the share (the second may wait behind the first in the kernel).
    EXPECT_GE(share.lookupsAsked(), 1);
}

namespace {

// Waits until no thread of this program holds the lock file `lock` (a work
// let go lets go of it as its thread ends); false after 20 seconds.
bool lockLetGo(const QString &lock)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        const bool free = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            ::close(fd);
        if (free)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Starts the program and lets its settling go once its window names a
// place: the window and the message name `waitedOn`.
void startLettingItsSettlingGo(test::ProgramContext &p, const Place &waitedOn)
{
    {
        test::CancelOnceNamed cancel;
        runStartup(*p.ctx, {0, false});
        EXPECT_TRUE(cancel.named.startsWith(notAnsweringText(waitedOn))) << cancel.named.toStdString();
    }
    const QString said = p.prompt.texts().join('\n');
    EXPECT_TRUE(said.contains("wurde abgebrochen. " + notAnsweringText(waitedOn))) << said.toStdString();
}

} // namespace

// A "Speichern unter" onto a share, killed as it was about to put the
// project file in place: its journal and the project file's temporary
// stand. At the next start the share holds the temporary's removal. The
// start's window names the share's folder; let go, its settling holds that
// one project alone. Every other project opens and saves at once, a new one
// too, and a save under the held project's name elsewhere is told which
// project waits, and on which folder. Once the share answers, the next start
// leaves nothing of the cut save.
TEST(Startup, ItsSettlingLetGoHoldsOnlyTheProjectItSettles)
{
    const test::Deadline deadline(std::chrono::seconds(120));
    QTemporaryDir server;
    QDir().mkpath(server.filePath("Kunde"));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const QString customer = share.mountPoint() + "/Kunde";
    test::Inspector program;
    program.main()->FormCreate();
    shippedProgram(program);
    const QString root = program.tmp.filePath("documents/Kalvorn/Rendal Fotos/");
    const QString local = program.tmp.filePath("Kunde/");
    QDir().mkpath(local);
    {
        test::Inspector other(root);
        other.main()->AuftraggeberFirmaEdit->setText("Andere GmbH");
        other.saveAs(local + "Anlage.vrx");
        ASSERT_EQ(other.messages(), QString());
    }
    {
        test::Inspector saver(root);
        saver.main()->AuftraggeberFirmaEdit->setText("Neu GmbH");
        saver.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        auto &seam = saver.shared().project.fileSeam;
        const test::ChildEnd end = test::runKilledAt(seam, 0, [&] {
            // The second question for the project file is its rename into place.
            int asked = 0;
            seam = [counting = seam, &asked](const QString &path) {
                if (path.endsWith("/Kunde/Neu.vrx") && ++asked == 2) {
                    ::kill(::getpid(), SIGKILL);
                    for (;;)
                        ::pause();
                }
                return counting(path);
            };
            saver.saveAs(customer + "/Neu.vrx");
            return 0;
        });
        ASSERT_TRUE(end.killed) << end.what().toStdString();
    }
    ASSERT_EQ(test::entriesOf(server.filePath("Kunde")).filter(".~rendal-Neu.vrx-").size(), 1);
    ASSERT_TRUE(test::entriesOf(root + "Neu.vrx").contains(".~rendal-speichern"));
    // A second name that leads to the cut save's photo folder.
    ASSERT_TRUE(QFile::link("Neu.vrx", root + "Verweis.vrx"));

    share.stopAnswering(test::SilentMount::only(FUSE_UNLINK));
    const Place waitedOn = Place::folder(places::Folder, customer);
    startLettingItsSettlingGo(program, waitedOn);
    program.prompt.messages.clear();

    program.open(local + "Anlage.vrx");
    EXPECT_EQ(program.messages(), QString());
    EXPECT_EQ(program.main()->AuftraggeberFirmaEdit->text(), "Andere GmbH");
    program.main()->AuftraggeberFirmaEdit->setText("Andere GmbH & Co. KG");
    program.saveAgain();
    EXPECT_EQ(program.messages(), QString());
    EXPECT_TRUE(test::readFile(local + "Anlage.vrx").contains("Andere GmbH & Co. KG"));
    program.saveAs(local + "Zweite.vrx");
    EXPECT_EQ(program.messages(), QString());
    EXPECT_TRUE(QFileInfo::exists(local + "Zweite.vrx"));
    // Under the held project's name here, or a name whose photo folder leads
    // to the held one: that photo folder is the held one.
    for (const QString name : {"Neu.vrx", "Verweis.vrx"}) {
        program.prompt.messages.clear();
        program.saveAs(local + name);
        EXPECT_EQ(program.messages(), project::projectStillHeldText(root + name, waitedOn));
        EXPECT_TRUE(program.messages().contains('"' + name + '"') && program.messages().contains(customer))
            << program.messages().toStdString();
        EXPECT_FALSE(QFileInfo::exists(local + name));
    }

    share.answerAgain();
    ASSERT_TRUE(lockLetGo(root + ".Neu.vrx.~sperre"));
    test::Inspector next;
    next.main()->FormCreate();
    shippedProgram(next);
    test::writeFile(next.tmp.filePath("commonappdata/Kalvorn/ProductID.ini"), "[FotoPfad]\nPfad=" + root.toUtf8() + "\n");
    runStartup(*next.ctx, {0, false});
    EXPECT_EQ(test::entriesOf(root), (QStringList{"Anlage.vrx", "Verweis.vrx", "Zweite.vrx"}))
        << "left in the cut save's photo folder: " << test::entriesOf(root + "Neu.vrx").join(", ").toStdString();
    EXPECT_EQ(test::entriesOf(server.filePath("Kunde")), QStringList());
}

// An import cut once it had put its project in place, into a folder on a
// share that then holds every change: the start's settling waits on that
// folder, which a mark names, and its window and message name it, not the
// photo root.
TEST(Startup, ItsSettlingHeldOnAFolderAMarkNamesNamesThatFolder)
{
    const test::Deadline deadline(std::chrono::seconds(90));
    QTemporaryDir server;
    QDir().mkpath(server.filePath("Kunde"));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    test::TestContext t;
    t.ctx->forms.Form1->FormCreate();
    shippedProgram(t);
    const QString root = t.tmp.filePath("documents/Kalvorn/Rendal Fotos/"), target = share.mountPoint() + "/Kunde",
                  transfer = t.tmp.filePath("stick/RendalTransfer");
    touch(transfer + "/Fotos/Anlage.vrx/Full_0001.jpg");
    touch(transfer + "/Projekte/Anlage.vrx");
    QDir().mkpath(root);
    project::FileSeam seam;
    const auto importIt = [&] { return importTransfer(transfer, root, target, {}, seam).read; };
    const QStringList steps = test::runKilledAt(seam, 0, importIt).asked;
    test::freshFolder(root);
    test::freshFolder(server.filePath("Kunde"));
    seam = {};
    ASSERT_TRUE(test::runKilledAt(seam, test::stepAt(steps, "/Kunde/Anlage.vrx") + 1, importIt).killed);
    seam = {};
    ASSERT_FALSE(test::transferEntries(root).isEmpty());
    share.stopAnswering(test::SilentMount::MakingAndWriting);
    startLettingItsSettlingGo(t, Place::folder(places::Folder, target));
    share.answerAgain();
}
