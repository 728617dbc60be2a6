#include "word/DocxDocument.h"

#include "word/DocxDocumentImpl.h"
#include "word/DocxFields.h"
#include "word/DocxParagraphs.h"
#include "word/Ooxml.h"

#include <QFileInfo>
#include <functional>

// The calls of one open document live beside the concern they belong to:
// DocxParts (package and parts), DocxFields (form fields and the name index),
// DocxSelection (bookmarks, pages, the selection and its edits), DocxPictures
// and DocxInsertFile. This file opens, saves and outlines the document.
namespace rendal::word {

using namespace docx;

namespace {

QString shownName(const QString &path, const QString &displayName)
{
    return displayName.isEmpty() ? QFileInfo(path).fileName() : displayName;
}

} // namespace

DocxDocument::DocxDocument(const QString &path, const QString &displayName)
    : d(std::make_unique<Impl>(path, shownName(path, displayName))), displayName_(shownName(path, displayName))
{
}

DocxDocument::~DocxDocument() = default;

QByteArray DocxDocument::bytes()
{
    // A template saved by another word processor may bring bookmarks that Word
    // would not pair, and a removed range may have taken one half of a
    // bookmark; the written document holds no such bookmark.
    pairBookmarks(d->parts.doc.document_element());
    d->index.invalidate();
    return d->parts.bytes();
}

void DocxDocument::save(const QString &path)
{
    writeDocument(path, bytes());
}

QString DocxDocument::outline()
{
    d->index.ensure();
    QHash<const void *, const Field *> byBegin;
    for (const Field &f : d->index.fields)
        byBegin.insert(f.beginRun.internal_object(), &f);
    std::function<QString(pugi::xml_node)> blocks = [&](pugi::xml_node container) {
        QString out;
        for (pugi::xml_node n : container.children()) {
            if (is(n, "w:p")) {
                for (const Item &item : scan(n).items) {
                    switch (item.kind) {
                    case ItemKind::Char: out += item.c; break;
                    case ItemKind::Tab: out += '\t'; break;
                    case ItemKind::LineBreak: out += QStringLiteral("[Zeile]"); break;
                    case ItemKind::PageBreak: out += QStringLiteral("[Seite]"); break;
                    case ItemKind::Picture: out += QStringLiteral("[Bild]"); break;
                    case ItemKind::Other: out += QStringLiteral("[?]"); break;
                    case ItemKind::Field: {
                        const Field *f = byBegin.value(item.run.internal_object());
                        if (f && f->kind == FieldKind::Text)
                            out += '[' + f->name + '=' + FieldIndex::resultText(*f) + ']';
                        else if (f && f->kind == FieldKind::CheckBox) {
                            Field copy = *f;
                            pugi::xml_node box = FieldIndex::checkBoxOf(copy, false);
                            const bool on = box.child("w:checked") ? onOff(box.child("w:checked")) : onOff(box.child("w:default"));
                            out += '[' + f->name + (on ? ":x]" : ": ]");
                        } else
                            out += QStringLiteral("[Feld]");
                        break;
                    }
                    }
                }
                out += QStringLiteral("¶");
            } else if (is(n, "w:tbl")) {
                QStringList rows;
                for (pugi::xml_node tr : n.children("w:tr")) {
                    QStringList cells;
                    for (pugi::xml_node tc : tr.children("w:tc"))
                        cells << blocks(tc);
                    rows << cells.join(" | ");
                }
                out += "{" + rows.join(" / ") + "}";
            } else if (is(n, "w:sdt")) {
                out += blocks(n.child("w:sdtContent"));
            }
        }
        return out;
    };
    return blocks(d->parts.body);
}

} // namespace rendal::word
