// A save of an earlier version of the program cut short during its folder
// switch, at each of its steps: the project opens with the photos its file
// names under their captions, nothing is deleted, a save after the open keeps
// them, and the message says what was renamed and never calls removable what
// holds the project's photos.
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <cstdio>
#include <unistd.h>

using namespace rendal;

namespace {

const QString NoteName = QStringLiteral(".Speichern.tmp");
const QString Removable = QStringLiteral("Sie können es entfernen");

// What the program shows of a project: each used slot's photo and caption.
struct Shown {
    std::vector<QByteArray> photos;
    QStringList captions;
    bool operator==(const Shown &) const = default;
};

Shown shownBy(test::Inspector &p)
{
    Shown s;
    for (const int k : {1, 3, 9}) {
        s.photos.push_back(p.photos()->hasPhoto(k) ? p.photos()->photos.at(size_t(k - 1)).encoded : QByteArray());
        s.captions << p.photos()->slotEdit(k)->text();
    }
    return s;
}

// One side of the switch: the project file, the copies its folder holds (as
// that version wrote them, without this version's record) and what it shows.
struct Side {
    QByteArray file;
    std::map<QString, QByteArray> copies;
    Shown shown;
};

// The steps of that version's save, each done in full before the cut.
enum Step {
    Started,      // its new folder made
    Staged,       // its new copies written, the rest linked from the project folder
    Noted,        // its note: the new project file's checksum
    FileAside,    // the new project file written beside the old one
    OldAside,     // project folder -> ".alt"
    NewInPlace,   // ".neu" -> project folder
    Committed,    // the project file renamed into place
    OldHalfGone,  // the old folder's deletion cut short
    OldKept,      // the old folder could not be deleted: the note says "gespeichert"
    NoteLeft      // the old folder gone, the note not yet
};
// The versions' notes: the latest with the names of the copies the save wrote
// itself and an empty note from the new folder's first moment, the oldest
// only the checksum, written at the switch.
enum class Form { Latest, Oldest };

void put(const QString &path, const QByteArray &bytes) { test::writeFile(path, bytes, QDateTime::currentDateTime()); }

void rename(const QString &from, const QString &to)
{
    ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0)
        << from.toStdString();
}

// The checksums of every file below a folder, links not followed.
std::set<QByteArray> contentsUnder(const QString &root)
{
    std::set<QByteArray> found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink())
            found.insert(QCryptographicHash::hash(test::content(path), QCryptographicHash::Sha256));
    }
    return found;
}

// The message about what an earlier version left, by the lines after its
// first: each leftover named at the start of its line, with whether it is
// called removable; the other lines are renames.
struct Said {
    std::map<QString, bool> left;
    QStringList renames;
};

Said said(const test::Inspector &p)
{
    Said s;
    QStringList lines;
    for (const auto &m : p.prompt.messages)
        if (m.text.startsWith(QStringLiteral("Bei den Dateien des Projekts stehen Einträge vom Speichern")))
            lines = m.text.split('\n');
    if (!lines.isEmpty())
        lines.removeFirst();
    static const QRegularExpression quoted(QStringLiteral("^\"([^\"]+)\""));
    for (const QString &line : std::as_const(lines)) {
        const auto m = quoted.match(line);
        if (m.hasMatch())
            s.left[m.captured(1)] = line.contains(Removable);
        else
            s.renames << line;
    }
    return s;
}

struct EarlierSwitch : test::Inspector {
    QString file = tmp.filePath(QStringLiteral("Anlage.vrx"));
    QString place = folder(QStringLiteral("Anlage.vrx"));
    QString fileAside = tmp.filePath(QStringLiteral(".Anlage.vrx.4711-3.tmp"));
    Side oldSide, newSide;
    QStringList own;  // the copies the new side writes itself

    QString beside(const char *ending) const { return ctx->shared.paths.photoRoot + ".Anlage.vrx" + ending; }
    // The entries a case speaks of, by a short key.
    QString path(const QString &key) const
    {
        if (key == QLatin1String("ordner"))
            return place;
        if (key == QLatin1String("notiz"))
            return place + '/' + NoteName;
        if (key == QLatin1String("datei"))
            return fileAside;
        return beside(('.' + key).toUtf8().constData());
    }

