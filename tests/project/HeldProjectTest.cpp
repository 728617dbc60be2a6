// An open or a save whose share stops answering in its middle: the window's
// thread keeps running its event loop, the progress window names the place
// within a few seconds, "Abbrechen" gives the program back at once, and once
// the share answers again the project stands as the old or the new save left
// it, whole, as the next open shows. The rescue, "Projekt Speichern unter
// ..." to a folder that answers, saves while the old place does not.
#include "capture/Bilder.h"
#include "platform/HeldRun.h"
#include "project/OwnFiles.h"
#include "project/ProjectLock.h"
#include "project/SaveWrite.h"
#include "state/Paths.h"
#include "support/Deadline.h"
#include "support/HeldWindow.h"
#include "support/SavedProject.h"
#include "support/SilentMount.h"
#include "support/TestFiles.h"
#include "widgets/HeldWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace rendal;
using namespace std::chrono_literals;

namespace {

using Requests = test::SilentMount::Requests;

// How long the window's thread went without running its event loop while
// it lived: a timer ticks every 50 ms.
class LongestStill {
public:
    LongestStill()
    {
        QObject::connect(&tick_, &QTimer::timeout, [this] { mark(); });
        clock_.start();
        tick_.start(50);
    }
    std::chrono::milliseconds longest()
    {
        mark();
        return std::chrono::milliseconds(longest_);
    }

private:
    void mark()
    {
        longest_ = std::max(longest_, clock_.restart());
    }
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// What an open shows of the project: the firm and the photo slots filled.
struct View {
    QString firm;
    QList<int> photos;
    bool operator==(const View &) const = default;
};

View viewOf(test::Inspector &p)
{
    View v{p.main()->AuftraggeberFirmaEdit->text(), {}};
    for (int k = 1; k <= TBilderForm::SlotCount; ++k)
        if (p.photos()->hasPhoto(k))
            v.photos << k;
    return v;
}

// A project with its file and its photos on a share, saved once: "Alt
// GmbH" with photos 1 and 2; opened in a program that changed it into "Neu
// GmbH" with a third photo, unsaved.
struct SharedProject {
    const test::Deadline deadline{std::chrono::seconds(120)};
    QTemporaryDir server;
    test::SilentMount share{test::SilentMount::Share{server.path()}};
    QString root = share.mountPoint() + "/Fotos/";
    QString file = share.mountPoint() + "/Kunde/Anlage.vrx";
    View oldView{QStringLiteral("Alt GmbH"), {1, 2}}, newView{QStringLiteral("Neu GmbH"), {1, 2, 3}};

