#pragma once
// Camera-like photos for the photo benchmarks: 4000 x 3000 smooth colour
// fields with grain, which JPEG encodes to a size like a camera's.
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QStringList>

namespace rendal::bench {

// Writes "Foto1.jpg" .. "Foto<count>.jpg" into `folder` and returns their paths.
inline QStringList writeCameraPhotos(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList files;
    QRandomGenerator rng(1999);
    for (int k = 1; k <= count; ++k) {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grain = int(rng.bounded(24));
                line[x] = qRgb((x / 16 + k * 10 + grain) & 255, (y / 12 + grain) & 255, ((x + y) / 28 + grain) & 255);
            }
        }
        files << QStringLiteral("%1/Foto%2.jpg").arg(folder).arg(k);
        QImageWriter writer(files.back());
        writer.setQuality(90);
        writer.write(image);
    }
    return files;
}

} // namespace rendal::bench
