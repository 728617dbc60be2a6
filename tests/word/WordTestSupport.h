#pragma once
// Small documents for the tests, written from template descriptions.
#include "TemplateBuilder.h"
#include "word/DocxDocument.h"
#include "word/Package.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace rendal::word::test {

inline QString buildDocx(const QTemporaryDir &dir, const QString &name, const QString &description)
{
    const QString path = dir.filePath(name);
    templates::buildTemplate(description, dir.path(), path);
    return path;
}

inline QString writePicture(const QTemporaryDir &dir, const QString &name, int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

// The encoded bytes of every picture part a .docx holds, in part order.
inline QList<QByteArray> mediaParts(const QString &docx)
{
    const Package package = Package::load(docx);
    QList<QByteArray> media;
    for (const QString &name : package.partNames())
        if (name.startsWith(QLatin1String("word/media/")))
            media << package.part(name);
    return media;
}

inline QString fotodokumentation()
{
    return QStringLiteral(RENDAL_PROGRAM_DIR "/Skizzen/Fotodokumentation.docx");
}

} // namespace rendal::word::test