    EarlierSwitch()
    {
        photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        photos()->setPhoto(9, test::colouredPhoto(Qt::blue));
        photos()->slotEdit(1)->setText(QStringLiteral("Zulauf"));
        photos()->slotEdit(9)->setText(QStringLiteral("Ablauf"));
        saveAs(file);
        oldSide = taken();
        photos()->setPhoto(1, test::colouredPhoto(Qt::green));
        photos()->setPhoto(3, test::colouredPhoto(Qt::yellow));
        photos()->slotEdit(1)->setText(QStringLiteral("Neue Lage"));
        photos()->slotEdit(3)->setText(QStringLiteral("Schacht"));
        saveAgain();
        newSide = taken();
        EXPECT_EQ(messages(), QString());
        for (const auto &[name, bytes] : newSide.copies)
            if (!oldSide.copies.contains(name) || oldSide.copies.at(name) != bytes)
                own << name;
        EXPECT_EQ(own, QStringList({"Full_0001.jpg", "Full_0003.jpg", "Print_0001.jpg", "Print_0003.jpg"}));
        QDir(place).removeRecursively();
        QFile::remove(file);
    }

    Side taken()
    {
        Side s{test::content(file), {}, shownBy(*this)};
        for (const QString &name : test::entriesOf(place))
            if (name != project::files::RecordName)
                s.copies[name] = test::content(place + '/' + name);
        return s;
    }

    QByteArray ownLines() const
    {
        QByteArray lines;
        for (const QString &name : own)
            lines += QFile::encodeName(name) + '\n';
        return lines;
    }

    // The files that version's save left when cut short after `step`,
    // written as its code wrote them.
    void leave(Step step, Form form)
    {
        for (const auto &[name, bytes] : oldSide.copies)
            put(place + '/' + name, bytes);
        put(file, oldSide.file);
        const QString staging = beside(".neu"), old = beside(".alt");
        QDir().mkpath(staging);
        if (form == Form::Latest)
            put(staging + '/' + NoteName, QByteArray());
        if (step == Started)
            return;
        for (const auto &[name, bytes] : newSide.copies) {
            if (own.contains(name))
                put(staging + '/' + name, bytes);
            else
                ASSERT_EQ(::link(QFile::encodeName(place + '/' + name).constData(),
                                 QFile::encodeName(staging + '/' + name).constData()),
                          0);
        }
        if (step == Staged)
            return;
        const QByteArray sum = QCryptographicHash::hash(newSide.file, QCryptographicHash::Sha256).toHex();
        put(staging + '/' + NoteName, form == Form::Latest ? sum + '\n' + ownLines() : sum);
        if (step == Noted)
            return;
        put(fileAside, newSide.file);
        if (step == FileAside)
            return;
        rename(place, old);
        if (step == OldAside)
            return;
        rename(staging, place);
        if (step == NewInPlace)
            return;
        rename(fileAside, file);
        if (step == Committed)
            return;
        if (step == OldHalfGone) {
            const QStringList names = test::entriesOf(old);
            for (qsizetype i = 0; i < names.size() / 2; ++i)
                QFile::remove(old + '/' + names.at(i));
        } else if (step == OldKept) {
            put(place + '/' + NoteName, "gespeichert\n" + ownLines());
        } else {
            QDir(old).removeRecursively();
        }
    }
};

// Named once at the open; a save after it keeps the photos under their
// captions, as a fresh program then shows.
void savedAfterTheOpenKeeps(EarlierSwitch &t, test::Inspector &reader, const Shown &shown)
{
    reader.prompt.messages.clear();
    reader.saveAgain();
    EXPECT_EQ(reader.messages(), QString());
    test::Inspector again(t.shared().paths.photoRoot);
    again.open(t.file);
    EXPECT_EQ(shownBy(again), shown);
}

} // namespace

