#include "word/DocxWord.h"

#include "platform/Formats.h"
#include "platform/Places.h"
#include "platform/Prompt.h"
#include "platform/System.h"
#include "word/Package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rendal::word {

QString documentPath(const QString &path)
{
    QString p = path;
    p.replace('\\', '/');
    if (p.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive) && !QFileInfo::exists(p) && QFileInfo::exists(p + 'x'))
        p += 'x';
    return p;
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

void DocxWord::AddDocument(const QString &templatePath)
{
    // The template and the folder the document goes to may lie on a share
    // whose server does not answer: looked at before the document starts.
    if (const auto dead = firstNotAnswering(
            {Place::fileIn(places::Templates, documentPath(templatePath)), Place::folder(places::Documents, outputFolder())}))
        throw RendalError(notStartedText(*dead, QStringLiteral("Das Dokument wurde nicht erstellt.")));
    const QString path = documentPath(templatePath);
    // Whatever stands there is read as a regular file or refused with its reason.
    if (!QFileInfo::exists(path))
        throw RendalError(QStringLiteral("Die Vorlage \"%1\" wurde nicht gefunden.").arg(QDir::toNativeSeparators(path)));
    document_.reset();
    document_ = std::make_unique<DocxDocument>(path);
    baseName_ = QFileInfo(path).completeBaseName();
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

void DocxWord::InsertFile(const QString &path)
{
    const QString p = documentPath(path);
    if (!QFileInfo::exists(p))
        throw RendalError(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(QDir::toNativeSeparators(p)));
    active().insertFile(p);
}

void DocxWord::InsertPicture(const QString &path, const PictureRoom &room)
{
    active().insertPicture(documentPath(path), room);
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
    const QString folder = outputFolder();
    if (const auto dead = firstNotAnswering({Place::folder(places::Documents, folder)}))
        throw RendalError(notStartedText(*dead, QStringLiteral("Das Dokument wurde nicht geschrieben.")));
    if (!QDir().mkpath(folder))
        throw RendalError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(folder)));
    // Put together before anything is written: one that cannot be leaves no file.
    const QByteArray bytes = document_->bytes();
    const QString time = system_.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString named = fileNameText(title);
    const QString stem = named.isEmpty() ? baseName_ + ' ' + time : named + QStringLiteral(" - ") + time;
    // Claim a name no other file has, so that nothing is ever overwritten.
    QString path;
    for (int n = 1;; ++n) {
        path = folder + '/' + stem + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + QStringLiteral(".docx");
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!claim.exists())
            throw RendalError(QStringLiteral("Das Dokument \"%1\" kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)));
    }
    try {
        if (writer_)
            writer_(path, bytes);
        else
            writeDocument(path, bytes);
    } catch (const DocumentLetGo &left) {
        // Nothing more is done there: the folder did not answer.
        throw RendalError(left.text);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    // Where nothing shows the document, the inspector learns where it lies.
    const QString notOpened = QStringLiteral("Das Dokument \"%1\" wurde gespeichert, kann aber nicht geöffnet werden.\n"
                                             "Es liegt im Ordner \"%2\".")
                                  .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(folder));
    Prompt &prompt = prompt_;
    if (!system_.openWithAssociatedProgram(path, [&prompt, notOpened] { prompt.errorBox(notOpened); }))
        throw RendalError(notOpened);
    return path;
}

} // namespace rendal::word
