// A save, and the repair of a save, killed at each of its steps as a power
// cut or `kill -9` kills them: nothing unwinds, no destructor tidies up. The
// next open, in a program started afresh, shows the project whole as the save
// before left it or as the killed save meant it, and nothing of the cut save
// stays, also where the user renamed, moved or copied the folders meanwhile.
#include "project/CutSaveSweep.h"
#include "project/OpenFolder.h"
#include "project/ProjectFolder.h"
#include "state/Attachments.h"
#include "support/KilledChild.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace rendal;

namespace {

const QStringList AttachedNames = {QStringLiteral("Leitung 1.pdf"), QStringLiteral("Leitung 2.pdf")};

// Every attachment entry of a project, with a name for it.
std::vector<std::pair<QString, const QString *>> attachmentEntries(const Attachments &a)
{
    std::vector<std::pair<QString, const QString *>> entries;
    for (size_t kind = 0; kind < a.installationProtocols.size(); ++kind)
        for (size_t slot = 0; slot < a.installationProtocols[kind].size(); ++slot)
            entries.emplace_back(QStringLiteral("Installation %1.%2").arg(kind + 1).arg(slot + 1),
                                 &a.installationProtocols[kind][slot]);
    for (size_t i = 0; i < a.pipeProtocols.size(); ++i)
        entries.emplace_back(QStringLiteral("Leitung %1").arg(i + 1), &a.pipeProtocols[i]);
    for (size_t i = 0; i < a.structureProtocols.size(); ++i)
        entries.emplace_back(QStringLiteral("Bauwerk %1").arg(i + 1), &a.structureProtocols[i]);
    entries.emplace_back(QStringLiteral("Entwässerungsplan"), &a.drainagePlanFile);
    return entries;
}

// A project as a program holds it, by bytes: each slot's photo (its
// full-size copy and the print copy the documents and the stick take), each
// caption, each attached file.
using View = std::map<QString, QByteArray>;

// `printCopies`: the folder whose print copies count; empty for the ones the
// program holds (what its save writes).
View viewOf(test::Inspector &p, const QString &printCopies = QString())
{
    View v;
    TBilderForm *photos = p.photos();
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        v[QStringLiteral("Bildunterschrift %1").arg(k)] = photos->slotEdit(k)->text().toUtf8();
        if (!photos->hasPhoto(k))
            continue;
        const auto slot = size_t(k - 1);
        v[QStringLiteral("Foto %1").arg(k)] = photos->photos[slot].encoded;
        v[QStringLiteral("Druckkopie %1").arg(k)] =
            printCopies.isEmpty() ? photos->photos[slot].printCopy
                                  : test::content(printCopies + "/Print_" + photos->photoFileNames[slot]);
    }
    for (const auto &[name, entry] : attachmentEntries(p.shared().attachments))
        if (!entry->isEmpty())
            v[QStringLiteral("Anlage ") + name] = test::content(
                attachmentPath(*entry, p.shared().paths.photoRoot, p.shared().project.projectFileName));
    return v;
}

// The keys whose values differ between two maps (or stand in one only).
template <class Map>
QString differing(const Map &a, const Map &b)
{
    QStringList keys;
    for (const auto &[key, value] : a)
        if (!b.count(key) || b.at(key) != value)
            keys << key;
    for (const auto &[key, value] : b)
        if (!a.count(key))
            keys << key;
    return keys.isEmpty() ? QStringLiteral("nothing") : keys.join(QStringLiteral(", "));
}

