#include "word/DocxWord.h"

#include "platform/Formats.h"
#include "platform/HeldRun.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "word/DocxPictures.h"
#include "word/Package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rendal::word {

namespace {

QString slashed(const QString &path)
{
    QString p = path;
    p.replace('\\', '/');
    return p;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// How far the writing of a new document came, for the message of a write
// let go: the name it claims, and whether the file stands.
class NewDocument {
public:
    void claiming(const QString &path)
    {
        std::lock_guard lock(mutex_);
        path_ = path;
    }
    void claimed()
    {
        std::lock_guard lock(mutex_);
        claimed_ = true;
    }
    QString path() const
    {
        std::lock_guard lock(mutex_);
        return path_;
    }
    bool isClaimed() const
    {
        std::lock_guard lock(mutex_);
        return claimed_;
    }

private:
    mutable std::mutex mutex_;
    QString path_;
    bool claimed_ = false;
};

QString cannotWrite(const QString &path, int err)
{
    return QStringLiteral("Das Dokument \"%1\" kann nicht geschrieben werden: %2.").arg(shown(path), germanReason(err));
}

// Makes the output folder, claims a name there that no file has, so that
// nothing is ever overwritten, and writes the document into it, a piece at
// a time. Each step first passes the gate: a work let go takes none more,
// and its unfinished file stays. One that fails otherwise removes its file.
void writeNewDocument(NewDocument &into, const QString &folder, const QString &stem, const QByteArray &bytes)
{
    if (!heldStep(folder).isEmpty())
        return;
    if (!makeFolder(folder))
        throw RendalError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(shown(folder)));
    QString path;
    int fd = -1;
    for (int n = 1; fd < 0; ++n) {
        path = folder + '/' + stem + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + QStringLiteral(".docx");
        if (!heldStep(path).isEmpty())
            return;
        into.claiming(path);
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            throw RendalError(cannotWrite(path, errno));
    }
    into.claimed();
    constexpr qsizetype Piece = 256 * 1024;
    int err = 0;
    for (qsizetype done = 0; done < bytes.size() && err == 0;) {
        if (!heldStep(path).isEmpty()) {
            ::close(fd);
            return;
        }
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(std::min(Piece, bytes.size() - done)));
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            done += n;
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0)
        return;
    if (heldStep(path).isEmpty())
        ::unlink(QFile::encodeName(path).constData());
    throw RendalError(cannotWrite(path, err));
}

// The refusal of a piece that did not start: `dead` did not answer the look.
[[noreturn]] void refuse(const Place &dead, const QString &notDone)
{
    throw PlaceNotAnswering(dead, notStartedText(dead, notDone));
}

const QString NotCreated = QStringLiteral("Das Dokument wurde nicht erstellt.");

} // namespace

QString documentPath(const QString &path)
{
    QString p = slashed(path);
    if (p.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive) && !QFileInfo::exists(p) && QFileInfo::exists(p + 'x'))
        p += 'x';
    return p;
}

DocumentLook lookForDocument(const QString &path)
{
    const QString p = slashed(path);
    const bool doc = p.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive);
    const QList<PlaceLook> looks = lookAt(doc ? QStringList{p, p + 'x'} : QStringList{p});
    const PlaceLook &named = looks.value(0);
    if (!named.answered)
        return DocumentLook::NotAnswering;
    if (named.error == 0 || !doc)
        return named.error == 0 && named.file ? DocumentLook::Found : DocumentLook::Missing;
    const PlaceLook &beside = looks.value(1);
    if (!beside.answered)
        return DocumentLook::NotAnswering;
    return beside.error == 0 && beside.file ? DocumentLook::Found : DocumentLook::Missing;
}

DocxWord::DocxWord(System &system, Prompt &prompt) : system_(system), prompt_(prompt) {}

