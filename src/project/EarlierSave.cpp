#include "project/EarlierSave.h"

#include "platform/Shell.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project {
using namespace files;
namespace {

const QString NoteName = QStringLiteral(".Speichern.tmp");
// Larger than any project file the open reads.
constexpr qint64 MaxProjectFileBytes = 256LL * 1024 * 1024;

// That version's note, by its content: its first line empty from the new
// folder's first moment, then the new project file's checksum (the oldest
// versions wrote only that, without a line end), or "gespeichert" once the
// project file was committed; then the names of the copies that save wrote
// itself. Anything else under the note's name is not that version's.
struct Note {
    enum Kind { None, Started, Checksum, Committed } kind = None;
    QByteArray checksum;
    QStringList own;
};

bool isRealFolder(const OpenFolder &parent, const QString &name)
{
    struct stat st {};
    return parent.look(name, &st) && S_ISDIR(st.st_mode);
}

bool isPlainFileIn(const OpenFolder &folder, const QString &name)
{
    struct stat st {};
    return folder.look(name, &st) && S_ISREG(st.st_mode);
}

bool presentIn(const OpenFolder &folder, const QString &name)
{
    struct stat st {};
    return folder.look(name, &st);
}

Note readNote(const OpenFolder &parent, const QString &name)
{
    const OpenFolder folder(parent, name);
    QByteArray bytes;
    if (!folder.ok() || !isPlainFileIn(folder, NoteName) || !folder.read(NoteName, 1024 * 1024, &bytes))
        return {};
    Note note;
    if (bytes.trimmed().isEmpty()) {
        note.kind = Note::Started;
        return note;
    }
    QList<QByteArray> lines = bytes.split('\n');
    const QByteArray state = lines.takeFirst().trimmed();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (state == "gespeichert")
        note.kind = Note::Committed;
    else if (hex.match(QString::fromLatin1(state)).hasMatch())
        note = {Note::Checksum, state, {}};
    else
        return {};
    for (const QByteArray &line : std::as_const(lines)) {
        const QString name = QFile::decodeName(line);
        if (line.isEmpty())
            continue;
        if (!isBareName(name))
            return {};
        note.own << name;
    }
    return note;
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray chunk = fa.read(1 << 20);
        if (chunk.isEmpty() || chunk != fb.read(chunk.size()))
            return false;
    }
    return true;
}