    SharedProject()
    {
        QDir().mkpath(server.filePath("Kunde"));
        QDir().mkpath(server.filePath("Fotos"));
        test::Inspector saver(root);
        saver.main()->AuftraggeberFirmaEdit->setText(oldView.firm);
        saver.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        saver.photos()->setPhoto(2, test::colouredPhoto(Qt::blue));
        saver.saveAs(file);
        EXPECT_EQ(saver.messages(), QString());
    }
    // The share stops answering at the `step`th step of the program's next
    // save, as its file seam is asked for them.
    void stopsAt(test::Inspector &p, int step)
    {
        p.shared().project.fileSeam = [this, step, n = 0](const QString &) mutable {
            if (++n == step)
                share.stopAnswering();
            return QString();
        };
    }
    void change(test::Inspector &p) const
    {
        p.main()->AuftraggeberFirmaEdit->setText(newView.firm);
        p.photos()->setPhoto(3, test::colouredPhoto(Qt::green));
    }
    // Once the share answers again and the save let go has ended, the next
    // open of `opened` (the project file where empty) shows the old or the
    // new project whole; what it shows.
    View expectWhole(const QString &opened = QString())
    {
        const QString shown = opened.isEmpty() ? file : opened;
        share.answerAgain();
        const QString folder = QDir::cleanPath(root + QFileInfo(shown).fileName());
        for (int i = 0; i < 500 && HeldRun::stillHeld(folder); ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(HeldRun::stillHeld(folder)) << "the save let go never ended";
        test::Inspector reader(root);
        reader.open(shown);
        const View seen = viewOf(reader);
        EXPECT_TRUE(seen == oldView || seen == newView)
            << seen.firm.toStdString() << " with " << seen.photos.size() << " photos\n"
            << reader.prompt.lastText().toStdString();
        return seen;
    }
};

// What a save let go says, by how far it came: before the project file's
// rename was asked for, nothing was saved; while the rename is held, the
// share may still carry it out; after it, the project was saved.
enum class Said { NotSaved, Undecided, Saved, Other };

Said saidOf(const QString &message, const QString &file)
{
    if (message.startsWith(QStringLiteral("Das Projekt wurde nicht gespeichert.")))
        return Said::NotSaved;
    if (message.startsWith(
            QStringLiteral("Ob das Projekt als \"%1\" gespeichert wurde, lässt sich noch nicht sagen.").arg(file)))
        return Said::Undecided;
    if (message.startsWith(QStringLiteral("Das Projekt wurde als \"%1\" gespeichert.").arg(file)))
        return Said::Saved;
    return Said::Other;
}

// The steps of a whole save of the changed project in place, or under
// `newName` beside it, as its file seam is asked for them (paths below the
// share's mount point), counted on a share of its own.
QStringList wholeSave(const QString &newName = QString())
{
    SharedProject s;
    EXPECT_TRUE(s.share.mounted());
    test::Inspector program(s.root);
    program.open(s.file);
    s.change(program);
    QStringList asked;
    program.shared().project.fileSeam = [&](const QString &path) {
        asked << QDir::cleanPath(path).mid(QDir::cleanPath(s.share.mountPoint()).size());
        return QString();
    };
    if (newName.isEmpty())
        program.saveAgain();
    else
        program.saveAs(s.share.mountPoint() + "/Kunde/" + newName);
    EXPECT_EQ(program.messages(), QString());
    EXPECT_GT(asked.size(), 5);
    return asked;
}

// The step (from 1) at which the save asks for the project file's rename:
// the last it asks with that file's path.
int renameStep(const QStringList &asked, const QString &name)
{
    return int(asked.lastIndexOf(QStringLiteral("/Kunde/") + name)) + 1;
}

struct Kind {
    const char *what;
    Requests held;
    const char *name = "";
};
const Kind Kinds[] = {
    {"everything", test::SilentMount::Everything, "Alles"},
    {"reads only", test::SilentMount::only(FUSE_READ), "NurLesen"},
    {"writes only", test::SilentMount::only(FUSE_WRITE), "NurSchreiben"},
};

} // namespace

// The save stops at each of its steps, the share holding every request, or
// only reads, or only writes, from then on. Where the save is held, its
// window names the place and lets it go; where what is held never comes, it
// ends as a whole save.
struct HeldSave : ::testing::TestWithParam<Kind> {};

TEST_P(HeldSave, WhoseShareStopsInItsMiddleIsNamedAndLetGo)
{
    const Kind kind = GetParam();
    int held = 0;
    // The steps of a whole save, as its seam is asked for them.
    const QStringList asked = wholeSave();
    const int steps = int(asked.size()), rename = renameStep(asked, QStringLiteral("Anlage.vrx"));
    ASSERT_GT(rename, 1);
    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE(QStringLiteral("%1, stopped at step %2 of %3").arg(kind.what).arg(n).arg(steps).toStdString());
        SharedProject s;
        test::Inspector program(s.root);
        program.open(s.file);
        s.change(program);
        int asked = 0;
        program.shared().project.fileSeam = [&](const QString &) {
            if (++asked == n)
                s.share.stopAnswering(kind.held);
            return QString();
        };
        test::CancelOnceNamed cancel;
        LongestStill still;
        program.saveAgain();
        EXPECT_LT(still.longest(), 1000ms);
        Said said = Said::Other;
        if (!cancel.named.isEmpty()) {
            ++held;
            EXPECT_TRUE(cancel.named.contains("antwortet nicht")) << cancel.named.toStdString();
            said = saidOf(program.messages(), s.file);
            EXPECT_NE(said, Said::Other) << program.messages().toStdString();
            // Where every request is held from the step on, that step decides.
            if (kind.held.bits == test::SilentMount::Everything.bits) {
                EXPECT_EQ(said, n < rename ? Said::NotSaved : n == rename ? Said::Undecided : Said::Saved)
                    << program.messages().toStdString();
            }
            // The project stays in the windows, with its changes.
            EXPECT_EQ(viewOf(program), s.newView);
        } else {
            EXPECT_EQ(program.messages(), QString());
        }
        // What the message said is what the next open shows.
        const View seen = s.expectWhole();
        if (said == Said::NotSaved) {
            EXPECT_EQ(seen, s.oldView);
        } else if (said == Said::Saved) {
            EXPECT_EQ(seen, s.newView);
        }
    }
    // Every request held from some step on holds the save.
    if (kind.held.bits == test::SilentMount::Everything.bits)
        EXPECT_EQ(held, steps);
    else
        EXPECT_GT(held, 0);
}

INSTANTIATE_TEST_SUITE_P(Held, HeldSave, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<Kind> &info) { return std::string(info.param.name); });