QString fileNameText(const QString &title)
{
    QString out;
    for (const QChar c : title.simplified())
        out += (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) ? QChar('_') : c;
    // 255 bytes make a name; the time and the ending need 30 of them.
    while (out.toUtf8().size() > 180)
        out.chop(out.size() > 1 && out.back().isLowSurrogate() ? 2 : 1);
    while (out.endsWith('.') || out.endsWith(' '))
        out.chop(1);
    return out;
}

DocxWord::~DocxWord() = default;

std::optional<Place> DocxWord::held(const QList<Place> &places, std::function<void()> piece)
{
    if (!runner_) {
        piece();
        return std::nullopt;
    }
    if (!work_)
        work_ = runner_();
    const std::optional<Place> waited = work_->run(places, std::move(piece));
    if (waited) {
        letGo_ = waited;
        endWork();
    }
    return waited;
}

void DocxWord::endWork()
{
    work_.reset();
}

namespace {

// A file the document inserts, as InsertFile reads it.
Package loadInsertedFile(const QString &file)
{
    if (!QFileInfo::exists(file))
        throw RendalError(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(shown(file)));
    return Package::load(file);
}

} // namespace

void DocxWord::AddDocument(const QString &templatePath)
{
    AddDocumentReadingAhead(templatePath, {});
}

template <>
std::map<QString, DocxWord::ReadAhead<Package>> &DocxWord::readAhead<Package>()
{
    return aheadFiles_;
}
template <>
std::map<QString, DocxWord::ReadAhead<QByteArray>> &DocxWord::readAhead<QByteArray>()
{
    return aheadPictures_;
}

void DocxWord::AddDocumentReadingAhead(const QString &templatePath, const ToInsert &ahead)
{
    // A new document: what the last one left of its file work is over.
    endWork();
    letGo_.reset();
    aheadFiles_.clear();
    aheadPictures_.clear();
    // The template and the folder the document goes to may lie on a share
    // whose server does not answer: looked at before the document starts,
    // in one look with what is to be inserted.
    const Place templ = Place::fileIn(places::Templates, slashed(templatePath));
    QList<Place> looked = {templ, Place::folder(places::Documents, outputFolder())};
    for (const QString &file : ahead.files)
        looked << Place::fileIn(places::Templates, slashed(file));
    for (const QString &picture : ahead.pictures)
        looked << Place::fileIn(places::PhotoFile, slashed(picture));
    QStringList paths;
    for (const Place &p : looked)
        paths << QDir::cleanPath(QFileInfo(p.path).absoluteFilePath());
    const QList<PlaceLook> looks = lookAt(paths);
    for (int i = 0; i < 2; ++i)
        if (!looks.value(i).answered)
            refuse(looked[i], NotCreated);
    document_.reset();
    // Without a document no piece follows.
    auto noDocument = qScopeGuard([this] { endWork(); });
    // What does not answer is not read here: its insertion names it.
    struct Opened {
        QString path;
        std::unique_ptr<DocxDocument> document;
        std::vector<std::pair<QString, ReadAhead<Package>>> files;
        std::vector<std::pair<QString, ReadAhead<QByteArray>>> pictures;
    };
    const auto opened = std::make_shared<Opened>();
    QList<Place> places = {templ};
    for (qsizetype i = 2; i < looked.size(); ++i) {
        if (!looks.value(i).answered)
            continue;
        places << looked[i];
        const qsizetype k = i - 2;
        if (k < ahead.files.size())
            opened->files.push_back({ahead.files[k], {}});
        else
            opened->pictures.push_back({ahead.pictures[k - ahead.files.size()], {}});
    }
    // Each read ahead as its insertion reads it; a failure waits for it.
    const auto readEach = [](auto &entries, auto read) {
        for (auto &[path, entry] : entries) {
            // A work let go reads nothing more.
            if (threadLetGo())
                return;
            try {
                entry.path = documentPath(path);
                heldAt(entry.path);
                entry.value.emplace(read(entry.path));
            } catch (...) {
                entry.failure = std::current_exception();
            }
        }
    };
    if (const auto waited = held(places, [opened, templatePath, readEach] {
            const QString path = documentPath(templatePath);
            heldAt(path);
            // Whatever stands there is read as a regular file or refused with its reason.
            if (!QFileInfo::exists(path))
                throw RendalError(QStringLiteral("Die Vorlage \"%1\" wurde nicht gefunden.").arg(shown(path)));
            opened->document = std::make_unique<DocxDocument>(path);
            opened->path = path;
            readEach(opened->files, loadInsertedFile);
            readEach(opened->pictures, docx::readPictureFile);
        }))
        throw PlaceNotAnswering(*waited, notAnsweringText(*waited) + ' ' + NotCreated + ' ' + NothingChanged);
    noDocument.dismiss();
    document_ = std::move(opened->document);
    baseName_ = QFileInfo(opened->path).completeBaseName();
    for (auto &[path, entry] : opened->files)
        if (entry.value || entry.failure)
            aheadFiles_.insert_or_assign(path, std::move(entry));
    for (auto &[path, entry] : opened->pictures)
        if (entry.value || entry.failure)
            aheadPictures_.insert_or_assign(path, std::move(entry));
}

