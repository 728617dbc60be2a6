#pragma once
// Photos as the photo dialog keeps them: the bytes of the full-size copy, a
// small preview and the print copy, never the whole decoded picture (twenty
// 12-megapixel photos would take a gigabyte, one 50-megapixel photo 200 MB).
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace rendal {

struct Photo {
    // The full-size copy ("Full_") as the save writes it: the imported file
    // itself when it is a plain baseline JPEG (see keepsOwnBytes), otherwise
    // the one JPEG encoding made when the photo came in.
    QByteArray encoded;
    QImage preview;      // at most PreviewBound, proportions kept
    QSize size;          // of the full picture
    // The print copy: the picture as the documents show it and the save
    // writes it ("Print_"), made from the same decode as the preview.
    QByteArray printCopy;
    bool isNull() const { return encoded.isEmpty(); }
};

// Large enough for the slot pictures and the main window's photo.
inline constexpr QSize PreviewBound{480, 360};
inline constexpr QSize PrintCopySize{320, 240};
// A photo file larger than this is not read (a camera's largest are a tenth of it).
inline constexpr qint64 MaxPhotoFileBytes = 200LL * 1024 * 1024;

// Whether an imported file can be its own full-size copy: a baseline JPEG of
// 8-bit grey or YCbCr samples with no EXIF orientation other than 1, which the
// Windows program and every word processor show exactly as this program does.
bool keepsOwnBytes(const QByteArray &file);

// A photo from a JPEG or BMP file: decoded once, its full-size copy the file
// itself (keepsOwnBytes) or encoded once. A photo whose EXIF block turns it
// (a phone held upright) is turned once here, so the preview, the print copy
// and the full-size copy all stand as the camera's viewer shows them, and the
// copy keeps no orientation. On failure a null photo and a German reason in
// error. The open converts old bitmaps with it.
Photo photoFromFile(const QByteArray &file, QString *error = nullptr);
// The import of a photo the inspector chooses: photoFromFile, but a JPEG whose
// data ends before its picture does (a copy broken off, a header that claims
// more rows or columns than its data holds) is refused; its one decode stops
// where the data ends, where a viewer fills the rest with grey without a word.
Photo importPhoto(const QByteArray &file, QString *error = nullptr);
// A photo from a full-size copy as the open reads it: the bytes are kept as
// they are, decoded once for the preview and the print copy, never turned
// (the import has already turned it).
Photo decodePhoto(const QByteArray &fullCopy, QString *error = nullptr);

// The preview of a full-size copy, decoded as decodePhoto decodes it: the
// same picture the open made.
QImage previewPicture(const QByteArray &fullCopy);

// The picture at full resolution.
QImage fullPicture(const Photo &photo);
// The picture fitted into bound with its proportions kept (never enlarged).
QImage fittedPicture(const Photo &photo, QSize bound);

// The box a picture of size `full` takes within `bound`: scaled by one
// factor so that it fits, never enlarged (4000 x 3000 in 320 x 240 ->
// 320 x 240, 3000 x 4000 -> 180 x 240, 200 x 150 stays 200 x 150).
QSize fittedSize(QSize full, QSize bound);
// The print copy's shape: exactly newWidth x newHeight, white, with the
// picture in its fitted box (fittedSize) in the middle. A photo keeps its
// shape, so that a portrait photo stands upright in the documents.
QImage resizedPicture(const QImage &picture, int newWidth, int newHeight);
// The print copy's picture before it is encoded: PrintCopySize, with the photo
// of photoSize in its fitted box in the middle. The picture may be the photo
// already reduced, as long as it is at least as large as that box.
QImage printPicture(const QImage &picture, QSize photoSize);
// The print copy of a picture: printPicture of the whole picture, JPEG of
// quality 90, baseline.
QByteArray makePrintCopy(const QImage &full);
// The JPEG encoding of every photo copy: quality 90, baseline. Empty when the
// encoder fails.
QByteArray jpegBytes(const QImage &picture);
// Why bytes cannot be a photo copy (empty, no JPEG, damaged header), or empty
// when they can.
QString unreadableCopy(const QByteArray &jpeg);

// The same, the photo decoded directly at its box's size.
QImage resizedPicture(const Photo &photo, int newWidth, int newHeight);

} // namespace rendal