// A tree copied as `cp -a` copies it: the same names, bytes, rights and
// modification times, under new inodes.
void copyTree(const QString &from, const QString &to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    std::vector<std::pair<QString, mode_t>> folders{{to, 0}};
    struct stat top {};
    ASSERT_EQ(::lstat(QFile::encodeName(from).constData(), &top), 0);
    folders[0].second = top.st_mode & 07777;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(path);
        const QByteArray source = QFile::encodeName(path);
        struct stat st {};
        ASSERT_EQ(::lstat(source.constData(), &st), 0) << path.toStdString();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        if (S_ISLNK(st.st_mode)) {
            char link[4096];
            const ssize_t n = ::readlink(source.constData(), link, sizeof link);
            ASSERT_GT(n, 0);
            ASSERT_EQ(::symlink(QByteArray(link, n).constData(), QFile::encodeName(target).constData()), 0);
        } else if (S_ISDIR(st.st_mode)) {
            ASSERT_TRUE(QDir().mkpath(target));
            folders.emplace_back(target, st.st_mode & 07777);
        } else {
            const QDateTime modified = QFileInfo(path).lastModified();
            test::writeFile(target, test::content(path), modified);
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), st.st_mode & 07777), 0);
        }
    }
    for (const auto &[folder, mode] : folders)
        ::chmod(QFile::encodeName(folder).constData(), mode);
}

// The tree's very files under `to` by hard links, its folders made anew with
// their rights: a program that wrote them knows them still for its own.
void linkTree(const QString &from, const QString &to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    std::vector<std::pair<QString, mode_t>> folders;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(path);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        if (S_ISDIR(st.st_mode)) {
            ASSERT_TRUE(QDir().mkpath(target));
            folders.emplace_back(target, st.st_mode & 07777);
        } else {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()), 0)
                << target.toStdString();
        }
    }
    for (const auto &[folder, mode] : folders)
        ::chmod(QFile::encodeName(folder).constData(), mode);
}

void removeTree(const QString &path) { QDir(path).removeRecursively(); }

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// The entries of a folder that the program hides (all but a project folder's record).
QStringList hiddenEntries(const QString &folder)
{
    QStringList names = test::entriesOf(folder).filter(QRegularExpression(QStringLiteral("^\\.")));
    names.removeAll(QStringLiteral(".~rendal-projektdatei"));
    return names;
}

// Nothing of a save stays once the project is opened: no lock file or other
// entry of the program's in the photo root, no temporary beside the project
// file, and the project folder holds what its project file names, nothing
// else (no journal, no temporary, no copy it no longer names).
// Where others may rename in the photo root (`locksStay`), the lock files
// of the projects' own names stay, empty.
void expectNothingLeft(const QString &root, const QString &file, const QStringList &mayStay = {},
                       bool locksStay = false)
{
    static const QRegularExpression lock(QStringLiteral("^\\.(Anlage|Neu)\\.vrx\\.~sperre$"));
    QStringList hidden = hiddenEntries(root);
    if (locksStay)
        hidden.removeIf([&](const QString &e) { return lock.match(e).hasMatch() && QFileInfo(root + e).size() == 0; });
    EXPECT_EQ(hidden, QStringList()) << "in the photo root";
    EXPECT_EQ(hiddenEntries(QFileInfo(file).absolutePath()), QStringList()) << "beside the project file";
    const QString folder = root + QFileInfo(file).fileName();
    QStringList standing = sorted(test::entriesOf(folder));
    const QStringList named = test::namedByProject(test::content(file), AttachedNames);
    for (const QString &name : mayStay)
        if (!named.contains(name))
            standing.removeAll(name);
    EXPECT_EQ(standing, named) << "in the project folder";
}

// A customer's project in a tree of the user's: the photo root and the
// customer's folder under one parent, as under a home. Saved once with three
// photos and a protocol, then changed in every way a save carries out: a
// photo and its caption replaced, a photo added, one dropped, a protocol
// added. Its saves run in children of this process only, so the program here
// keeps the changed project unsaved for every save to come.
struct Scene {
    QTemporaryDir tmp;
    QString tree = tmp.filePath(QStringLiteral("Baum"));
    QString pristine = tmp.filePath(QStringLiteral("Gesichert"));
    test::Inspector saver{root(tree)};
    QString file = project(tree, QStringLiteral("KundeA"));
    View oldView, newView;
    QByteArray oldFile;
    QStringList wholeSave;  // what a whole save asks the file seam, step by step

