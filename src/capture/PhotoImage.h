#pragma once
// Photos as the photo dialog keeps them: the file's encoded bytes and a small
// preview, never the whole decoded picture (twenty 12-megapixel photos would
// take a gigabyte). The full picture is decoded when it is needed, one at a time.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace rendal {

struct Photo {
    QByteArray encoded;  // the file as read (JPEG or BMP)
    QImage preview;      // at most PreviewBound, proportions kept
    QSize size;          // of the full picture
    // The print copy: the picture as the documents show it and the save
    // writes it ("Print_"), made once when the photo enters its slot.
    QByteArray printCopy;
    bool isNull() const { return encoded.isEmpty(); }
};

// Large enough for the slot pictures and the main window's photo.
inline constexpr QSize PreviewBound{480, 360};

// Reads a photo from encoded bytes; on failure returns a null photo and sets error.
Photo decodePhoto(const QByteArray &encoded, QString *error = nullptr);
// The picture at full resolution.
QImage fullPicture(const Photo &photo);
// The picture fitted into bound with its proportions kept (never enlarged).
QImage fittedPicture(const Photo &photo, QSize bound);

// The print copy's shape: exactly newWidth x newHeight, each direction on its
// own. A direction larger than the target is reduced to it, a smaller one
// keeps its size and is padded with white at the right or bottom; the
// proportions are not kept (4000 x 3000 -> 320 x 240, 640 x 150 -> 320 x 150
// of picture over 90 white rows).
QImage resizedPicture(const QImage &picture, int newWidth, int newHeight);
// The print copy of a full-resolution picture: resized to exactly
// PrintCopySize (see resizedPicture), JPEG of quality 90, baseline.
inline constexpr QSize PrintCopySize{320, 240};
QByteArray makePrintCopy(const QImage &full);

// The same, decoded directly at the reduced size.
QImage resizedPicture(const Photo &photo, int newWidth, int newHeight);

} // namespace rendal