TEST(EarlierSave, ASwitchCutAtAnyStepOpensWithItsPhotosAndLosesNothing)
{
    using Renames = std::vector<std::pair<QString, QString>>;
    struct Row {
        Step step;
        Form form;
        bool newSide;        // which project file stands
        Renames renames;     // what the open renames, by key
        QStringList removable, kept;  // the leftovers it names, by key
        // The new project file written aside put in place by hand after the cut.
        bool newFileByHand = false;
    };
    const std::vector<Row> rows = {
        {Started, Form::Latest, false, {}, {"neu"}, {}},
        {Started, Form::Oldest, false, {}, {"neu"}, {}},
        {Staged, Form::Latest, false, {}, {}, {"neu"}},
        {Noted, Form::Latest, false, {}, {}, {"neu"}},
        {FileAside, Form::Latest, false, {}, {"datei"}, {"neu"}},
        {OldAside, Form::Latest, false, {{"alt", "ordner"}}, {"datei"}, {"neu"}},
        {OldAside, Form::Oldest, false, {{"alt", "ordner"}}, {"datei"}, {"neu"}},
        {NewInPlace, Form::Latest, false, {{"ordner", "beiseite-1"}, {"alt", "ordner"}}, {"datei"}, {}},
        {NewInPlace, Form::Oldest, false, {{"ordner", "beiseite-1"}, {"alt", "ordner"}}, {"datei"}, {}},
        // The copies the save wrote itself are what the old folder's of their
        // names were replaced by; the oldest note does not name them.
        {Committed, Form::Latest, true, {}, {"alt", "notiz"}, {}},
        {Committed, Form::Oldest, true, {}, {"notiz"}, {"alt"}},
        {OldHalfGone, Form::Latest, true, {}, {"alt", "notiz"}, {}},
        {OldKept, Form::Latest, true, {}, {"alt", "notiz"}, {}},
        {NoteLeft, Form::Latest, true, {}, {"notiz"}, {}},
        // The new folder is the new project file's wherever it stands.
        {FileAside, Form::Latest, true, {{"ordner", "beiseite-1"}, {"neu", "ordner"}}, {"notiz"}, {}, true},
        {OldAside, Form::Latest, true, {{"neu", "ordner"}}, {"alt", "notiz"}, {}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "step " << row.step << (row.form == Form::Oldest ? " oldest" : " latest")
                                        << (row.newFileByHand ? ", new file by hand" : ""));
        EarlierSwitch t;
        t.leave(row.step, row.form);
        if (row.newFileByHand)
            rename(t.fileAside, t.file);
        const Side &side = row.newSide ? t.newSide : t.oldSide;
        ASSERT_EQ(test::content(t.file), side.file);
        const std::set<QByteArray> before = contentsUnder(t.tmp.path());

        test::Inspector reader(t.shared().paths.photoRoot);
        reader.open(t.file);
        EXPECT_EQ(shownBy(reader), side.shown);
        for (const auto &[name, bytes] : side.copies)
            EXPECT_EQ(test::content(t.place + '/' + name), bytes) << name.toStdString();
        const std::set<QByteArray> after = contentsUnder(t.tmp.path());
        EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()));

        // No photo missing: the one message about the project is this one.
        EXPECT_TRUE(reader.messages().startsWith(QStringLiteral("Bei den Dateien des Projekts stehen")) &&
                    !reader.messages().contains(QStringLiteral("\n---\n")))
            << reader.messages().toStdString();
        const Said s = said(reader);
        std::map<QString, bool> left;
        for (const QString &key : row.removable)
            left[t.path(key)] = true;
        for (const QString &key : row.kept)
            left[t.path(key)] = false;
        EXPECT_EQ(s.left, left) << reader.messages().toStdString();
        ASSERT_EQ(s.renames.size(), qsizetype(row.renames.size())) << reader.messages().toStdString();
        for (size_t i = 0; i < row.renames.size(); ++i) {
            EXPECT_TRUE(s.renames[qsizetype(i)].contains('"' + t.path(row.renames[i].first) + '"'));
            EXPECT_TRUE(s.renames[qsizetype(i)].contains('"' + t.path(row.renames[i].second) + '"'));
        }
        // The folder moved aside is the new one, whole.
        if (row.step == NewInPlace && !row.newFileByHand) {
            for (const auto &[name, bytes] : t.newSide.copies)
                EXPECT_EQ(test::content(t.path("beiseite-1") + '/' + name), bytes) << name.toStdString();
        }

        savedAfterTheOpenKeeps(t, reader, side.shown);
    }
}

// The name a folder in the way is moved to is a free one: a folder of that
// name already there stays as it is.
TEST(EarlierSave, AFolderInTheWayGoesToAFreeName)
{
    EarlierSwitch t;
    t.leave(NewInPlace, Form::Latest);
    put(t.path("beiseite-1") + "/meins.txt", "meins");
    const auto taken = test::snapshot(t.path("beiseite-1"));
    const auto inTheWay = test::snapshot(t.place);

    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    EXPECT_EQ(shownBy(reader), t.oldSide.shown);
    EXPECT_EQ(test::snapshot(t.path("beiseite-1")), taken);
    EXPECT_EQ(test::snapshot(t.path("beiseite-2")), inTheWay);
    const Said s = said(reader);
    ASSERT_EQ(s.renames.size(), 2);
    EXPECT_TRUE(s.renames[0].contains('"' + t.place + "\"") && s.renames[0].contains('"' + t.path("beiseite-2") + '"'))
        << reader.messages().toStdString();
}