    static QString root(const QString &top) { return top + QStringLiteral("/Fotos/"); }
    static QString project(const QString &top, const QString &customer, const QString &name = QStringLiteral("Anlage.vrx"))
    {
        return top + QStringLiteral("/Projekte/") + customer + '/' + name;
    }
    QString projectFolder() const { return root(tree) + QStringLiteral("Anlage.vrx"); }
    QString journal() const { return projectFolder() + QStringLiteral("/.~rendal-speichern"); }

    // `shared`: the photo root is one the group may write, without the
    // sticky bit, as an office shares it.
    explicit Scene(bool shared = false)
    {
        for (int i = 0; i < AttachedNames.size(); ++i)
            test::writeFile(tmp.filePath(QStringLiteral("Eingang/") + AttachedNames[i]),
                            "%PDF-1.4 Druckprüfung " + QByteArray::number(i + 1), QDateTime::currentDateTime());
        QDir().mkpath(QFileInfo(file).absolutePath());
        TBilderForm *photos = saver.photos();
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        const char *captions[] = {"Zulauf", "Ablauf", "Schacht"};
        for (int k = 1; k <= 3; ++k) {
            photos->setPhoto(k, test::colouredPhoto(colours[k - 1]));
            photos->slotEdit(k)->setText(QString::fromUtf8(captions[k - 1]));
        }
        saver.shared().attachments.pipeProtocols[0] = tmp.filePath(QStringLiteral("Eingang/") + AttachedNames[0]);
        saver.saveAs(file);
        EXPECT_EQ(saver.messages(), QString());
        if (shared)
            ::chmod(QFile::encodeName(root(tree)).constData(), 02775);
        oldFile = test::content(file);
        oldView = viewOf(saver);
        linkTree(tree, pristine);

        photos->setPhoto(1, test::colouredPhoto(Qt::yellow));
        photos->slotEdit(1)->setText(QStringLiteral("Zulauf erneuert"));
        photos->setPhoto(4, test::colouredPhoto(Qt::magenta));
        photos->slotEdit(4)->setText(QStringLiteral("Probenahme"));
        photos->RemoveClick(3);
        saver.shared().attachments.pipeProtocols[1] = tmp.filePath(QStringLiteral("Eingang/") + AttachedNames[1]);
        newView = viewOf(saver);
        EXPECT_TRUE(oldView != newView);
    }

    // The tree as the first save left it, its very files: the program here
    // knows them for its own, and no other program's save stands between.
    void restore()
    {
        removeTree(tree);
        linkTree(pristine, tree);
    }
    // The save of the changed project in place, or under `target`, in a
    // child killed at its n-th file step (0: none).
    test::ChildEnd save(int n, const QString &target = QString())
    {
        return test::runKilledAt(saver.shared().project.fileSeam, n, [&] {
            if (target.isEmpty())
                saver.saveAgain();
            else
                saver.saveAs(target);
            return saver.messages().isEmpty() ? 0 : 1;
        });
    }
    // The steps of a whole save (the tree is left as that save leaves it).
    int countSteps(const QString &target = QString())
    {
        restore();
        const test::ChildEnd whole = save(0, target);
        EXPECT_FALSE(whole.killed);
        EXPECT_EQ(whole.exitCode, 0) << "the whole save failed";
        EXPECT_GT(whole.asked.size(), 10) << "the save asks the file seam before each step";
        wholeSave = whole.asked;
        return int(whole.asked.size());
    }
    std::string step(int n) const
    {
        return (n <= wholeSave.size() ? QStringLiteral("killed at step %1 of %2 (%3)").arg(n).arg(wholeSave.size()).arg(wholeSave[n - 1])
                                      : QStringLiteral("run to its end")).toStdString();
    }
    // A save killed at step n, or run to its end past the last step.
    void expectEnded(const test::ChildEnd &end, int n, int steps)
    {
        if (n <= steps) {
            EXPECT_TRUE(end.killed) << end.what().toStdString();
        } else {
            EXPECT_EQ(end.exitCode, 0) << end.what().toStdString();
        }
    }