// A save let go at its project file's temporary, while its rename is held,
// and after the rename: the message says what the next open shows once the
// share answers, and the program's next save takes the file its own let-go
// save left for its own, never for another program's save, and writes where
// the message said the project is.
TEST(HeldSaveLetGo, SaysWhetherItSavedAndTheNextSaveTakesItsOwnFileForItsOwn)
{
    enum class At { Temporary, Rename, AfterRename };
    const struct {
        const char *what;
        At at;
        const char *newName;  // "Projekt Speichern unter ..." to this name beside the project; none: in place
        Said said;
    } rows[] = {
        {"at the project file's temporary", At::Temporary, "", Said::NotSaved},
        {"while the rename is held", At::Rename, "", Said::Undecided},
        {"after the rename", At::AfterRename, "", Said::Saved},
        {"after the rename, under a new name", At::AfterRename, "Neu.vrx", Said::Saved},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QString newName = QString::fromUtf8(row.newName);
        const QStringList asked = wholeSave(newName);
        const QString name = newName.isEmpty() ? QStringLiteral("Anlage.vrx") : newName;
        const int rename = renameStep(asked, name);
        const int step = row.at == At::Temporary ? int(asked.indexOf(QStringLiteral("/Kunde/") + name)) + 1
                         : row.at == At::Rename  ? rename
                                                 : rename + 1;
        ASSERT_GT(step, 0);
        ASSERT_LE(step, asked.size());

        SharedProject s;
        const QString target = s.share.mountPoint() + "/Kunde/" + name;
        test::Inspector program(s.root);
        program.open(s.file);
        s.change(program);
        s.stopsAt(program, step);
        {
            test::CancelOnceNamed cancel;
            if (newName.isEmpty())
                program.saveAgain();
            else
                program.saveAs(target);
            EXPECT_FALSE(cancel.named.isEmpty()) << "the save was never held";
        }
        EXPECT_EQ(saidOf(program.messages(), target), row.said) << program.messages().toStdString();
        // The project saved under its new name is that file from now on.
        const QString saved = row.said == Said::Saved ? target : s.file;
        EXPECT_TRUE(program.main()->windowTitle().endsWith(QFileInfo(saved).fileName()))
            << program.main()->windowTitle().toStdString();
        EXPECT_EQ(program.shared().project.projectFilePath, saved);
        EXPECT_EQ(s.expectWhole(target), row.said == Said::NotSaved ? s.oldView : s.newView);

        program.shared().project.fileSeam = {};
        program.prompt.messages.clear();
        program.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Dritte GmbH"));
        program.saveAgain();
        // Where the save let go could not tell, this one says what it found.
        EXPECT_EQ(program.messages(), row.said == Said::Undecided
                                          ? "Das Projekt wurde gespeichert. Das abgebrochene Speichern davor hatte es "
                                            "schon als \"" + target + "\" gespeichert."
                                          : QString());
        test::Inspector reader(s.root);
        reader.open(saved);
        EXPECT_EQ(viewOf(reader), (View{QStringLiteral("Dritte GmbH"), {1, 2, 3}}));
    }
}

