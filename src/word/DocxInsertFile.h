#pragma once
// Another document's body inserted at the selection, as Word's InsertFile: its
// parts (pictures and the like) and styles come along under names and ids that
// do not clash; a bookmark or field name the document already has is dropped
// from the inserted part, as Word keeps names unique.
#include "word/Package.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <pugixml.hpp>

namespace rendal::word::docx {

class DocxParts;
class FieldIndex;
class Selection;

class FileInsertion {
public:
    FileInsertion(DocxParts &parts, FieldIndex &index, Selection &selection)
        : parts_(parts), index_(index), selection_(selection) {}
    void insert(const QString &path);
    // The same with the file's package read already; `path` names it in an error.
    void insert(Package package, const QString &path);

private:
    void load(Package package, const QString &path);
    // The inserted body's names and ids made unique; its relationships and the
    // parts they reach copied over.
    void renumber(pugi::xml_node root);
    QString copyPart(const QString &srcPart);
    QString remapRelationship(const QString &id);
    // Styles the target lacks, with the styles they are based on.
    void copyStyles();
    // Into the body at the selection.
    void place(pugi::xml_node root);

    DocxParts &parts_;
    FieldIndex &index_;
    Selection &selection_;

    Package source_;
    pugi::xml_document srcDoc_, srcRels_, srcTypes_;
    pugi::xml_node srcBody_;
    QHash<QString, QString> copied_;   // source part -> target part
    QHash<QString, QString> relMap_;   // source relationship id -> target id
    QSet<QString> stylesUsed_;
};

} // namespace rendal::word::docx