    enum class Side { Old, New, Mixed };
    // Opens `projectFile` in a program started afresh with `photoRoot`: the
    // project it shows must be the old or the new save's, whole.
    Side openWhole(const QString &photoRoot, const QString &projectFile)
    {
        test::Inspector reader(photoRoot);
        reader.open(projectFile);
        const View seen = viewOf(reader, reader.folder(reader.shared().project.projectFileName));
        const Side side = seen == oldView ? Side::Old : seen == newView ? Side::New : Side::Mixed;
        EXPECT_NE(side, Side::Mixed) << "differs from the old save in " << differing(seen, oldView).toStdString()
                                     << "; from the new save in " << differing(seen, newView).toStdString()
                                     << "\n" << reader.prompt.lastText().toStdString();
        return side;
    }
};

// What the user does between the kill and the next start of the program.
enum class Meanwhile {
    Nothing,
    RenameCustomerFolder,  // "KundeA" -> "KundeB"
    MoveTree,              // the parent of photo root and customer folders renamed
    CopyTree,              // the whole tree copied elsewhere; the copy opened
    OwnFileUnderDroppedName,  // after the commit, a file of the user's under a name the save drops
};

const char *nameOf(Meanwhile m)
{
    switch (m) {
    case Meanwhile::Nothing: return "InPlace";
    case Meanwhile::RenameCustomerFolder: return "CustomerFolderRenamed";
    case Meanwhile::MoveTree: return "TreeMoved";
    case Meanwhile::CopyTree: return "TreeCopied";
    case Meanwhile::OwnFileUnderDroppedName: return "OwnFileUnderDroppedName";
    }
    return "?";
}

void PrintTo(Meanwhile m, std::ostream *os) { *os << nameOf(m); }

class KilledSaveInPlace : public testing::TestWithParam<Meanwhile> {};

} // namespace

// The save in place killed at each step; the user may rename the customer's
// folder or move or copy the whole tree before the program starts again. The
// next open shows the old or the new project whole, where the killed save's
// project file replaced the old one the new, and nothing of the save stays.
TEST_P(KilledSaveInPlace, TheNextOpenShowsTheOldOrTheNewProjectWhole)
{
    Scene s;
    const int steps = s.countSteps();
    int olds = 0, news = 0, ownFiles = 0;
    for (int n = 1; n <= steps + 1; ++n) {
        SCOPED_TRACE(s.step(n));
        s.restore();
        const test::ChildEnd end = s.save(n);
        s.expectEnded(end, n, steps);
        const bool replaced = test::content(s.file) != s.oldFile;

        QString top = s.tree, file = s.file;
        std::map<QString, QByteArray> original;
        const QString dropped = s.projectFolder() + "/Full_0003.jpg";
        const QByteArray usersFile = "Skizze des Benutzers";
        bool ownFileWritten = false;
        switch (GetParam()) {
        case Meanwhile::Nothing: break;
        case Meanwhile::RenameCustomerFolder:
            ASSERT_TRUE(QDir().rename(QFileInfo(s.file).absolutePath(), s.tree + "/Projekte/KundeB"));
            file = Scene::project(top, QStringLiteral("KundeB"));
            break;
        case Meanwhile::MoveTree:
            top = s.tmp.filePath(QStringLiteral("Umgezogen"));
            ASSERT_TRUE(QDir().rename(s.tree, top));
            file = Scene::project(top, QStringLiteral("KundeA"));
            break;
        case Meanwhile::CopyTree:
            top = s.tmp.filePath(QStringLiteral("Kopie"));
            copyTree(s.tree, top);
            file = Scene::project(top, QStringLiteral("KundeA"));
            original = test::snapshot(s.tree);
            break;
        case Meanwhile::OwnFileUnderDroppedName:
            // Where the save committed and its copy still stands: a file the
            // user puts under that name is his, no longer the copy the save dropped.
            ownFileWritten = replaced && QFileInfo::exists(dropped);
            if (ownFileWritten) {
                // A new file of his: the tree's files are the first save's very
                // files, which writing into would change for every later step.
                ASSERT_TRUE(QFile::remove(dropped));
                test::writeFile(dropped, usersFile, QDateTime::currentDateTime());
                ++ownFiles;
            }
            break;
        }
        const Scene::Side side = s.openWhole(Scene::root(top), file);
        olds += side == Scene::Side::Old;
        news += side == Scene::Side::New;
        if (side != Scene::Side::Mixed) {
            EXPECT_EQ(side, replaced ? Scene::Side::New : Scene::Side::Old)
                << "the project file the killed save left decides";
        }
        // A copy of the tree holds other files than those the save saw: a copy
        // it dropped is no longer provably that copy and stays (it costs room only).
        expectNothingLeft(Scene::root(top), file,
                          GetParam() == Meanwhile::CopyTree ? QStringList{"Print_0003.jpg", "Full_0003.jpg"}
                          : ownFileWritten                  ? QStringList{"Full_0003.jpg"}
                                                            : QStringList());
        if (ownFileWritten) {
            EXPECT_EQ(test::content(dropped), usersFile) << "the user's file under a dropped copy's name";
        }
        if (GetParam() == Meanwhile::CopyTree) {
            EXPECT_TRUE(test::snapshot(s.tree) == original)
                << "the copy's open changed the original tree: " << differing(test::snapshot(s.tree), original).toStdString();
        }
        if (top != s.tree)
            removeTree(top);
    }
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
    if (GetParam() == Meanwhile::OwnFileUnderDroppedName) {
        EXPECT_GT(ownFiles, 0) << "no kill left the dropped copy standing after the commit";
    }
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, KilledSaveInPlace,
                         testing::Values(Meanwhile::Nothing, Meanwhile::RenameCustomerFolder, Meanwhile::MoveTree,
                                         Meanwhile::CopyTree, Meanwhile::OwnFileUnderDroppedName),
                         [](const testing::TestParamInfo<Meanwhile> &info) { return std::string(nameOf(info.param)); });

