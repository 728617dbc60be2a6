#include "capture/PhotoImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace rendal {
namespace {

// Decodes at the given size (JPEG decoders reduce while decoding); an empty
// size decodes at full size.
QImage decode(const QByteArray &encoded, QSize scaled, QString *error = nullptr)
{
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

QImage withWhitePadding(const QImage &picture, int newWidth, int newHeight)
{
    QImage out(newWidth, newHeight, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, picture);
    return out;
}

// The reduced size of the picture part of a print copy.
QSize reducedSize(QSize full, int newWidth, int newHeight)
{
    return {std::min(full.width(), newWidth), std::min(full.height(), newHeight)};
}

} // namespace

Photo decodePhoto(const QByteArray &encoded, QString *error)
{
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    const QSize previewSize = size.boundedTo(PreviewBound) == size ? size : size.scaled(PreviewBound, Qt::KeepAspectRatio);
    QImage preview = decode(encoded, previewSize, error);
    if (preview.isNull())
        return {};
    return {encoded, preview, size};
}

QImage fullPicture(const Photo &photo)
{
    return photo.isNull() ? QImage() : decode(photo.encoded, QSize());
}

QImage fittedPicture(const Photo &photo, QSize bound)
{
    if (photo.isNull())
        return {};
    const QSize s = photo.size.boundedTo(bound) == photo.size ? photo.size : photo.size.scaled(bound, Qt::KeepAspectRatio);
    return decode(photo.encoded, s.expandedTo(QSize(1, 1)));
}

QImage resizedPicture(const QImage &picture, int newWidth, int newHeight)
{
    const QSize reduced = reducedSize(picture.size(), newWidth, newHeight);
    const QImage part = reduced == picture.size()
                            ? picture
                            : picture.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return withWhitePadding(part, newWidth, newHeight);
}

QByteArray makePrintCopy(const QImage &full)
{
    if (full.isNull())
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    if (!writer.write(resizedPicture(full, PrintCopySize.width(), PrintCopySize.height())))
        return {};
    return jpeg;
}

QImage resizedPicture(const Photo &photo, int newWidth, int newHeight)
{
    if (photo.isNull())
        return {};
    return withWhitePadding(decode(photo.encoded, reducedSize(photo.size, newWidth, newHeight)), newWidth, newHeight);
}

} // namespace rendal