// A save let go while its project file's rename is held advises saving
// again. Once the share answers, the rename is carried out, or it fails (its
// temporary gone meanwhile). The next open of the project says which it
// found: the save's file, opened; or the file before it, and then it asks
// before it replaces the entries still in the program ("Nein" keeps them,
// and the save after it says it found the project unsaved and saves them).
TEST(HeldSaveLetGo, TheNextOpenSaysWhetherTheSaveLetGoAtItsRenameSaved)
{
    const QStringList asked = wholeSave();
    const int rename = renameStep(asked, QStringLiteral("Anlage.vrx"));
    ASSERT_GT(rename, 0);
    for (const bool carriedOut : {true, false}) {
        SCOPED_TRACE(carriedOut ? "the rename carried out" : "the rename failed");
        SharedProject s;
        test::Inspector program(s.root);
        program.open(s.file);
        s.change(program);
        s.stopsAt(program, rename);
        {
            test::CancelOnceNamed cancel;
            program.saveAgain();
            ASSERT_FALSE(cancel.named.isEmpty()) << "the save was never held";
        }
        const QString said = program.messages();
        ASSERT_EQ(saidOf(said, s.file), Said::Undecided) << said.toStdString();
        EXPECT_TRUE(said.contains("Ihre Eingaben bleiben im Programm: Bitte speichern Sie das Projekt erneut"))
            << said.toStdString();
        EXPECT_FALSE(said.contains("Öffnen")) << said.toStdString();
        if (!carriedOut) {
            // The project file's temporary, taken away on the server itself.
            const QDir kunde(s.server.filePath("Kunde"));
            const QStringList temps = kunde.entryList({".~rendal-Anlage.vrx*"}, QDir::Files | QDir::Hidden);
            ASSERT_EQ(temps.size(), 1) << kunde.entryList(QDir::AllEntries | QDir::Hidden).join(' ').toStdString();
            ASSERT_TRUE(QFile::remove(kunde.filePath(temps[0])));
        }
        s.share.answerAgain();
        const QString folder = QDir::cleanPath(s.root + "Anlage.vrx");
        for (int i = 0; i < 500 && HeldRun::stillHeld(folder); ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_FALSE(HeldRun::stillHeld(folder)) << "the save let go never ended";

        program.shared().project.fileSeam = {};
        program.prompt.messages.clear();
        program.open(s.file);
        if (carriedOut) {
            EXPECT_EQ(program.messages(), "Das abgebrochene Speichern hat das Projekt als \"" + s.file +
                                              "\" gespeichert; so ist es jetzt geöffnet.");
            EXPECT_EQ(viewOf(program), s.newView);
            continue;
        }
        const auto question = std::find_if(program.prompt.messages.begin(), program.prompt.messages.end(),
                                           [](const auto &m) { return m.buttons.testFlag(MsgButton::No); });
        ASSERT_NE(question, program.prompt.messages.end()) << program.messages().toStdString();
        EXPECT_TRUE(question->text.startsWith("Das abgebrochene Speichern hat das Projekt \"" + s.file +
                                              "\" nicht gespeichert: die Projektdatei ist noch die Fassung vor ihm."))
            << question->text.toStdString();
        EXPECT_EQ(question->defaultButton, MsgButton::No);
        // "Nein": the entries stay, and the save after it keeps them.
        EXPECT_EQ(viewOf(program), s.newView);
        program.prompt.messages.clear();
        program.saveAgain();
        EXPECT_TRUE(program.messages().startsWith("Das Projekt wurde gespeichert. Das abgebrochene Speichern davor "
                                                  "hatte es nicht gespeichert"))
            << program.messages().toStdString();
        test::Inspector reader(s.root);
        reader.open(s.file);
        EXPECT_EQ(viewOf(reader), s.newView);
    }
}

// A save that waits for another program's lock on the project says so in
// its window; let go then ("Abbrechen" at a moment the window showed it), it
// says that it waited for the other program and wrote nothing, naming no
// place as not answering. Once the other program is done, the save saves.
TEST(HeldSaveLetGo, WhileItWaitsForAnotherProgramsLockItSaysSoAndNamesNoPlace)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Fotos/"), file = dir.filePath("Kunde/Anlage.vrx");
    QDir().mkpath(dir.filePath("Kunde"));
    test::Inspector program(root);
    program.saveAs(file);
    ASSERT_EQ(program.messages(), QString());
    program.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu GmbH"));
    program.shared().project.lockWait = 20s;
    {
        // The other program's hold: a lock of its own on the project.
        const project::ProjectLock other(root + "Anlage.vrx", 0ms);
        ASSERT_TRUE(other.held());
        bool shown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QDialog *window = test::heldWindow();
            if (!window || shown)
                return;
            for (QLabel *label : window->findChildren<QLabel *>())
                shown = shown || label->text() == project::saving::WaitingForLock;
            if (!shown)
                return;
            auto *cancel = window->findChild<QPushButton *>(QStringLiteral("AbbrechenButton"));
            cancel->show();
            cancel->click();
        });
        watch.start(50);
        QElapsedTimer took;
        took.start();
        program.saveAgain();
        EXPECT_TRUE(shown) << "the window never said that the save waits for another program";
        EXPECT_LT(took.elapsed(), 10000);
        EXPECT_EQ(program.messages(),
                  "Das Projekt wurde nicht gespeichert: das Speichern wartete darauf, dass ein anderes Programm das "
                  "Projekt \"Anlage.vrx\" fertig speichert oder öffnet. Es wurde nichts geändert. Ihre Eingaben "
                  "bleiben im Programm; bitte speichern Sie erneut, wenn das andere Programm fertig ist.");
    }
    const QString folder = QDir::cleanPath(root + "Anlage.vrx");
    for (int i = 0; i < 500 && HeldRun::stillHeld(folder); ++i)
        std::this_thread::sleep_for(10ms);
    program.prompt.messages.clear();
    program.saveAgain();
    EXPECT_EQ(program.messages(), QString());
    test::Inspector reader(root);
    reader.open(file);
    EXPECT_EQ(reader.main()->AuftraggeberFirmaEdit->text(), "Neu GmbH");
}