namespace {

// What the program does first after a "Speichern unter" to a new name was
// killed before its commit: its start, the open and save of another project
// of the photo root, or the same "Speichern unter" again.
enum class Next { Start, OtherProject, SameSaveAgain };

const char *nameOf(Next n)
{
    switch (n) {
    case Next::Start: return "the start";
    case Next::OtherProject: return "another project opened and saved";
    case Next::SameSaveAgain: return "the same save again";
    }
    return "?";
}

} // namespace

// "Speichern unter" a new name beside the project, killed at each step. Cut
// after its commit, the new file opens whole. Cut before, whatever the
// program does next leaves nothing of the cut save: no folder of the new
// name that no journal names (also where the kill fell between the
// folder's making and its journal), no lock file, no temporary; the same
// save again writes the new project whole. Where others may rename in the
// photo root, the lock files stay there, empty, and nothing else.
class KilledSaveUnderNewName : public testing::TestWithParam<bool> {};

TEST_P(KilledSaveUnderNewName, LeavesNothingOrTheWholeNewProject)
{
    const bool shared = GetParam();
    Scene s(shared);
    const QString neu = Scene::project(s.tree, QStringLiteral("KundeA"), QStringLiteral("Neu.vrx"));
    const QString root = Scene::root(s.tree);
    const int steps = s.countSteps(neu);
    int cut = 0, whole = 0, madeWithoutJournal = 0;
    for (int n = 1; n <= steps + 1; ++n) {
        SCOPED_TRACE(s.step(n));
        s.restore();
        const test::ChildEnd end = s.save(n, neu);
        s.expectEnded(end, n, steps);
        if (QFileInfo::exists(neu)) {
            ++whole;
            EXPECT_EQ(s.openWhole(root, neu), Scene::Side::New);
            expectNothingLeft(root, neu, {}, shared);
            EXPECT_EQ(test::content(s.file), s.oldFile);
            continue;
        }
        ++cut;
        // The same save again after a kill that left its journal standing is the repair's, tested on its own.
        const bool journalStands = QFileInfo::exists(root + "Neu.vrx/.~rendal-speichern");
        QStringList made = test::entriesOf(root).filter(QStringLiteral("Neu.vrx"));
        made.removeAll(QStringLiteral(".Neu.vrx.~sperre"));
        madeWithoutJournal += !made.isEmpty() && !journalStands;
        for (const Next next : {Next::Start, Next::OtherProject, Next::SameSaveAgain}) {
            if (next == Next::SameSaveAgain && journalStands)
                continue;
            SCOPED_TRACE(nameOf(next));
            if (next != Next::Start) {
                s.restore();
                ASSERT_TRUE(s.save(n, neu).killed);
            }
            switch (next) {
            case Next::Start:
                project::settleCutSaves(project::OpenFolder(root), QString());
                break;
            case Next::OtherProject: {
                test::Inspector other(root);
                other.open(s.file);
                EXPECT_EQ(viewOf(other, other.folder(QStringLiteral("Anlage.vrx"))), s.oldView);
                other.saveAgain();
                EXPECT_EQ(other.messages(), QString());
                break;
            }
            case Next::SameSaveAgain: {
                const test::ChildEnd again = s.save(0, neu);
                EXPECT_EQ(again.exitCode, 0) << again.what().toStdString();
                EXPECT_EQ(s.openWhole(root, neu), Scene::Side::New);
                expectNothingLeft(root, neu, {}, shared);
                continue;
            }
            }
            EXPECT_FALSE(QFileInfo::exists(root + "Neu.vrx")) << "a photo folder that no journal names";
            EXPECT_EQ(test::entriesOf(QFileInfo(neu).absolutePath()).filter(QStringLiteral(".~rendal-Neu.vrx-")),
                      QStringList());
            expectNothingLeft(root, s.file, {}, shared);
        }
    }
    EXPECT_GT(cut, 0);
    EXPECT_GT(whole, 0);
    EXPECT_GT(madeWithoutJournal, 0) << "no kill fell between the new photo folder's making and its journal";
}

