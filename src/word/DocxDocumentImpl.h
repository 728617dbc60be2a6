#pragma once
// What an open DocxDocument holds, one piece for each concern: the package and
// parts, the index of fields and bookmarks, and the selection. Each concern's
// file defines the public calls that belong to it.
#include "word/DocxDocument.h"
#include "word/DocxFields.h"
#include "word/DocxParts.h"
#include "word/DocxSelection.h"

namespace rendal::word {

struct DocxDocument::Impl {
    Impl(const QString &path, const QString &name) : parts(path), index(parts.body, name), selection(parts.body, index) {}

    docx::DocxParts parts;
    docx::FieldIndex index;
    docx::Selection selection;
};

} // namespace rendal::word