// The open whose share holds the reading of the project file or of its
// photos: named, let go, and the windows keep what they showed.
TEST(HeldProject, AnOpenWhoseShareHoldsItsReadsIsNamedAndLetGo)
{
    const Kind kinds[] = {{"reads", test::SilentMount::only(FUSE_READ)},
                          {"opening files", test::SilentMount::only(FUSE_OPEN)}};
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.what);
        SharedProject s;
        test::Inspector program(s.root);
        program.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Bleibt GmbH"));
        s.share.stopAnswering(kind.held);
        test::CancelOnceNamed cancel;
        LongestStill still;
        program.open(s.file);
        EXPECT_LT(still.longest(), 1000ms);
        EXPECT_TRUE(cancel.named.contains("antwortet nicht")) << cancel.named.toStdString();
        EXPECT_TRUE(program.prompt.lastText().startsWith("Das Projekt \"" + s.file + "\" wurde nicht geöffnet."))
            << program.prompt.lastText().toStdString();
        EXPECT_EQ(program.main()->AuftraggeberFirmaEdit->text(), "Bleibt GmbH");
        EXPECT_TRUE(program.shared().project.projectFileName.isEmpty());
        s.share.answerAgain();
        // The open let go ends once the share answers; then the project opens whole.
        const QString folder = QDir::cleanPath(s.root + "Anlage.vrx");
        for (int i = 0; i < 500 && HeldRun::stillHeld(folder); ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(HeldRun::stillHeld(folder)) << "the open let go never ended";
        program.open(s.file);
        EXPECT_EQ(viewOf(program), s.oldView);
    }
}

