// Two programs on one project: their saves, opens and exports take turns on
// the project's lock, the save that commits last wins whole, one that
// finds the project taken too long changes nothing, and one that finds the
// other's save asks before it replaces it.
#include "project/ProjectFolder.h"
#include "project/ProjektSpeichern.h"
#include "project/Transfer.h"
#include "capture/Wartung.h"
#include "project/OwnFiles.h"
#include "support/OnWindowThread.h"
#include "support/OrdinaryUser.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rendal;
using namespace rendal::project;

namespace {

const QStringList Attached = {QStringLiteral("Druckprüfung.pdf"), QStringLiteral("Entwässerungsplan.pdf")};

// A project with all twenty photos and two attached protocols.
struct OneProject : test::Inspector {
    QString file = tmp.filePath(QStringLiteral("Anlage.vrx"));
    QString projectFolder = folder(QStringLiteral("Anlage.vrx"));

    OneProject()
    {
        for (int k = 1; k <= TBilderForm::SlotCount; ++k)
            photos()->setPhoto(k, test::colouredPhoto(QColor::fromHsv(k * 17, 200, 200)));
        for (const QString &name : Attached)
            test::writeFile(tmp.filePath(QStringLiteral("Eingang/") + name), "%PDF-1.4 " + name.toUtf8(),
                            QDateTime::currentDateTime());
        shared().attachments.pipeProtocols[0] = tmp.filePath(QStringLiteral("Eingang/") + Attached[0]);
        shared().attachments.drainagePlanFile = tmp.filePath(QStringLiteral("Eingang/") + Attached[1]);
        saveAs(file);
        EXPECT_EQ(messages(), QString());
    }
    QStringList expected() const { return test::namedByProject(test::content(file), Attached); }
};

QProcess *secondProgram(QObject *parent, const QStringList &arguments)
{
    auto *process = new QProcess(parent);
    process->start(QStringLiteral(SECOND_PROGRAM), arguments);
    EXPECT_TRUE(process->waitForStarted(5000));
    return process;
}

} // namespace