INSTANTIATE_TEST_SUITE_P(PhotoRoot, KilledSaveUnderNewName, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "SharedWithTheGroup" : "TheUsersOwn");
                         });

// A first save killed right before its commit leaves its new photo folder
// with its journal and copies. The start's clean-up of it, killed at each of
// its steps (the folder goes back under the name of a folder in making with
// its journal, then the journal goes, then the folder), and the next start
// after, leave nothing of that save in a photo root others may rename in but
// the empty lock file of the project's own name.
TEST(KilledCleanUp, AFirstSavesCleanUpKilledAtEachStepLeavesNothingForTheNextStart)
{
    Scene s(true);
    const QString neu = Scene::project(s.tree, QStringLiteral("KundeA"), QStringLiteral("Neu.vrx"));
    const QString root = Scene::root(s.tree);
    const int steps = s.countSteps(neu);
    int commit = 0;  // the last question for the project file: its rename into place
    for (int n = 1; n <= steps; ++n)
        if (s.wholeSave[n - 1] == neu)
            commit = n;
    ASSERT_GT(commit, 0);
    std::function<QString(const QString &)> seam;
    const auto cleanUp = [&] {
        project::settleCutSaves(project::OpenFolder(root), QString(), seam);
        return 0;
    };
    const auto cut = [&] {
        s.restore();
        EXPECT_TRUE(s.save(commit, neu).killed);
        EXPECT_TRUE(QFileInfo::exists(root + "Neu.vrx/.~rendal-speichern"));
    };
    cut();
    const test::ChildEnd whole = test::runKilledAt(seam, 0, cleanUp);
    EXPECT_EQ(whole.exitCode, 0);
    const int cleanUpSteps = int(whole.asked.size());
    ASSERT_GT(cleanUpSteps, 3);
    for (int n = 1; n <= cleanUpSteps; ++n) {
        SCOPED_TRACE(QStringLiteral("clean-up killed at step %1 of %2 (%3)")
                         .arg(n)
                         .arg(cleanUpSteps)
                         .arg(whole.asked[n - 1])
                         .toStdString());
        cut();
        EXPECT_TRUE(test::runKilledAt(seam, n, cleanUp).killed);
        seam = {};
        project::settleCutSaves(project::OpenFolder(root), QString());
        EXPECT_FALSE(QFileInfo::exists(root + "Neu.vrx"));
        EXPECT_FALSE(QFileInfo::exists(neu));
        expectNothingLeft(root, s.file, {}, true);
    }
}

