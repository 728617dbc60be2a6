#pragma once
// The floor of the photo benchmarks: the least an import or an open of photos
// must do, on all cores and nothing else: each file read whole into memory
// (the program keeps a file's own bytes as the photo's full-size copy) and
// those bytes decoded once at print size. What it read and decoded stays
// alive, as the program keeps its photos, and goes back to the caller, which
// lets go of it after the clock has stopped.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QStringList>
#include <QThreadPool>
#include <vector>

namespace rendal::bench {

struct FloorPhoto {
    QByteArray bytes;
    QImage picture;
};

inline std::vector<FloorPhoto> readAndDecode(const QStringList &files)
{
    std::vector<FloorPhoto> kept(size_t(files.size()));
    QThreadPool pool;
    for (qsizetype k = 0; k < files.size(); ++k)
        pool.start([&photo = kept[size_t(k)], path = files[k]] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            photo.bytes = file.readAll();
            QBuffer buffer(&photo.bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setScaledSize(QSize(320, 240));
            photo.picture = reader.read();
        });
    pool.waitForDone();
    return kept;
}

// How many of the photos were decoded.
inline int decodedCount(const std::vector<FloorPhoto> &photos)
{
    int n = 0;
    for (const FloorPhoto &p : photos)
        n += p.picture.isNull() ? 0 : 1;
    return n;
}

} // namespace rendal::bench
