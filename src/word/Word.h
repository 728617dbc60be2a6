#pragma once
// What the program asks of the word processor, in Word's own terms: a new
// document from a template becomes the active document, and every later call
// acts on it and on its selection. One real implementation (DocxWord, on .docx
// files) and one recording test double (RecordingWord).
#include "word/PictureRoom.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace rendal::word {

// The names a document holds, by kind.
struct DocumentNames {
    QSet<QString> texts;   // text form fields
    QSet<QString> checks;  // check-box form fields
    QStringList bookmarks;
};

class Word {
public:
    virtual ~Word() = default;

    // Documents.Add(Template): a new document from the template, which stays
    // untouched. "\" in the path is accepted, and a ".doc" name is served by
    // the ".docx" beside it. Throws RendalError when the template cannot be read.
    virtual void AddDocument(const QString &templatePath) = 0;
    // The same, naming what the document will insert: files (InsertFile) and
    // pictures (InsertPicture). A layer whose reads are slow to reach may read
    // them with the template; each is still inserted, or refused with its
    // message, where the caller inserts it.
    struct ToInsert {
        QStringList files;
        QStringList pictures;
    };
    virtual void AddDocumentReadingAhead(const QString &templatePath, const ToInsert &) { AddDocument(templatePath); }

    // FormFields(name).Result = text. Line breaks stay line breaks. Throws
    // RendalError naming the field and the template when the name is missing.
    virtual void SetFieldText(const QString &name, const QString &text) = 0;
    // FormFields(name).CheckBox.Value = checked.
    virtual void SetFieldCheck(const QString &name, bool checked) = 0;
    // The form fields and bookmarks of the active document, so that a caller
    // can fill what is there and name what is missing; asked again after an
    // InsertFile. Empty when the layer cannot tell (then every write is tried).
    virtual std::optional<DocumentNames> Names() = 0;

    // Selection.GoTo a bookmark; "\page" selects the page the selection is on.
    virtual void GoToBookmark(const QString &name) = 0;
    // Selection.GoTo a page (1 is the first).
    virtual void GoToPage(int page) = 0;
    virtual void InsertNewPage() = 0;
    virtual void InsertFile(const QString &path) = 0;
    // Selection.InlineShapes.AddPicture(path, not linked, saved with the
    // document), never larger than its column, its page's text area and `room`.
    virtual void InsertPicture(const QString &path, const PictureRoom &room) = 0;
    // The same with the picture's encoded bytes in memory (JPEG, PNG, ...);
    // `name` describes it in the document and in an error.
    virtual void InsertPictureData(const QByteArray &data, const QString &name, const PictureRoom &room) = 0;
    virtual void TypeBackspace() = 0;
    // Empties the range of a bookmark.
    virtual void RemoveBookmarkRange(const QString &name) = 0;

    // Shows the document: writes it into the output folder under a new name and
    // opens it with the desktop's word processor. `title` says what the document
    // is and whose ("Prüfbericht - Muster"); the name is the title and the time
    // (the template's name when there is no title). Returns the file written;
    // empty when there is no document. Throws RendalError when it cannot be
    // written, or when nothing opens it (naming the file and its folder).
    virtual QString MakeVisible(const QString &title = QString()) = 0;
};

} // namespace rendal::word