// Where that version's files do not agree with the project file, nothing is
// renamed, and the old folder, which holds the old photos, is named but never
// called removable.
TEST(EarlierSave, FilesThatDoNotAgreeAreOnlyNamed)
{
    struct Row {
        const char *what;
        Step step;
        std::function<void(EarlierSwitch &)> change;
    };
    const std::vector<Row> rows = {
        {"the old folder lacks a copy the project file names", OldAside,
         [](EarlierSwitch &t) { QFile::remove(t.path("alt") + "/Full_0009.jpg"); }},
        {"a folder in the project folder's place holds every copy the project file names", OldAside,
         [](EarlierSwitch &t) {
             for (const auto &[name, bytes] : t.newSide.copies)
                 put(t.place + '/' + name, bytes);
         }},
        {"this version has saved into a folder in the project folder's place since", OldAside,
         [](EarlierSwitch &t) {
             QDir().mkpath(t.place);
             ASSERT_TRUE(project::recordProjectFile(t.place, t.file));
         }},
        {"this version has saved into the folder in place since", NewInPlace,
         [](EarlierSwitch &t) { ASSERT_TRUE(project::recordProjectFile(t.place, t.file)); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EarlierSwitch t;
        t.leave(row.step, Form::Latest);
        row.change(t);
        const QString root = t.shared().paths.photoRoot;
        std::map<QString, std::map<QString, QByteArray>> before;
        for (const QString &name : test::entriesOf(root))
            before[name] = test::snapshot(root + name);

        test::Inspector reader(root);
        reader.open(t.file);
        std::map<QString, std::map<QString, QByteArray>> after;
        for (const QString &name : test::entriesOf(root))
            after[name] = test::snapshot(root + name);
        EXPECT_EQ(after, before);
        const Said s = said(reader);
        EXPECT_TRUE(s.renames.isEmpty()) << reader.messages().toStdString();
        ASSERT_TRUE(s.left.contains(t.path("alt"))) << reader.messages().toStdString();
        EXPECT_FALSE(s.left.at(t.path("alt")));
    }
}

// A switch cut between its folder renames, with an entry come in the project
// folder's place since (a folder made by hand or by a program that found
// none): the entry goes aside unchanged and is named as that version's new
// folder is, the folder that belongs to the project file takes its place, the
// project opens with every photo, and a save after the open keeps every slot.
TEST(EarlierSave, AnEntryInTheProjectFoldersPlaceAfterACutBetweenTheFolderRenamesGoesAside)
{
    struct Row {
        const char *what;
        Form form;
        bool newFileByHand;  // the new project file put in place by hand after the cut
        std::function<void(const QString &place)> make;
    };
    const auto emptyFolder = [](const QString &place) { ASSERT_TRUE(QDir().mkpath(place)); };
    const auto usersFolder = [](const QString &place) {
        put(place + "/Notizen/meins.txt", "meins");
        put(place + "/Full_0001.jpg", "kein Foto des Projekts");
    };
    const std::vector<Row> rows = {
        {"an empty folder", Form::Latest, false, emptyFolder},
        {"an empty folder", Form::Oldest, false, emptyFolder},
        {"a folder of the user's, one file under a copy's name", Form::Latest, false, usersFolder},
        {"a file", Form::Latest, false, [](const QString &place) { put(place, "meins"); }},
        {"an empty folder", Form::Latest, true, emptyFolder},
        // Its folder elsewhere gets neither a photo nor a record.
        {"a link to a folder of the user's elsewhere", Form::Latest, false,
         [](const QString &place) {
             const QString mine = QFileInfo(place).absolutePath() + "/../Meins";
             put(mine + "/meins.txt", "meins");
             ASSERT_TRUE(QFile::link(mine, place));
         }},
        {"a link to nothing", Form::Latest, false,
         [](const QString &place) { ASSERT_TRUE(QFile::link("fehlt", place)); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.what << (row.form == Form::Oldest ? ", oldest" : ", latest")
                                        << (row.newFileByHand ? ", new file by hand" : ""));
        EarlierSwitch t;
        t.leave(OldAside, row.form);
        if (row.newFileByHand)
            rename(t.fileAside, t.file);
        row.make(t.place);
        const auto inTheWay = test::snapshot(t.place);
        const QString mine = t.tmp.filePath("Meins");
        const auto minesBefore = test::snapshot(mine);
        const Side &side = row.newFileByHand ? t.newSide : t.oldSide;

        test::Inspector reader(t.shared().paths.photoRoot);
        reader.open(t.file);
        EXPECT_EQ(shownBy(reader), side.shown);
        for (const auto &[name, bytes] : side.copies)
            EXPECT_EQ(test::content(t.place + '/' + name), bytes) << name.toStdString();
        const QString aside = t.path("beiseite-1");
        EXPECT_EQ(test::snapshot(aside), inTheWay);
        const Said s = said(reader);
        ASSERT_EQ(s.renames.size(), 2) << reader.messages().toStdString();
        EXPECT_TRUE(s.renames[0].contains('"' + t.place + '"') && s.renames[0].contains('"' + aside + '"'))
            << reader.messages().toStdString();
        const QString back = t.path(row.newFileByHand ? "neu" : "alt");
        EXPECT_TRUE(s.renames[1].contains('"' + back + '"') && s.renames[1].contains('"' + t.place + '"'))
            << reader.messages().toStdString();
        EXPECT_FALSE(s.left.contains(aside));

        savedAfterTheOpenKeeps(t, reader, side.shown);
        EXPECT_EQ(test::snapshot(mine), minesBefore);
    }
}
