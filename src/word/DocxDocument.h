#pragma once
// One open .docx document: its legacy form fields and bookmarks, found by
// name through an index, and a selection on which the editing calls act as
// Word's Selection does. No widgets, no word processor needed.
#include "word/Package.h"
#include "word/PictureRoom.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace rendal::word {

enum class FieldKind { Text, CheckBox, Other };

class DocxDocument {
public:
    // Opens a .docx file; the file itself is never written. `displayName` names
    // the document in error messages (the template's file name by default).
    explicit DocxDocument(const QString &path, const QString &displayName = {});
    ~DocxDocument();
    DocxDocument(const DocxDocument &) = delete;
    DocxDocument &operator=(const DocxDocument &) = delete;

    QString displayName() const { return displayName_; }
    // The document as a .docx file's bytes, and written to `path`.
    QByteArray bytes();
    void save(const QString &path);

    // --- Form fields, by name (the ffData name, else a bookmark of that name or
    // "<name>_Copy_<n>" on the field, as a document saved by LibreOffice has it).
    // A missing name throws RendalError naming the field and the document.
    void setFieldText(const QString &name, const QString &text);
    void setFieldCheck(const QString &name, bool checked);
    QString fieldText(const QString &name);
    bool fieldCheck(const QString &name);
    std::optional<FieldKind> fieldKind(const QString &name);
    // Every name that setFieldText or setFieldCheck accepts, in document order.
    QStringList fieldNames();
    QStringList bookmarkNames();
    bool hasBookmark(const QString &name);

    // --- Selection, as Word's.
    // Selects the bookmark's range; "\page" selects the page the selection stands on.
    void goToBookmark(const QString &name);
    // Puts the insertion point at the start of page n (counted by explicit page
    // breaks and section breaks; beyond the last page goes to the last).
    void goToPage(int page);
    int pageCount();
    // Replaces the selection by a page break; the insertion point is on the new page.
    void insertNewPage();
    // Inserts the body of another .docx (pictures, styles, bookmarks renumbered,
    // names that the document already holds dropped from the inserted part).
    void insertFile(const QString &path);
    // The same with the file's package read already (`path` names it in an error).
    void insertFile(Package package, const QString &path);
    // Inserts a JPEG or PNG inline at the selection, 96 pixels a inch, never wider
    // than the text column (or the table cell) it stands in, never higher than
    // the page's text area, and within `room`: a larger one is scaled down
    // whole, its shape kept.
    void insertPicture(const QString &path, const PictureRoom &room = {});
    // The same from the picture's encoded bytes, described as `name`.
    void insertPicture(const QByteArray &data, const QString &name, const PictureRoom &room = {});
    // Removes the selection, or with an empty selection the one item before it:
    // a character, a paragraph mark, a page break or a picture.
    void typeBackspace();
    // Removes the content of a bookmark's range. The bookmark stays, collapsed,
    // where its start and end stand in paragraphs that stay; a bookmark whose
    // start or end went with a removed paragraph, row or table goes whole at
    // the save.
    void removeBookmarkRange(const QString &name);

    // The body as text for checks: paragraphs end in "¶", page breaks show as
    // "[Seite]", line breaks "[Zeile]", pictures "[Bild]", text fields
    // "[name=result]", check boxes "[name:x]" or "[name: ]", tables "{ … | … / … }".
    QString outline();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString displayName_;
};

} // namespace rendal::word
