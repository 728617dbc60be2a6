/*
 * Puts a picture into the document at the selection, scaled to fit the place where it lands. The
 * bytes are checked first, then the selection is deleted, and the room is measured at the
 * paragraph that remains. Lengths from the document are in twips and are turned into EMU for the
 * drawing. The width comes from the table cell around the paragraph or else from the page of its
 * section, the height from the page alone.
 */
#include "word/DocxPictures.h"

#include "platform/Formats.h"
#include "platform/Shell.h"
#include "word/DocxDocumentImpl.h"
#include "word/DocxParagraphs.h"
#include "word/DocxParts.h"
#include "word/DocxSelection.h"
#include "word/Ooxml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>

namespace rendal::word {
namespace docx {
namespace {

// A null node has no attributes, so a missing element gives the fallback as well.
int twips(pugi::xml_node n, const char *attribute, int fallback)
{
    const pugi::xml_attribute a = n.attribute(attribute);
    return a ? a.as_int(fallback) : fallback;
}

// A camera's largest photos stay far below this.
constexpr qint64 MaxPictureFileBytes = 200LL * 1024 * 1024;

struct Picture {
    QByteArray data;
    QString extension;  // of the embedded part
    QSize size;         // in pixels
};

// The picture's bytes as they are embedded. Word shows JPEG, PNG and GIF
// directly; anything else goes in as PNG. A header alone gives the size: a
// picture that does not decode is no picture.
Picture readPicture(const QByteArray &data, const QString &path)
{
    Picture picture;
    picture.data = data;
    QBuffer buffer(&picture.data);
    QImageReader reader(&buffer);
    picture.size = reader.size();
    const QByteArray format = reader.format().toLower();
    const auto unreadable = [&path] {
        return RendalError(QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden.").arg(QDir::toNativeSeparators(path)));
    };
    // Scaling needs the size, so a picture whose header does not yield one is refused.
    if (picture.data.isEmpty() || !reader.canRead() || !picture.size.isValid())
        throw unreadable();
    picture.extension = QString::fromLatin1(format);
    // Both spellings lead to one extension.
    if (format == "jpg")
        picture.extension = "jpeg";
    // Only these other formats are decoded in full; the size taken from the header stays in use.
    if (picture.extension != "jpeg" && picture.extension != "png" && picture.extension != "gif") {
        QImage image = reader.read();
        if (image.isNull())
            throw unreadable();
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
        picture.data = png;
        picture.extension = "png";
    }
    return picture;
}

} // namespace

QByteArray readPictureFile(const QString &path)
{
    QByteArray data;
    QString reason;
    if (!readRegularFile(path, MaxPictureFileBytes, &data, &reason))
        throw RendalError(QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden (%2).")
                              .arg(QDir::toNativeSeparators(path), reason));
    return data;
}

void PictureInsertion::insert(const QString &path, const PictureRoom &room)
{
    insert(readPictureFile(path), path, room);
}

void PictureInsertion::insert(const QByteArray &data, const QString &name, const PictureRoom &room)
{
    // Comes before the selection is taken, so an unreadable picture throws while the document is
    // still untouched.
    const Picture picture = readPicture(data, name);
    const Pos pos = selection_.takeSelection();
    const QSize size = picture.size;
    qint64 maxWidth = qint64(columnWidth(pos.p)) * kEmuPerTwip;
    qint64 maxHeight = qint64(textHeight(pos.p)) * kEmuPerTwip;
    // A room of 0 or less sets no bound of the caller's in that direction.
    if (room.widthMm > 0)
        maxWidth = std::min(maxWidth, qint64(room.widthMm * kEmuPerMm));
    if (room.heightMm > 0)
        maxHeight = std::min(maxHeight, qint64(room.heightMm * kEmuPerMm));
    // 96 pixels a inch, unless that is larger than the room in either direction:
    // then the side that meets its bound first sets the scale for both.
    qint64 cx = qint64(size.width()) * kEmuPerPixel, cy = qint64(size.height()) * kEmuPerPixel;
    if (cx > maxWidth || cy > maxHeight) {
        // Compares maxWidth / width with maxHeight / height, multiplied out to stay in whole
        // numbers. A picture of 2000 by 1000 in a room of 600 by 400 gives 600000 <= 800000, so
        // the width binds and the result is 600 by 300.
        if (maxWidth * size.height() <= maxHeight * size.width()) {
            cx = maxWidth;
            cy = maxWidth * size.height() / size.width();
        } else {
            cy = maxHeight;
            cx = maxHeight * size.width() / size.height();
        }
        // The short side of a very long, thin picture could round to 0.
        cx = std::max<qint64>(cx, 1);
        cy = std::max<qint64>(cy, 1);
    }
    const QString relId = parts_.addMedia(picture.data, picture.extension);
    declarePictureNamespaces(parts_.doc.document_element());
    // This may split a run, but pos stays right: it counts items, and a split adds none.
    auto [parent, before] = selection_.insertionPoint(pos);
    insertPictureRun(parent, before, relId, cx, cy, parts_.nextDocPrId(), QFileInfo(name).fileName());
    // The picture is one item, so the caret lands just behind it.
    selection_.select(Pos{pos.p, pos.o + 1}, Pos{pos.p, pos.o + 1});
}

int PictureInsertion::columnWidth(pugi::xml_node p) const
{
    // The innermost cell counts. If neither the cell nor the grid gives a width, the page's text
    // width is used below.
    if (pugi::xml_node tc = ancestor(p, "w:tc")) {
        pugi::xml_node tcPr = tc.child("w:tcPr");
        pugi::xml_node tbl = ancestor(tc, "w:tbl");
        int width = 0;
        pugi::xml_node tcW = tcPr.child("w:tcW");
        // Only dxa states twips; a width of another type is worked out from the grid.
        if (tcW && std::strcmp(tcW.attribute("w:type").value(), "dxa") == 0)
            width = tcW.attribute("w:w").as_int();
        if (width <= 0) {
            // Grid columns taken up by the cells before this one. After one cell that spans 2,
            // column is 2, and a cell of span 1 gets the width of the third w:gridCol.
            int column = 0;
            for (pugi::xml_node c = tc.previous_sibling("w:tc"); c; c = c.previous_sibling("w:tc"))
                column += std::max(1, c.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1));
            const int span = std::max(1, tcPr.child("w:gridSpan").attribute("w:val").as_int(1));
            int index = 0;
            for (pugi::xml_node g : tbl.child("w:tblGrid").children("w:gridCol")) {
                if (index >= column && index < column + span)
                    width += g.attribute("w:w").as_int();
                ++index;
            }
        }
        pugi::xml_node mar = tcPr.child("w:tcMar");
        if (!mar)
            mar = tbl.child("w:tblPr").child("w:tblCellMar");
        // A side goes by either of two names, left or start, right or end; 108 twips stand in for
        // one that is missing.
        const auto margin = [&mar](const char *side, const char *alt) {
            pugi::xml_node m = mar.child(side) ? mar.child(side) : mar.child(alt);
            return m ? m.attribute("w:w").as_int(108) : 108;
        };
        // A cell of 3000 twips without margins of its own or the table's leaves 3000 - 108 - 108 =
        // 2784.
        if (width > 0)
            return std::max(1, width - margin("w:left", "w:start") - margin("w:right", "w:end"));
    }
    const pugi::xml_node sect = sectionAt(p);
    pugi::xml_node pgMar = sect.child("w:pgMar");
    // Without page settings this comes to 11906 - 1417 - 1417 = 9072 twips.
    const int pageWidth = twips(sect.child("w:pgSz"), "w:w", 11906);
    const int left = pgMar.attribute("w:left") ? twips(pgMar, "w:left", 1417) : twips(pgMar, "w:start", 1417);
    const int right = pgMar.attribute("w:right") ? twips(pgMar, "w:right", 1417) : twips(pgMar, "w:end", 1417);
    return std::max(1, pageWidth - left - right);
}

int PictureInsertion::textHeight(pugi::xml_node p) const
{
    const pugi::xml_node sect = sectionAt(p);
    pugi::xml_node pgMar = sect.child("w:pgMar");
    const int pageHeight = twips(sect.child("w:pgSz"), "w:h", 16838);
    // A negative margin keeps its size; it only tells Word not to move the text for the header.
    const int top = std::abs(twips(pgMar, "w:top", 1417));
    const int bottom = std::abs(twips(pgMar, "w:bottom", 1134));
    // Without page settings 16838 - 1417 - 1134 leaves 14287 twips.
    return std::max(1, pageHeight - top - bottom);
}

pugi::xml_node PictureInsertion::sectionAt(pugi::xml_node p) const
{
    // A section's properties stand in its last paragraph, the body's last section at the body's end.
    pugi::xml_node sect;
    // Starts at the body-level block that holds p, a table for a paragraph in a cell, and takes
    // the first section end at or after it.
    for (pugi::xml_node n = childOn(parts_.body, p); n && !sect; n = n.next_sibling())
        if (is(n, "w:p"))
            sect = n.child("w:pPr").child("w:sectPr");
    return sect ? sect : parts_.body.child("w:sectPr");
}

} // namespace docx

// PictureInsertion keeps nothing but references, so each call makes its own.
void DocxDocument::insertPicture(const QString &path, const PictureRoom &room)
{
    docx::PictureInsertion(d->parts, d->selection).insert(path, room);
}

void DocxDocument::insertPicture(const QByteArray &data, const QString &name, const PictureRoom &room)
{
    docx::PictureInsertion(d->parts, d->selection).insert(data, name, room);
}

} // namespace rendal::word