DocxDocument &DocxWord::active()
{
    if (!document_)
        throw RendalError(QStringLiteral("Es ist kein Dokument geöffnet."));
    return *document_;
}

void DocxWord::SetFieldText(const QString &name, const QString &text) { active().setFieldText(name, text); }
void DocxWord::SetFieldCheck(const QString &name, bool checked) { active().setFieldCheck(name, checked); }
std::optional<DocumentNames> DocxWord::Names()
{
    DocxDocument &doc = active();
    DocumentNames names;
    for (const QString &name : doc.fieldNames()) {
        const std::optional<FieldKind> kind = doc.fieldKind(name);
        if (kind == FieldKind::Text)
            names.texts.insert(name);
        else if (kind == FieldKind::CheckBox)
            names.checks.insert(name);
    }
    names.bookmarks = doc.bookmarkNames();
    return names;
}

void DocxWord::GoToBookmark(const QString &name) { active().goToBookmark(name); }
void DocxWord::GoToPage(int page) { active().goToPage(page); }
void DocxWord::InsertNewPage() { active().insertNewPage(); }
void DocxWord::TypeBackspace() { active().typeBackspace(); }
void DocxWord::RemoveBookmarkRange(const QString &name) { active().removeBookmarkRange(name); }

template <class T>
std::pair<QString, T> DocxWord::readToInsert(const QString &path, const QString &what, const QString &notInserted,
                                             T (*read)(const QString &path))
{
    const Place file = Place::fileIn(what, slashed(path));
    const QString undone = notInserted.arg(shown(slashed(path)));
    if (letGo_)
        throw PlaceNotAnswering(*letGo_, notAnsweringText(*letGo_) + ' ' + undone);
    // Read with the template: taken once, as a read of its own would be.
    auto &ahead = readAhead<T>();
    if (const auto found = ahead.find(path); found != ahead.end()) {
        ReadAhead<T> entry = std::move(found->second);
        ahead.erase(found);
        if (entry.failure)
            std::rethrow_exception(entry.failure);
        return {entry.path, std::move(*entry.value)};
    }
    if (const auto dead = firstNotAnswering({file}))
        throw PlaceNotAnswering(*dead, notAnsweringText(*dead) + ' ' + undone);
    const auto readHere = std::make_shared<std::pair<QString, T>>();
    if (const auto waited = held({file}, [readHere, path, read] {
            const QString p = documentPath(path);
            heldAt(p);
            readHere->second = read(p);
            readHere->first = p;
        }))
        throw PlaceNotAnswering(*waited, notAnsweringText(*waited) + ' ' + undone);
    return std::move(*readHere);
}

