/*
 * Opens the document once and sorts its fields by kind into two maps keyed by name, then adds
 * bookmarks and outline.
 */
#include "word/DocxContents.h"

#include "word/DocxDocument.h"

namespace rendal::word {

DocxContents readDocxContents(const QString &path)
{
    DocxDocument doc(path);
    DocxContents contents;
    for (const QString &name : doc.fieldNames()) {
        // Fields of other kinds are left out, so hasField denies them.
        if (doc.fieldKind(name) == FieldKind::Text)
            contents.texts.insert(name, doc.fieldText(name));
        else if (doc.fieldKind(name) == FieldKind::CheckBox)
            contents.checks.insert(name, doc.fieldCheck(name));
    }
    contents.bookmarks = doc.bookmarkNames();
    contents.outline = doc.outline();
    return contents;
}

} // namespace rendal::word
