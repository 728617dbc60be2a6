/*
 * Stands in for a word processor by writing each call down as text, with no document behind it.
 * Setters also keep the last value per field, and the optional knownFields make them fail for
 * unknown names. Afterwards missingFrom compares what was written and visited with the contents of
 * a real template. Recordings pile up over the object's life; AddDocument does not clear them.
 */
#include "word/RecordingWord.h"

#include "platform/Formats.h"

#include <QFileInfo>

namespace rendal::word {

void RecordingWord::AddDocument(const QString &templatePath)
{
    calls << QStringLiteral("AddDocument(%1)").arg(templatePath);
    // Backslashes are turned into slashes first, since QFileInfo splits at them on Windows alone:
    // C:\t\x.docx gives x.docx on each platform. requireKnown names this file in its error.
    template_ = QFileInfo(QString(templatePath).replace('\\', '/')).fileName();
}

void RecordingWord::requireKnown(const QString &name) const
{
    if (knownFields && !knownFields->contains(name))
        throw RendalError(QStringLiteral("Das Formularfeld \"%1\" fehlt in der Vorlage \"%2\".").arg(name, template_));
}

void RecordingWord::SetFieldText(const QString &name, const QString &text)
{
    // The call is logged before the check, so a refused one shows up in `calls` while `texts`
    // keeps its old state.
    calls << QStringLiteral("SetFieldText(%1, %2)").arg(name, text);
    requireKnown(name);
    texts[name] = text;
}

void RecordingWord::SetFieldCheck(const QString &name, bool checked)
{
    calls << QStringLiteral("SetFieldCheck(%1, %2)").arg(name, checked ? QStringLiteral("true") : QStringLiteral("false"));
    requireKnown(name);
    checks[name] = checked;
}

std::optional<DocumentNames> RecordingWord::Names()
{
    calls << QStringLiteral("Names()");
    if (!knownFields)
        return std::nullopt;
    DocumentNames names;
    for (const QString &name : *knownFields)
        (knownChecks.contains(name) ? names.checks : names.texts).insert(name);
    names.bookmarks = knownBookmarks;
    return names;
}

void RecordingWord::GoToBookmark(const QString &name)
{
    calls << QStringLiteral("GoToBookmark(%1)").arg(name);
    bookmarks << name;
}
void RecordingWord::GoToPage(int page) { calls << QStringLiteral("GoToPage(%1)").arg(page); }
void RecordingWord::InsertNewPage() { calls << QStringLiteral("InsertNewPage()"); }
void RecordingWord::InsertFile(const QString &path) { calls << QStringLiteral("InsertFile(%1)").arg(path); }
namespace {

// Nothing for no room; else ", höchstens <w> x <h> mm" (0: no bound on that side).
QString roomText(const PictureRoom &room)
{
    // With one side bounded the other is printed as 0: 170 and 0 give ", höchstens 170 x 0 mm".
    if (room.widthMm <= 0 && room.heightMm <= 0)
        return {};
    return QStringLiteral(", höchstens %1 x %2 mm").arg(room.widthMm).arg(room.heightMm);
}

} // namespace

void RecordingWord::InsertPicture(const QString &path, const PictureRoom &room)
{
    calls << QStringLiteral("InsertPicture(%1%2)").arg(path, roomText(room));
}
void RecordingWord::InsertPictureData(const QByteArray &data, const QString &name, const PictureRoom &room)
{
    calls << QStringLiteral("InsertPictureData(%1, %2 Bytes%3)").arg(name).arg(data.size()).arg(roomText(room));
    // The log holds just the byte count, so the content is kept here for comparison.
    pictures << data;
}
void RecordingWord::TypeBackspace() { calls << QStringLiteral("TypeBackspace()"); }
void RecordingWord::RemoveBookmarkRange(const QString &name) { calls << QStringLiteral("RemoveBookmarkRange(%1)").arg(name); }

QString RecordingWord::MakeVisible(const QString &title)
{
    calls << QStringLiteral("MakeVisible()");
    titles << title;
    ++visibleCount;
    return {};
}

QStringList RecordingWord::missingFrom(const DocxContents &templateContents) const
{
    QStringList missing;
    for (const QString &name : texts.keys())
        if (!templateContents.texts.contains(name))
            missing << name;
    for (const QString &name : checks.keys())
        if (!templateContents.checks.contains(name))
            missing << name;
    // "\page" is a bookmark built into Word, so no template has to define it. `bookmarks` repeats
    // a name for each visit, hence the test that lists it once.
    for (const QString &name : bookmarks)
        if (name.compare(QLatin1String("\\page"), Qt::CaseInsensitive) != 0 && !templateContents.bookmarks.contains(name)
            && !missing.contains(name))
            missing << name;
    return missing;
}

} // namespace rendal::word