// Both programs open the project, change the firm and save, again and again;
// after each round the folder holds exactly what the last project file names.
TEST(TwoPrograms, SavingOneProjectSideBySideLosesNothing)
{
    OneProject t;
    ASSERT_EQ(t.expected().size(), 43);  // 40 photo copies, 2 protocols, the record
    QObject processes;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QProcess *a = secondProgram(&processes, {"save", t.shared().paths.photoRoot, t.file, "3", "Firma A"});
        QProcess *b = secondProgram(&processes, {"save", t.shared().paths.photoRoot, t.file, "3", "Firma B"});
        for (QProcess *p : {a, b}) {
            ASSERT_TRUE(p->waitForFinished(30000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        EXPECT_EQ(test::entriesOf(t.projectFolder), t.expected());
        EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
        EXPECT_TRUE(test::content(t.file).contains("Firma ")) << round;
    }
}

// The system lets go of the lock of a program that was killed while holding it.
TEST(TwoPrograms, AProgramKilledHoldingTheProjectLeavesNoStaleLock)
{
    OneProject t;
    QObject processes;
    QProcess *holder = secondProgram(&processes, {"hold", t.shared().paths.photoRoot, "Anlage.vrx"});
    ASSERT_TRUE(holder->waitForReadyRead(10000));
    ASSERT_EQ(holder->readLine().trimmed(), "gesperrt");
    EXPECT_EQ(ProjectLock(t.projectFolder, std::chrono::milliseconds(30)).state(), ProjectLock::State::Busy);
    t.saveAgain();
    // The holder named as the system shows it: its name (cut to 15 characters), its process, its user.
    EXPECT_EQ(t.messages(), QString("Das Projekt \"Anlage.vrx\" wird gerade von einem anderen Programm gespeichert "
                                    "oder geöffnet: Die Sperre hält das Programm \"%1\" (Prozess %2) %3. Es wurde "
                                    "nichts geändert.")
                                .arg(QFileInfo(SECOND_PROGRAM).fileName().left(15))
                                .arg(holder->processId())
                                .arg(files::ownerInWords(::geteuid()).replace("dem Benutzer", "des Benutzers")));

    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(5000));
    EXPECT_TRUE(ProjectLock(t.projectFolder, std::chrono::milliseconds(2000)).held());
}

// Any process that may read the photo root can hold a project's lock file:
// the open and the save name it and its user, as the system shows them.
TEST(TwoPrograms, AnotherUsersProcessHoldingTheLockIsNamed)
{
    OneProject t;
    const QString lockFile = t.shared().paths.photoRoot + ".Anlage.vrx.~sperre";
    test::writeFile(lockFile, QByteArray(), QDateTime::currentDateTime());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY);
        // As another user where the test may become one; the lock file was opened before.
        const bool other = !test::runningAsRoot() || (::setgid(test::UserB.gid) == 0 && ::setuid(test::UserB.uid) == 0);
        if (fd < 0 || !other || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the holder could not take the lock";
    ::close(ready[0]);
    QFile status(QString("/proc/%1/comm").arg(child));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QString name = QString::fromUtf8(status.readAll()).trimmed();

    t.saveAgain();
    const QString said = t.messages();
    t.open(t.file);
    const QString opened = t.messages();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const QString named = QString("Das Projekt \"Anlage.vrx\" wird gerade von einem anderen Programm gespeichert oder "
                                  "geöffnet: Die Sperre hält das Programm \"%1\" (Prozess %2) %3. Es wurde nichts "
                                  "geändert.")
                              .arg(name)
                              .arg(child)
                              .arg(test::runningAsRoot() ? QString("des Benutzers mit der Nummer 47002")
                                                         : files::ownerInWords(::geteuid()).replace("dem Benutzer", "des Benutzers"));
    EXPECT_EQ(said, named);
    EXPECT_TRUE(opened.contains(named)) << opened.toStdString();
}

// Another save, open or export of the project, started while the first save
// is about to replace the project file, ends with the message and changes nothing;
// the first save completes.
TEST(TwoPrograms, WhatStartsDuringASaveWaitsAndThenGivesUp)
{
    enum class Second { Save, Open, Export };
    for (const Second second : {Second::Save, Second::Open, Second::Export}) {
        SCOPED_TRACE(int(second));
        OneProject first;
        test::Inspector other(first.shared().paths.photoRoot);
        other.open(first.file);
        ASSERT_EQ(other.messages(), QString());
        other.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Andere Firma"));
        const QString stick = first.tmp.filePath(QStringLiteral("Stick/RendalTransfer"));
        QDir().mkpath(stick + "/Fotos");
        QDir().mkpath(stick + "/Projekte");
        const QByteArray before = test::content(first.file);
        // Asked for the journal right before the project file's rename, under the lock.
        const QString journal = first.projectFolder + "/.~rendal-speichern";

        ExportResult exported;
        bool started = false;
        first.shared().project.fileSeam = [&](const QString &path) {
            if (path != journal || started)
                return QString();
            started = true;
            test::onWindowThread([&] {
                switch (second) {
                case Second::Save:
                    other.saveAgain();
                    break;
                case Second::Open:
                    other.open(first.file);
                    break;
                case Second::Export:
                    exported = exportProjects({first.file}, first.shared().paths.photoRoot, stick, {},
                                              std::chrono::milliseconds(50));
                    break;
                }
            });
            return QString();
        };
        first.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Erste Firma"));
        first.saveAgain();

        ASSERT_TRUE(started);
        EXPECT_EQ(first.messages(), QString());
        EXPECT_NE(test::content(first.file), before);
        EXPECT_TRUE(test::content(first.file).contains("Erste Firma"));
        EXPECT_EQ(test::entriesOf(first.projectFolder), first.expected());
        EXPECT_EQ(test::entriesOf(first.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
        if (second == Second::Export) {
            EXPECT_EQ(exported.count, 0);
            ASSERT_EQ(exported.notTransferred.size(), 1);
            EXPECT_TRUE(exported.notTransferred[0].contains("von einem anderen Programm")) << exported.notTransferred[0].toStdString();
            EXPECT_EQ(test::entriesOf(stick + "/Fotos"), QStringList());
            EXPECT_EQ(test::entriesOf(stick + "/Projekte"), QStringList());
        } else {
            EXPECT_EQ(other.messages(), projectBusyMessage("Anlage.vrx"));
            // The other program still holds its own inspection.
            EXPECT_EQ(other.main()->AuftraggeberFirmaEdit->text(), "Andere Firma");
        }
    }
}

// Two programs with one project open: the one that saves later finds the
// other's save and asks, naming the file and when it changed. "Nein", also
// the default, leaves the other's save byte for byte, its new photo named by
// it; "Ja" saves this program's state.
TEST(TwoPrograms, TheLaterSaveAsksBeforeReplacingAnothersSave)
{
    struct Row {
        const char *what;
        std::optional<MsgButton> answer;
        bool saved;
    } rows[] = {{"Nein", MsgButton::No, false}, {"default", std::nullopt, false}, {"Ja", MsgButton::Yes, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        OneProject first;
        test::Inspector other(first.shared().paths.photoRoot);
        other.open(first.file);
        ASSERT_EQ(other.messages(), QString());

        first.photos()->setPhoto(1, test::colouredPhoto(Qt::black));
        first.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Erste Firma"));
        first.saveAgain();
        ASSERT_EQ(first.messages(), QString());
        const QByteArray firstSave = test::content(first.file);
        const auto firstFolder = test::snapshot(first.projectFolder);

        other.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Andere Firma"));
        other.prompt.messages.clear();
        const QString changedAt = QFileInfo(first.file).lastModified().toString("dd.MM.yyyy HH:mm:ss");
        if (row.answer)
            other.prompt.answers.push_back(*row.answer);
        other.saveAgain();
        ASSERT_FALSE(other.prompt.messages.empty());
        const auto &question = other.prompt.messages.front();
        EXPECT_TRUE(question.text.startsWith("Die Projektdatei \"" + first.file + "\" wurde am ")) << question.text.toStdString();
        EXPECT_TRUE(question.text.contains(" wurde am " + changedAt + " von einem anderen Programm gespeichert"));
        EXPECT_TRUE(question.text.contains("\"Projekt Speichern unter ...\""));
        EXPECT_EQ(question.buttons, MsgButton::Yes | MsgButton::No);
        EXPECT_EQ(question.defaultButton, MsgButton::No);
        if (row.saved) {
            EXPECT_EQ(other.prompt.messages.size(), 1u);
            EXPECT_TRUE(test::content(first.file).contains("Andere Firma"));
            EXPECT_EQ(test::entriesOf(first.projectFolder), first.expected());
            // Saved from the file as it is now: the next save asks nothing.
            other.prompt.messages.clear();
            other.saveAgain();
            EXPECT_EQ(other.messages(), QString());
        } else {
            ASSERT_EQ(other.prompt.messages.size(), 2u);
            EXPECT_TRUE(other.prompt.messages.back().text.startsWith("Das Projekt wurde nicht gespeichert."));
            EXPECT_EQ(test::content(first.file), firstSave);
            EXPECT_EQ(test::snapshot(first.projectFolder), firstFolder);
            EXPECT_EQ(test::content(first.projectFolder + "/Full_0001.jpg"), first.photos()->photos.at(0).encoded);
        }
        EXPECT_EQ(test::entriesOf(first.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
    }
}

// The question after two programs crossed names what "Ja" removes: the
// photos and attachments the other program's save added, each photo by its
// number, each attachment by its entry, never one without a copy; "Ja" then
// removes exactly those.
TEST(TwoPrograms, TheCrossedSavesQuestionNamesWhatGoes)
{
    test::Inspector first;
    const QString file = first.tmp.filePath("Anlage.vrx"), folder = first.folder("Anlage.vrx");
    first.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
    // An attachment whose file is gone stays entered; without a copy, nothing of it goes.
    first.shared().attachments.pipeProtocols[0] = first.tmp.filePath("Eingang/Fehlt.pdf");
    first.saveAs(file);
    ASSERT_TRUE(test::content(file).contains("Fehlt.pdf"));
    test::Inspector other(first.shared().paths.photoRoot);
    other.open(file);
    ASSERT_EQ(other.messages(), QString());

    test::writeFile(first.tmp.filePath("Eingang/Plan.pdf"), "%PDF-1.4 Plan", QDateTime::currentDateTime());
    first.shared().attachments.drainagePlanFile = first.tmp.filePath("Eingang/Plan.pdf");
    first.photos()->setPhoto(2, test::colouredPhoto(Qt::blue));
    first.prompt.messages.clear();
    first.saveAgain();
    const auto missing = [&](const QString &entry) {
        return "Das Projekt wurde gespeichert, aber diese Anlagen konnten nicht in den Projektordner \"" + folder +
               "\" kopiert werden:\n" + entry + " (nicht vorhanden)";
    };
    ASSERT_EQ(first.messages(), missing(first.tmp.filePath("Eingang/Fehlt.pdf")));
    ASSERT_EQ(test::entriesOf(folder), (QStringList{".~rendal-projektdatei", "Full_0001.jpg", "Full_0002.jpg",
                                                    "Plan.pdf", "Print_0001.jpg", "Print_0002.jpg"}));

    other.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Andere Firma"));
    other.prompt.messages.clear();
    other.prompt.answers.push_back(MsgButton::Yes);
    other.saveAgain();
    ASSERT_EQ(other.prompt.messages.size(), 2u);
    EXPECT_EQ(other.prompt.messages[1].text, missing(folder + "/Fehlt.pdf"));
    EXPECT_TRUE(other.prompt.messages[0].text.contains(
        "\"Ja\" speichert dieses Projekt und ersetzt, was das andere Programm gespeichert hat. Dabei werden diese Fotos "
        "und Anlagen, die das andere Programm gespeichert hat, ersetzt oder aus dem Fotoordner entfernt:\nFoto 2 "
        "(nur im anderen Programm gespeichert): " +
        folder + "/Full_0002.jpg\nAnlage \"Plan.pdf\" (nur im anderen Programm gespeichert): " + folder +
        "/Plan.pdf\n\"Nein\" speichert nichts."))
        << other.prompt.messages[0].text.toStdString();
    EXPECT_EQ(test::entriesOf(folder), (QStringList{".~rendal-projektdatei", "Full_0001.jpg", "Print_0001.jpg"}));
}

namespace {

// A project of photos 3 and 12 with their captions and one attached protocol,
// saved by the first program and opened by the other.
struct TwoOpen {
    test::Inspector first;
    test::Inspector other{first.shared().paths.photoRoot};
    QString file = first.tmp.filePath(QStringLiteral("Anlage.vrx"));
    QString folder = first.folder(QStringLiteral("Anlage.vrx"));

    TwoOpen()
    {
        first.photos()->setPhoto(3, test::colouredPhoto(Qt::red));
        first.photos()->slotEdit(3)->setText(QStringLiteral("Abscheider innen"));
        first.photos()->setPhoto(12, test::colouredPhoto(Qt::blue));
        first.photos()->slotEdit(12)->setText(QStringLiteral("Probenahmeschacht"));
        first.shared().attachments.pipeProtocols[0] = protocol(QStringLiteral("Eingang"), "erste Fassung");
        // The maintenance window answered: the open gives every value as saved.
        first.forms().Wartungform->RadioGroup1->setCurrentIndex(0);
        first.saveAs(file);
        other.open(file);
        EXPECT_EQ(first.messages() + other.messages(), QString());
    }
    // A protocol of the project's name in `inbox`, to be attached.
    QString protocol(const QString &inbox, const QByteArray &text)
    {
        const QString path = first.tmp.filePath(inbox + QStringLiteral("/Druckprüfung.pdf"));
        test::writeFile(path, "%PDF-1.4 " + text, QDateTime::currentDateTime());
        return path;
    }
};

} // namespace

// The other program saves a change of photos or attachments alone, often
// with the project file's bytes unchanged; the later save asks all the same,
// naming each photo by its number and its caption in the other's file, and
// each attachment. "Nein", the default, leaves the other's save byte for
// byte; "Ja" puts this program's photos in place of the other's and keeps an
// attachment whose entry is the folder's copy itself. The same whichever of
// the two saves later: the one that saved last or the one that opened.
TEST(TwoPrograms, TheLaterSaveAsksWhereTheOtherChangedOnlyPhotosOrAttachments)
{
    enum class Change { Photo, PhotoAndCaption, SectionPhoto, AddedPhoto, Attachment, AttachmentOnBothSides };
    struct Row {
        const char *what;
        Change change;
        bool sameProjectFile;  // the other's save left the project file's bytes as they were
        const char *named;     // the question's line for it; %1 the project folder
        bool keptAttachment;   // "Ja" keeps the other's attachment
    } rows[] = {
        // Where the project file stayed as it was, a copy is named with its own time (%2), never a program's save.
        {"Foto", Change::Photo, true, "Foto 3 \"Abscheider innen\" (ersetzt am %2): %1/Full_0003.jpg", false},
        {"Foto und Unterschrift", Change::PhotoAndCaption, false,
         "Foto 3 \"Abscheider außen\" (vom anderen Programm ersetzt): %1/Full_0003.jpg", false},
        {"Foto 12", Change::SectionPhoto, true, "Foto 12 \"Probenahmeschacht\" (ersetzt am %2): %1/Full_0012.jpg",
         false},
        {"neues Foto", Change::AddedPhoto, false,
         "Foto 4 \"Zulauf\" (nur im anderen Programm gespeichert): %1/Full_0004.jpg", false},
        {"Anlage", Change::Attachment, true, "Anlage \"Druckprüfung.pdf\" (ersetzt am %2): %1/Druckprüfung.pdf", true},
        {"Anlage auf beiden Seiten", Change::AttachmentOnBothSides, true,
         "Anlage \"Druckprüfung.pdf\" (ersetzt am %2): %1/Druckprüfung.pdf", false},
    };
    for (const Row &row : rows)
        for (const bool openedLater : {false, true})
            for (const bool yes : {false, true}) {
                SCOPED_TRACE(testing::Message() << row.what << (openedLater ? ", geöffnet" : ", gespeichert")
                                                << (yes ? ", Ja" : ", Nein"));
                TwoOpen t;
                test::Inspector &earlier = openedLater ? t.first : t.other;
                test::Inspector &later = openedLater ? t.other : t.first;
                const QByteArray projectBefore = test::content(t.file);
                switch (row.change) {
                case Change::Photo:
                    earlier.photos()->setPhoto(3, test::colouredPhoto(Qt::green));
                    break;
                case Change::PhotoAndCaption:
                    earlier.photos()->setPhoto(3, test::colouredPhoto(Qt::green));
                    earlier.photos()->slotEdit(3)->setText(QStringLiteral("Abscheider außen"));
                    break;
                case Change::SectionPhoto:
                    earlier.photos()->setPhoto(12, test::colouredPhoto(Qt::green));
                    break;
                case Change::AddedPhoto:
                    earlier.photos()->setPhoto(4, test::colouredPhoto(Qt::green));
                    earlier.photos()->slotEdit(4)->setText(QStringLiteral("Zulauf"));
                    break;
                case Change::AttachmentOnBothSides:
                    later.shared().attachments.pipeProtocols[0] = t.protocol("Eingang3", "dritte Fassung");
                    [[fallthrough]];
                case Change::Attachment:
                    earlier.shared().attachments.pipeProtocols[0] = t.protocol("Eingang2", "zweite Fassung");
                    break;
                }
                earlier.saveAgain();
                ASSERT_EQ(earlier.messages(), QString());
                EXPECT_EQ(test::content(t.file) == projectBefore, row.sameProjectFile);
                const QByteArray theirFile = test::content(t.file);
                const auto theirFolder = test::snapshot(t.folder);
                const QString copy = t.folder + '/' + QString::fromUtf8(row.named).section('/', -1);
                const QString replacedAt = QFileInfo(copy).lastModified().toString("dd.MM.yyyy HH:mm:ss");

                later.main()->AuftraggeberOrtEdit->setText(QStringLiteral("Neustadt"));
                later.prompt.messages.clear();
                if (yes)
                    later.prompt.answers.push_back(MsgButton::Yes);
                later.saveAgain();
                ASSERT_FALSE(later.prompt.messages.empty());
                const auto &question = later.prompt.messages.front();
                EXPECT_TRUE(question.text.startsWith(
                    row.sameProjectFile ? "Im Fotoordner \"" + t.folder + "\" wurden Fotos oder Anlagen ersetzt, "
                                          "nachdem dieses Programm das Projekt \"" + t.file + "\" geöffnet oder "
                                          "gespeichert hat; die Projektdatei ist unverändert."
                                        : "Die Projektdatei \"" + t.file + "\" wurde am "))
                    << question.text.toStdString();
                EXPECT_EQ(question.text.contains("anderen Programm"), !row.sameProjectFile) << question.text.toStdString();
                EXPECT_EQ(question.buttons, MsgButton::Yes | MsgButton::No);
                EXPECT_EQ(question.defaultButton, MsgButton::No);
                const QString named = QString::fromUtf8(row.named).arg(t.folder, replacedAt);
                const QString list =
                    row.keptAttachment
                        ? (row.sameProjectFile ? QString("Diese Anlagen bleiben, wie sie jetzt sind:\n")
                                               : QString("Diese Anlagen bleiben, wie das andere Programm sie gespeichert "
                                                         "hat:\n")) +
                              named + "\n"
                        : "ersetzt oder aus dem Fotoordner entfernt:\n" + named + "\n\"Nein\" speichert nichts.";
                EXPECT_TRUE(question.text.contains(list)) << question.text.toStdString();

                if (!yes) {
                    ASSERT_EQ(later.prompt.messages.size(), 2u);
                    EXPECT_TRUE(later.prompt.messages.back().text.startsWith("Das Projekt wurde nicht gespeichert."));
                    EXPECT_EQ(test::content(t.file), theirFile);
                    EXPECT_EQ(test::snapshot(t.folder), theirFolder);
                    continue;
                }
                EXPECT_EQ(later.prompt.messages.size(), 1u);
                EXPECT_TRUE(test::content(t.file).contains("Neustadt"));
                EXPECT_EQ(test::entriesOf(t.folder), test::namedByProject(test::content(t.file), {"Druckprüfung.pdf"}));
                EXPECT_EQ(test::content(t.folder + "/Full_0003.jpg"), later.photos()->photos.at(2).encoded);
                EXPECT_EQ(test::content(t.folder + "/Full_0012.jpg"), later.photos()->photos.at(11).encoded);
                EXPECT_FALSE(QFileInfo::exists(t.folder + "/Full_0004.jpg"));
                const char *protocol = row.change == Change::Attachment              ? "zweite Fassung"
                                       : row.change == Change::AttachmentOnBothSides ? "dritte Fassung"
                                                                                     : "erste Fassung";
                EXPECT_TRUE(test::content(t.folder + "/Druckprüfung.pdf").endsWith(protocol));
                // Saved from the project as it is now: the next save asks nothing.
                later.prompt.messages.clear();
                later.saveAgain();
                EXPECT_EQ(later.messages(), QString());
            }
}

// No question where no other program changed anything since this program's
// open or save: neither after the other's save of an unchanged project, nor
// at this program's second save in a row after it replaced a photo and an
// attachment, nor for a photo copy the open could not read.
TEST(TwoPrograms, NoQuestionWhereNoOtherProgramChangedTheProject)
{
    enum class Before { OthersUnchangedSave, OwnSave, UnreadablePhoto };
    const struct Row {
        const char *what;
        Before before;
        bool openedLater;  // the program that saves last opened the project rather than saved it
    } rows[] = {
        {"unverändert gespeichert, dann gespeichert", Before::OthersUnchangedSave, false},
        {"unverändert gespeichert, dann geöffnet", Before::OthersUnchangedSave, true},
        {"eigenes Speichern nach dem Speichern", Before::OwnSave, false},
        {"eigenes Speichern nach dem Öffnen", Before::OwnSave, true},
        {"unlesbares Foto beim Öffnen", Before::UnreadablePhoto, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TwoOpen t;
        test::Inspector &earlier = row.openedLater ? t.first : t.other;
        test::Inspector &later = row.openedLater ? t.other : t.first;
        switch (row.before) {
        case Before::OthersUnchangedSave:
            earlier.saveAgain();
            ASSERT_EQ(earlier.messages(), QString());
            break;
        case Before::OwnSave:
            later.photos()->setPhoto(3, test::colouredPhoto(Qt::green));
            later.shared().attachments.pipeProtocols[0] = t.protocol("Eingang2", "zweite Fassung");
            later.saveAgain();
            ASSERT_EQ(later.messages(), QString());
            break;
        case Before::UnreadablePhoto:
            test::writeFile(t.folder + "/Full_0003.jpg", "kein Foto", QDateTime::currentDateTime());
            later.prompt.messages.clear();
            later.open(t.file);
            ASSERT_TRUE(later.messages().contains("Full_0003.jpg")) << later.messages().toStdString();
            break;
        }
        later.main()->AuftraggeberOrtEdit->setText(QStringLiteral("Neustadt"));
        later.prompt.messages.clear();
        later.saveAgain();
        EXPECT_EQ(later.messages(), QString());
        EXPECT_TRUE(test::content(t.file).contains("Neustadt"));
    }
}

// "Speichern unter" of a new project while another program saves a project
// whose photo folder is a link to that very folder (by another name, with a
// trailing slash, out of the photo root and back, or to the same folder
// elsewhere): the two never write into it at once. The other waits, then
// gives up changing nothing; the first save completes whole. Asked before
// the new folder stands (only the lock file's name can keep turns then) and
// once the first save made it (its own lock keeps turns from then on).
TEST(TwoPrograms, TwoSavesNeverWriteIntoOneFolderAtOnce)
{
    enum class Link { TrailingSlash, OutAndBack, BothElsewhere };
    enum class Moment { BeforeTheFolderStands, AfterItWasMade };
    const struct Row {
        const char *what;
        Link link;
        Moment moment;
    } rows[] = {
        {"Y.vrx -> Neu.vrx/, before", Link::TrailingSlash, Moment::BeforeTheFolderStands},
        {"Y.vrx -> Neu.vrx/, after", Link::TrailingSlash, Moment::AfterItWasMade},
        {"out and back, before", Link::OutAndBack, Moment::BeforeTheFolderStands},
        {"out and back, after", Link::OutAndBack, Moment::AfterItWasMade},
        {"both to a folder elsewhere, after", Link::BothElsewhere, Moment::AfterItWasMade},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        test::Inspector first;
        const QString root = first.shared().paths.photoRoot;
        ASSERT_TRUE(QDir().mkpath(root));
        const QString elsewhere = first.tmp.filePath(QStringLiteral("Anderswo"));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        // Where the new project's photos go, and how the other's photo folder leads there.
        QString realFolder = root + "Neu.vrx";
        switch (row.link) {
        case Link::TrailingSlash:
            ASSERT_TRUE(QFile::link("Neu.vrx/", root + "Y.vrx"));
            break;
        case Link::OutAndBack:
            ASSERT_TRUE(QFile::link(QDir::cleanPath(root) + "/Neu.vrx", elsewhere + "/zurück"));
            ASSERT_TRUE(QFile::link(elsewhere + "/zurück", root + "Y.vrx"));
            break;
        case Link::BothElsewhere:
            realFolder = elsewhere + "/Neu.vrx";
            ASSERT_TRUE(QFile::link(realFolder, root + "Neu.vrx"));
            ASSERT_TRUE(QFile::link(realFolder + '/', root + "Y.vrx"));
            break;
        }
        first.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        test::Inspector other(root);
        other.photos()->setPhoto(1, test::colouredPhoto(Qt::blue));
        other.photos()->setPhoto(2, test::colouredPhoto(Qt::green));

        bool started = false;
        first.shared().project.fileSeam = [&](const QString &path) {
            // "After" is the first step asked once the folder stands: the
            // save asks for its journal before it makes the folder.
            const bool now = row.moment == Moment::BeforeTheFolderStands
                                 ? path == realFolder
                                 : path.startsWith(realFolder + '/') && QFileInfo(realFolder).isDir();
            if (now && !started) {
                started = true;
                test::onWindowThread([&] { other.saveAs(first.tmp.filePath("Y.vrx")); });
            }
            return QString();
        };
        first.saveAs(first.tmp.filePath("Neu.vrx"));

        ASSERT_TRUE(started);
        EXPECT_EQ(first.messages(), QString());
        EXPECT_EQ(other.messages(), projectBusyMessage("Y.vrx"));
        EXPECT_FALSE(QFileInfo::exists(first.tmp.filePath("Y.vrx")));
        EXPECT_EQ(test::entriesOf(realFolder), test::namedByProject(test::content(first.tmp.filePath("Neu.vrx")), {}));
        EXPECT_EQ(test::content(realFolder + "/Full_0001.jpg"), first.photos()->photos.at(0).encoded);
    }
}
