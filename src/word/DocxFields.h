#pragma once
// The legacy form fields of an open .docx and its bookmarks, found by name
// through one index (a field goes by its own name, or by a bookmark on it), and
// the fields' results.
#include "word/DocxDocument.h"

#include <QHash>
#include <QString>
#include <pugixml.hpp>
#include <vector>

namespace rendal::word::docx {

struct Field {
    pugi::xml_node beginRun, sepRun, endRun;
    pugi::xml_node fldChar; // the begin w:fldChar, which holds w:ffData
    QString name;
    FieldKind kind = FieldKind::Other;
    size_t beginOrder = 0, endOrder = 0;
};

struct Bookmark {
    pugi::xml_node start, end;
    QString name;
    size_t startOrder = 0, endOrder = 0;
};

class FieldIndex {
public:
    FieldIndex(pugi::xml_node body, const QString &documentName) : body_(body), name_(documentName) {}

    // Built on first use, and again after an edit that changed the structure.
    void ensure()
    {
        if (!valid_)
            build();
    }
    void invalidate() { valid_ = false; }

    Field *findField(const QString &fieldName);
    // The field of that name and kind; throws RendalError naming field and document.
    Field &field(const QString &fieldName, FieldKind kind);
    const Bookmark &bookmark(const QString &bookmarkName);

    // Results.
    void clearResult(Field &f);
    static QString resultText(const Field &f);
    static pugi::xml_node checkBoxOf(Field &f, bool create);

    std::vector<Field> fields;
    std::vector<Bookmark> bookmarks;
    QHash<QString, size_t> fieldByName, bookmarkByName;
    QHash<QString, size_t> bookmarkByFieldBase;

private:
    void build();
    Field *fieldUnder(const Bookmark &b);

    pugi::xml_node body_;
    QString name_;
    bool valid_ = false;
};

// Word pairs a bookmark's start and end by their id and knows each name once
// (in any case); it takes a document that breaks this for damaged. A start
// without its end, an end without its start, a second start of an id and a
// later bookmark of a name already given go, each bookmark with both halves.
void pairBookmarks(pugi::xml_node root);

// The field name in a bookmark that LibreOffice renamed to "<name>_Copy_<n>"; empty otherwise.
QString fieldNameBase(const QString &bookmark);

} // namespace rendal::word::docx