// The save killed after its journal stands (before and after its commit),
// then the next open killed at each step of its repair; a last open, in a
// program started afresh, shows the old or the new project whole.
TEST(KilledRepair, TheOpenAfterShowsTheOldOrTheNewProjectWhole)
{
    Scene s;
    const int steps = s.countSteps();
    std::vector<int> uncommitted, committed;
    for (int n = 1; n <= steps; ++n) {
        s.restore();
        ASSERT_TRUE(s.save(n).killed) << n;
        if (QFileInfo::exists(s.journal()))
            (test::content(s.file) == s.oldFile ? uncommitted : committed).push_back(n);
    }
    ASSERT_FALSE(uncommitted.empty());
    ASSERT_FALSE(committed.empty());
    const std::set<int> chosen{uncommitted.front(), uncommitted.back(), committed.front(), committed.back()};

    // Started once; it opens in children only, so each open is the first of a program.
    test::Inspector reader(Scene::root(s.tree));
    const auto open = [&] {
        reader.open(s.file);
        return 0;
    };
    for (const int n : chosen) {
        s.restore();
        ASSERT_TRUE(s.save(n).killed);
        const test::ChildEnd counted = test::runKilledAt(reader.shared().project.fileSeam, 0, open);
        EXPECT_FALSE(counted.asked.isEmpty()) << "the repair after step " << n << " asks the file seam before its steps";
        const int repairSteps = int(counted.asked.size());
        for (int m = 1; m <= repairSteps + 1; ++m) {
            SCOPED_TRACE(QStringLiteral("save killed at step %1, its repair at step %2 of %3")
                             .arg(n).arg(m).arg(repairSteps).toStdString());
            // The save killed again in the same tree: the repair meets the very files the save left.
            s.restore();
            ASSERT_TRUE(s.save(n).killed);
            const bool replaced = test::content(s.file) != s.oldFile;
            s.expectEnded(test::runKilledAt(reader.shared().project.fileSeam, m, open), m, repairSteps);
            const Scene::Side side = s.openWhole(Scene::root(s.tree), s.file);
            if (side != Scene::Side::Mixed) {
                EXPECT_EQ(side, replaced ? Scene::Side::New : Scene::Side::Old);
            }
            expectNothingLeft(Scene::root(s.tree), s.file);
        }
    }
}

// A save killed after its commit; a copy of the project file as it was
// before (same name, another folder) is opened first. Its photo folder is
// that of the saved file: the copy's open leaves the cut save alone, and the
// saved file then opens whole as the killed save meant it.
TEST(KilledSaveAfterCommit, TheOpenOfAnOlderCopyOfTheProjectFileLeavesTheCutSaveToItsOwnFile)
{
    Scene s;
    const int steps = s.countSteps();
    const QString copy = Scene::project(s.tree, QStringLiteral("Kopie"));
    const QString root = Scene::root(s.tree);
    int checked = 0;
    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE(s.step(n));
        s.restore();
        ASSERT_TRUE(s.save(n).killed);
        if (test::content(s.file) == s.oldFile || !QFileInfo::exists(s.journal()))
            continue;
        ++checked;
        test::writeFile(copy, s.oldFile, QDateTime::currentDateTime());
        const auto folderBefore = test::snapshot(s.projectFolder());
        const auto besideBefore = test::snapshot(QFileInfo(s.file).absolutePath());
        {
            test::Inspector other(root);
            other.open(copy);
        }
        const auto folderAfter = test::snapshot(s.projectFolder());
        const auto besideAfter = test::snapshot(QFileInfo(s.file).absolutePath());
        EXPECT_TRUE(folderAfter == folderBefore) << "changed in the project folder: "
                                                 << differing(folderAfter, folderBefore).toStdString();
        EXPECT_TRUE(besideAfter == besideBefore) << "changed beside the project file: "
                                                 << differing(besideAfter, besideBefore).toStdString();

        EXPECT_EQ(s.openWhole(root, s.file), Scene::Side::New);
        expectNothingLeft(root, s.file);
    }
    EXPECT_GT(checked, 0);
}