QByteArray linkText(const QString &path)
{
    char text[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return n > 0 && size_t(n) < sizeof text ? QByteArray(text, int(n)) : QByteArray();
}

// The entries of `from` (relative to `top`) that `to` lacks: a regular file
// neither the same file nor the same bytes there, a link not the same link,
// a folder that cannot be read. FIFOs, devices and sockets hold no data.
// `skip` names what is left out at the top.
void lacking(const QString &top, const QString &from, const QString &to, const QStringList &skip, QStringList *out)
{
    QStringList names;
    int err = 0;
    if (!namesIn(from, &names, &err)) {
        *out << QDir(top).relativeFilePath(from);
        return;
    }
    for (const QString &name : std::as_const(names)) {
        if (skip.contains(name))
            continue;
        const QString was = from + '/' + name, is = to + '/' + name;
        struct stat a {}, b {};
        if (::lstat(QFile::encodeName(was).constData(), &a) != 0) {
            *out << QDir(top).relativeFilePath(was);
            continue;
        }
        if (!S_ISREG(a.st_mode) && !S_ISDIR(a.st_mode) && !S_ISLNK(a.st_mode))
            continue;
        const bool there = ::lstat(QFile::encodeName(is).constData(), &b) == 0 &&
                           (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
        if (there && S_ISDIR(a.st_mode)) {
            lacking(top, was, is, {}, out);
            continue;
        }
        const bool same = there && (S_ISLNK(a.st_mode)
                                        ? !linkText(was).isEmpty() && linkText(was) == linkText(is)
                                        : (a.st_dev == b.st_dev && a.st_ino == b.st_ino) || sameBytes(was, is));
        if (!same)
            *out << QDir(top).relativeFilePath(was);
    }
}

// Whether a folder holds, as regular files, every copy a project file names.
bool holdsAll(const OpenFolder &parent, const QString &folderName, const QStringList &named)
{
    const OpenFolder folder(parent, folderName);
    for (const QString &name : named)
        if (!isPlainFileIn(folder, name))
            return false;
    return folder.ok();
}

// Renames in `parent` without ever replacing what stands under the new name
// (a plain rename would replace an empty folder there); 0 or the error number.
int moveWithoutReplacing(const OpenFolder &parent, const QString &from, const QString &to)
{
    return parent.renameWithoutReplacing(from, to) ? 0 : errno;
}

// A free name ".<folder>.beiseite-<n>" beside the folder `name` in `parent`.
QString asideName(const OpenFolder &parent, const QString &name)
{
    for (int n = 1;; ++n) {
        const QString aside = QStringLiteral(".%1.beiseite-%2").arg(name).arg(n);
        if (!presentIn(parent, aside))
            return aside;
    }
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// What a leftover folder is to the project, compared with the project folder.
QString folderSentence(const QString &entry, const QString &folder, const QStringList &skip, const QStringList &named)
{
    QStringList lacks;
    lacking(entry, entry, folder, skip, &lacks);
    if (lacks.isEmpty())
        return QStringLiteral("\"%1\": das Projekt braucht nichts daraus; Sie können es entfernen.").arg(shown(entry));
    // The copies the project file names come first: where the project folder
    // lacks them, this holds the project's photos.
    for (const QString &name : std::as_const(lacks))
        if (named.contains(name) && !present(folder + '/' + name))
            return QStringLiteral("\"%1\" enthält Fotos oder Anlagen, die die Projektdatei nennt und die im "
                                  "Projektordner fehlen, etwa \"%2\". Bitte entfernen Sie es nicht.")
                .arg(shown(entry), shown(name));
    return QStringLiteral("\"%1\" enthält Dateien, die im Projektordner fehlen oder dort anders sind, etwa \"%2\". "
                          "Entfernen Sie es erst, wenn Sie nichts davon mehr brauchen.")
        .arg(shown(entry), shown(lacks.first()));
}

} // namespace

EarlierSave settleEarlierSave(const ProjectPlace &place)
{
    EarlierSave result;
    // That version switched the folders beside the project folder's name in
    // the photo root. A link put at that name since is in the way there as a
    // folder would be: moved aside and named, never followed, so that no
    // photo is looked for, and no record written, in what it leads to.
    struct stat atName {};
    const bool linkInPlace = place.photoRoot.look(place.name, &atName) && S_ISLNK(atName.st_mode) &&
                             (isRealFolder(place.photoRoot, QStringLiteral(".%1.neu").arg(place.name)) ||
                              isRealFolder(place.photoRoot, QStringLiteral(".%1.alt").arg(place.name)));
    const OpenFolder &parent = linkInPlace ? place.photoRoot : place.folderParent;
    const QString &folderName = linkInPlace ? place.name : place.folderName;
    const QString folder = parent.pathOf(folderName), projectFile = place.filePath();
    const QString stagingName = QStringLiteral(".%1.neu").arg(folderName), oldName = QStringLiteral(".%1.alt").arg(folderName);
    const QString old = parent.pathOf(oldName);
    QByteArray content;
    const bool haveFile = isPlainFileIn(place.beside, place.fileName) &&
                          place.beside.read(place.fileName, MaxProjectFileBytes, &content);
    const QByteArray sum = checksum(content);
    const QStringList named = haveFile ? filesNamedBy(content) : QStringList();

    const Note inPlace = isRealFolder(parent, folderName) ? readNote(parent, folderName) : Note();
    const bool placeIsTheFiles = (inPlace.kind == Note::Checksum && inPlace.checksum == sum) ||
                                 inPlace.kind == Note::Committed;
    // The folder that belongs to the project file, where it is not in place:
    // the one whose note holds the file's checksum; otherwise the old folder,
    // where it holds every copy the project file names and the entry in place
    // is not the project file's: none, that version's new one (its checksum
    // another file's), or, where that version's new folder still stands noted
    // beside it (the switch cut between its folder renames), whatever came
    // there since without the copies the file names. An entry this version
    // has saved into (it leaves its record) is the project file's and stays.
    QString belongs;
    bool undone = false;
    if (haveFile && !placeIsTheFiles) {
        const Note staged = isRealFolder(parent, stagingName) ? readNote(parent, stagingName) : Note();
        const bool inTheWay = presentIn(parent, folderName) &&
                              !presentIn(OpenFolder(parent, folderName), RecordName) &&
                              (inPlace.kind == Note::Checksum ||
                               (staged.kind == Note::Checksum && !holdsAll(parent, folderName, named)));
        if (staged.kind == Note::Checksum && staged.checksum == sum) {
            belongs = stagingName;
        } else if (isRealFolder(parent, oldName) && (!presentIn(parent, folderName) || inTheWay) &&
                   holdsAll(parent, oldName, named)) {
            belongs = oldName;
            undone = true;
        }
    }
    if (!belongs.isEmpty()) {
        QString asideEntry;
        bool asideStays = false;
        int err = 0;
        if (presentIn(parent, folderName)) {
            asideEntry = asideName(parent, folderName);
            err = moveWithoutReplacing(parent, folderName, asideEntry);
            asideStays = err == 0;
        }
        if (err == 0) {
            err = moveWithoutReplacing(parent, belongs, folderName);
            if (err != 0 && asideStays && moveWithoutReplacing(parent, asideEntry, folderName) == 0)
                asideStays = false;
        }
        parent.sync();
        const QString aside = parent.pathOf(asideEntry);
        if (asideStays)
            result.done << QStringLiteral("%1 \"%2\" gehört nicht zur Projektdatei; er wurde unverändert in "
                                          "\"%3\" umbenannt.")
                               .arg(isRealFolder(parent, asideEntry) ? QStringLiteral("Der Ordner")
                                                                     : QStringLiteral("Der Eintrag"),
                                    shown(folder), shown(aside));
        if (err != 0)
            result.done << QStringLiteral("Der Ordner \"%1\" gehört zur Projektdatei, kann aber nicht an die Stelle "
                                          "des Projektordners \"%2\" treten: %3.%4")
                               .arg(shown(parent.pathOf(belongs)), shown(folder), germanReason(err),
                                    asideStays ? QString() : QStringLiteral(" Es wurde nichts umbenannt."));
        else
            result.done << (undone ? QStringLiteral("Der Ordner \"%1\" enthält die Fotos und Anlagen, die die "
                                                    "Projektdatei nennt; er wurde wieder in den Projektordner \"%2\" "
                                                    "umbenannt.")
                                   : QStringLiteral("Der Ordner \"%1\" gehört zur Projektdatei; er wurde in den "
                                                    "Projektordner \"%2\" umbenannt."))
                               .arg(shown(parent.pathOf(belongs)), shown(folder));
    }
    // The copies that save wrote itself stand anew in the project folder; the
    // old folder's of those names are what they replaced.
    QStringList ownReplaced;
    const Note settled = isRealFolder(parent, folderName) ? readNote(parent, folderName) : Note();
    if ((settled.kind == Note::Checksum && settled.checksum == sum) || settled.kind == Note::Committed)
        ownReplaced = settled.own;

    // What that version left, as it stands now.
    for (const QString &entryName : {stagingName, oldName}) {
        const QString entry = parent.pathOf(entryName);
        if (!presentIn(parent, entryName))
            continue;
        if (!isRealFolder(parent, entryName)) {
            result.left << QStringLiteral("\"%1\" wurde nicht verändert.").arg(shown(entry));
            continue;
        }
        QStringList skip{NoteName, RecordName, JournalName};
        if (entry == old)
            skip << ownReplaced;
        result.left << folderSentence(entry, folder, skip, named);
    }
    const QString note = folder + '/' + NoteName;
    if (presentIn(OpenFolder(parent, folderName), NoteName))
        result.left << (readNote(parent, folderName).kind != Note::None
                            ? QStringLiteral("\"%1\": das Projekt braucht nichts daraus; Sie können es entfernen.")
                            : QStringLiteral("\"%1\" wurde nicht verändert."))
                           .arg(shown(note));
    // The new project file written aside, never renamed into place.
    const QString &name = place.fileName;
    const QRegularExpression aside(QStringLiteral("^\\.%1\\.[0-9]+-[0-9]+\\.tmp$").arg(QRegularExpression::escape(name)));
    QStringList names;
    int err = 0;
    if (!name.isEmpty() && place.beside.names(&names, &err))
        for (const QString &entry : std::as_const(names))
            if (aside.match(entry).hasMatch())
                result.left << QStringLiteral("\"%1\": das Projekt braucht nichts daraus; Sie können es entfernen.")
                                   .arg(shown(folderOf(projectFile) + '/' + entry));
    return result;
}

QString earlierSaveText(const QStringList &sentences)
{
    return QStringLiteral("Bei den Dateien des Projekts stehen Einträge vom Speichern einer früheren Version des "
                          "Programms oder von Hand angelegte Einträge. Gelöscht wurde nichts.\n%1")
        .arg(sentences.join('\n'));
}

} // namespace rendal::project