void DocxWord::InsertFile(const QString &path)
{
    DocxDocument &doc = active();
    auto [p, package] = readToInsert<Package>(path, places::Templates,
                                              QStringLiteral("Die Datei \"%1\" wurde nicht eingefügt."), loadInsertedFile);
    doc.insertFile(std::move(package), p);
}

void DocxWord::InsertPicture(const QString &path, const PictureRoom &room)
{
    DocxDocument &doc = active();
    const auto [p, data] = readToInsert<QByteArray>(path, places::PhotoFile,
                                                    QStringLiteral("Das Bild \"%1\" wurde nicht eingefügt."),
                                                    docx::readPictureFile);
    doc.insertPicture(data, p, room);
}

void DocxWord::InsertPictureData(const QByteArray &data, const QString &name, const PictureRoom &room)
{
    active().insertPicture(data, name, room);
}

QString documentOutputFolder(const System &system)
{
    return system.specialFolder(CSIDL_COMMON_DOCUMENTS) + QStringLiteral("/Kalvorn/Ausgabe");
}

QString DocxWord::outputFolder() const
{
    return documentOutputFolder(system_);
}

QString DocxWord::MakeVisible(const QString &title)
{
    if (!document_)
        return {};
    // The document's file work ends with its write, whichever way that goes.
    const auto workEnds = qScopeGuard([this] { endWork(); });
    // A document whose file work the user let go is not shown: he left it.
    if (letGo_)
        throw PlaceNotAnswering(*letGo_, notAnsweringText(*letGo_) + ' ' + NotCreated + ' ' + NothingChanged);
    const QString folder = outputFolder();
    const Place output = Place::folder(places::Documents, folder);
    if (const auto dead = firstNotAnswering({output}))
        refuse(*dead, QStringLiteral("Das Dokument wurde nicht geschrieben."));
    // Put together before anything is written: one that cannot be leaves no file.
    const QByteArray bytes = document_->bytes();
    const QString time = system_.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString named = fileNameText(title);
    const QString stem = named.isEmpty() ? baseName_ + ' ' + time : named + QStringLiteral(" - ") + time;
    const auto written = std::make_shared<NewDocument>();
    if (const auto waited =
            held({output}, [written, folder, stem, bytes] { writeNewDocument(*written, folder, stem, bytes); })) {
        // Nothing more is done there: the folder did not answer.
        const QString path = written->path();
        const QString where = notAnsweringText(*waited);
        if (written->isClaimed())
            throw PlaceNotAnswering(
                *waited, QStringLiteral("Das Dokument wurde nicht fertig geschrieben. ") + where +
                             QStringLiteral(" Die unvollständige Datei \"%1\" bleibt liegen; bitte löschen Sie sie, "
                                            "wenn er wieder antwortet, und erstellen Sie das Dokument erneut.")
                                 .arg(shown(path)));
        throw PlaceNotAnswering(
            *waited, QStringLiteral("Das Dokument wurde nicht geschrieben. ") + where +
                         (path.isEmpty()
                              ? QString()
                              : QStringLiteral(" Steht die Datei \"%1\" danach leer in ihm, löschen Sie sie bitte.")
                                    .arg(shown(path))) +
                         QStringLiteral(" Bitte erstellen Sie das Dokument erneut, wenn er wieder antwortet."));
    }
    const QString path = written->path();
    // Where nothing shows the document, the inspector learns where it lies.
    const QString notOpened = QStringLiteral("Das Dokument \"%1\" wurde gespeichert, kann aber nicht geöffnet werden.\n"
                                             "Es liegt im Ordner \"%2\".")
                                  .arg(QFileInfo(path).fileName(), shown(folder));
    Prompt &prompt = prompt_;
    if (!system_.openWithAssociatedProgram(path, [&prompt, notOpened] { prompt.errorBox(notOpened); }))
        throw RendalError(notOpened);
    return path;
}

} // namespace rendal::word