// A save's files in the photo folder reach the device through a pool of
// threads that flushes them all at once, here more files than threads.
// Where the share holds the flush, the window says that the data is being
// written into that folder; where it holds the files' opening, that the
// folder does not answer. Let go, none of the pool's threads opens or
// flushes anything more once the share answers again, and the message after
// "Abbrechen" names the place as the window named it.
TEST(HeldProject, ASaveHeldInItsFlushIsNamedAndItsPoolStopsWithIt)
{
    const struct {
        const char *what;
        uint32_t held;
        std::function<QString(const SharedProject &)> named;
        std::function<QString(const SharedProject &)> said;  // after "Das Projekt wurde nicht gespeichert. "
    } rows[] = {
        {"flushes", FUSE_FSYNC,
         [](const SharedProject &s) {
             return HeldWindowTexts{}.flushing.arg(QDir::toNativeSeparators(QDir::cleanPath(s.root + "Anlage.vrx")));
         },
         [](const SharedProject &s) {
             return "Die Daten wurden in den Ordner \"" + QDir::cleanPath(s.root + "Anlage.vrx") +
                    "\" geschrieben; das Laufwerk oder der Server der Netzfreigabe, auf dem er liegt, hatte das "
                    "Schreiben noch nicht abgeschlossen. Was bis dahin geschrieben war, bringt das nächste Öffnen "
                    "oder Speichern des Projekts in Ordnung, sobald das Schreiben dort abgeschlossen ist;";
         }},
        {"opens", FUSE_OPEN,
         [](const SharedProject &s) { return notAnsweringText(Place::folder(places::PhotoRoot, s.root)); },
         [](const SharedProject &s) {
             return notAnsweringText(Place::folder(places::PhotoRoot, s.root)) +
                    " Was bis dahin geschrieben war, bringt das nächste Öffnen oder Speichern des Projekts in Ordnung, "
                    "sobald er wieder antwortet;";
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        SharedProject s;
        test::Inspector program(s.root);
        program.open(s.file);
        s.change(program);
        for (int k = 4; k <= 12; ++k)
            program.photos()->setPhoto(k, test::colouredPhoto(QColor::fromHsv(k * 20, 200, 200)));
        // Held from the moment the save's last file before the flush is written.
        std::atomic<bool> stopped{false};
        program.shared().project.fileSeam = [&](const QString &path) {
            if (path.endsWith('/' + project::files::RecordName) && !stopped.exchange(true))
                s.share.stopAnswering(test::SilentMount::only(row.held));
            return QString();
        };
        int letGoAt = 0;
        {
            test::CancelOnceNamed cancel;
            program.saveAgain();
            letGoAt = s.share.askedSoFar();
            EXPECT_TRUE(cancel.named.startsWith(row.named(s))) << cancel.named.toStdString();
        }
        ASSERT_TRUE(stopped);
        EXPECT_TRUE(program.messages().startsWith("Das Projekt wurde nicht gespeichert. " + row.said(s)))
            << program.messages().toStdString();
        if (row.held == FUSE_FSYNC) {
            EXPECT_FALSE(program.messages().contains("antwortet nicht")) << program.messages().toStdString();
        }
        s.share.answerAgain();
        const QString folder = QDir::cleanPath(s.root + "Anlage.vrx");
        for (int i = 0; i < 1000 && HeldRun::stillHeld(folder); ++i)
            std::this_thread::sleep_for(10ms);
        QStringList after;
        for (const test::SilentMount::HeldRequest &r : s.share.askedHere())
            if (r.order >= letGoAt && (r.opcode == FUSE_OPEN || r.opcode == FUSE_FSYNC))
                after << QString::fromLatin1(test::SilentMount::requestName(r.opcode)) + ' ' + r.path;
        EXPECT_EQ(after, QStringList()) << "the flush went on after it was let go";
        s.expectWhole();
    }
}

// The rescue: a project opened from the share, the share stops answering,
// and "Projekt Speichern unter ..." into a local folder saves it at once.
// After a save onto the share that was held and let go, a rescue into the
// photo folder of the same name is told that that save still waits, and
// another name saves.
TEST(HeldProject, SavingUnderAnotherNameToAPlaceThatAnswersRescuesTheProject)
{
    SharedProject s;
    QTemporaryDir local;
    const QString localRoot = local.filePath("Fotos/");
    const QString onShare = s.share.mountPoint() + "/Kunde/Lokal.vrx";
    QDir().mkpath(localRoot);
    QDir().mkpath(local.filePath("Gerettet"));
    // The project file on the share, its photos local.
    {
        test::Inspector saver(localRoot);
        saver.main()->AuftraggeberFirmaEdit->setText(s.oldView.firm);
        saver.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        saver.saveAs(onShare);
        ASSERT_EQ(saver.messages(), QString());
    }
    for (const bool heldSaveFirst : {false, true}) {
        SCOPED_TRACE(heldSaveFirst ? "after a save held on the share" : "the share gone");
        test::Inspector program(localRoot);
        program.open(onShare);
        s.change(program);
        if (heldSaveFirst) {
            // The share reads but makes and writes nothing: the save's
            // looks pass, and it is held at the project file's temporary.
            s.share.stopAnswering(test::SilentMount::MakingAndWriting);
            test::CancelOnceNamed cancel;
            program.saveAgain();
            EXPECT_FALSE(cancel.named.isEmpty());
            EXPECT_TRUE(program.messages().startsWith("Das Projekt wurde nicht gespeichert.")) << program.messages().toStdString();
            program.prompt.messages.clear();
            program.saveAs(local.filePath("Gerettet/Lokal.vrx"));
            // It names the folder on the share that save waits on, not the photo folder here.
            EXPECT_EQ(program.prompt.lastText(),
                      project::projectStillHeldText(QDir::cleanPath(localRoot + "Lokal.vrx"),
                                                    Place::fileIn(places::ProjectFile, onShare)));
            EXPECT_FALSE(QFileInfo::exists(local.filePath("Gerettet/Lokal.vrx")));
            program.prompt.messages.clear();
        } else {
            s.share.stopAnswering();
        }
        LongestStill still;
        const QString rescued = local.filePath(heldSaveFirst ? "Gerettet/Zweite.vrx" : "Gerettet/Gerettet.vrx");
        program.saveAs(rescued);
        EXPECT_LT(still.longest(), 1000ms);
        EXPECT_EQ(program.messages(), QString());
        EXPECT_TRUE(test::content(rescued).contains("Neu GmbH"));
        EXPECT_TRUE(QFileInfo::exists(localRoot + QFileInfo(rescued).fileName() + "/Full_0003.jpg"));
        s.share.answerAgain();
        const QString folder = QDir::cleanPath(localRoot + "Lokal.vrx");
        for (int i = 0; i < 500 && HeldRun::stillHeld(folder); ++i)
            std::this_thread::sleep_for(10ms);
    }
}

// A photo chosen from a share that answers its looks but holds the read: the
// photo window names the photo and its folder once the read has waited a
// second, and a save waits for it in the event loop, names it, and is left
// on "Abbrechen" with nothing changed.
TEST(HeldProject, ASaveWaitingForAPhotoStillBeingReadNamesItAndCanBeLeft)
{
    const test::Deadline deadline(std::chrono::seconds(60));
    QTemporaryDir server;
    test::writeFile(server.filePath("Kamera/Foto.jpg"), "ein Foto");
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    test::Inspector program;
    const QString photo = share.mountPoint() + "/Kamera/Foto.jpg";
    share.stopAnswering(test::SilentMount::only(FUSE_READ));
    program.prompt.fileAnswers = {photo};
    program.photos()->ImageClick(2);
    ASSERT_TRUE(share.waitUntilHeldHere());
    const QString folder = share.mountPoint() + "/Kamera";
    // The photo window says which photo it waits for, and where.
    for (int i = 0; i < 100 && !program.photos()->importProgress()->text().contains(folder); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(program.photos()->importProgress()->text().contains("Foto 2 wird noch gelesen: \"" + photo + "\""))
        << program.photos()->importProgress()->text().toStdString();

    const QString file = program.tmp.filePath("Projekte/Anlage.vrx");
    QDir().mkpath(program.tmp.filePath("Projekte"));
    {
        test::CancelOnceNamed cancel;
        LongestStill still;
        program.saveAs(file);
        EXPECT_LT(still.longest(), 1000ms);
        EXPECT_TRUE(cancel.named.contains(folder)) << cancel.named.toStdString();
    }
    EXPECT_EQ(program.messages(),
              "Das Projekt wurde nicht gespeichert, weil ein Foto noch gelesen wird. Es wurde nichts geändert.");
    EXPECT_FALSE(QFileInfo::exists(file));
    share.answerAgain();
}
