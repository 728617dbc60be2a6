#pragma once
// The package and parts of one open .docx: the zip's parts in memory, the
// parsed main document with its content types, relationships and styles,
// written back into the package on save.
#include "word/Package.h"

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

namespace rendal::word::docx {

class DocxParts {
public:
    // Reads the file; throws RendalError when it is no Word document.
    explicit DocxParts(const QString &path);
    DocxParts(const DocxParts &) = delete;
    DocxParts &operator=(const DocxParts &) = delete;

    // Writes the edited parts back; the package's bytes.
    QByteArray bytes();

    // The styles part, read on first use.
    pugi::xml_document &styles();
    // A drawing id that no picture of the document uses yet.
    unsigned nextDocPrId();
    // Stores a picture as a new media part; returns its relationship id.
    QString addMedia(const QByteArray &data, const QString &extension);

    Package package;
    pugi::xml_document doc, types, rels;
    pugi::xml_node body;

private:
    pugi::xml_document styles_;
    bool stylesLoaded_ = false;
    unsigned lastDocPrId_ = 0;
    bool docPrScanned_ = false;
};

// The error for a file whose main part has no body.
QString notAWordDocument(const QString &path);

} // namespace rendal::word::docx
