#pragma once
// Pictures inserted at the selection of an open .docx: read and checked,
// embedded as a media part, and sized to 96 pixels a inch, never wider than the
// text column or table cell they stand in, never higher than the page's text
// area, and within the room the caller gives; a larger one is scaled down
// whole, its shape kept.
#include "word/PictureRoom.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <pugixml.hpp>

namespace rendal::word::docx {

class DocxParts;
class Selection;

// A picture file's bytes, read as a regular file of a size a camera's photo
// has; throws RendalError naming the file where it cannot be read.
QByteArray readPictureFile(const QString &path);

class PictureInsertion {
public:
    PictureInsertion(DocxParts &parts, Selection &selection) : parts_(parts), selection_(selection) {}
    // The file's picture; the error names the file.
    void insert(const QString &path, const PictureRoom &room);
    // A picture given as its encoded bytes (JPEG, PNG, GIF or any format Qt
    // reads); `name` is its description in the document and in the error.
    void insert(const QByteArray &data, const QString &name, const PictureRoom &room);

private:
    // Width of the text column (or of the table cell) in twips at a paragraph.
    int columnWidth(pugi::xml_node p) const;
    // Height of the page's text area in twips at a paragraph.
    int textHeight(pugi::xml_node p) const;
    // The section properties that hold for a paragraph.
    pugi::xml_node sectionAt(pugi::xml_node p) const;

    DocxParts &parts_;
    Selection &selection_;
};

} // namespace rendal::word::docx
