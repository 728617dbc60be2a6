#pragma once
// "AbscheiderHV.db": separator manufacturers (HerstellerDaten), their type
// designations (TypenbezeichnungDaten) and the nominal sizes of each type
// (NSDaten) with approval, layer, oil volume and the file names of two
// documents. Every record is reached by its ID. No widgets here.
#include "records/Database.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace rendal::records {

extern const TableSchema CatalogueSchema[3];

// A nominal size with what belongs to it.
struct SizeRecord {
    qint64 id = 0;
    QString ns, dibt, schicht, oel, dibtPdf, infoPdf;
    qint64 typeId = 0, manufacturerId = 0;
};

class CatalogueDatabase {
public:
    // Opens the file (creating it and its missing tables).
    explicit CatalogueDatabase(const QString &path);

    std::vector<Entry> manufacturers();
    std::vector<Entry> typesOf(qint64 manufacturerId);
    std::vector<Entry> sizesOf(qint64 typeId);  // in record order
    std::vector<Entry> allTypes();
    std::vector<Entry> allSizes();              // in record order

    std::optional<Entry> manufacturer(qint64 id);
    std::optional<Entry> type(qint64 id);
    std::optional<SizeRecord> size(qint64 id);

    // Exact, case-sensitive comparison, as the file's text comparison is.
    std::optional<qint64> manufacturerByName(const QString &name);
    std::optional<qint64> typeByDesignation(const QString &designation);
    std::optional<qint64> sizeInType(const QString &ns, qint64 typeId);
    // The document file names that the sizes other than `except` store, in
    // lower case: a documents folder on a stick or a Windows machine does not
    // tell "a.pdf" from "A.pdf".
    QSet<QString> documentNamesExcept(std::optional<qint64> except);

    qint64 addManufacturer(const QString &name);
    qint64 addType(const QString &designation, qint64 manufacturerId);
    qint64 addSize(const SizeRecord &s);  // with its typeId and manufacturerId

    void renameManufacturer(qint64 id, const QString &name);
    void renameType(qint64 id, const QString &designation);
    void changeSize(qint64 id, const SizeRecord &s);  // all but the references

    // A manufacturer with its types, their sizes and every size that names
    // it; a type with its sizes; all or nothing. Documents stay.
    void deleteManufacturer(qint64 id);
    void deleteType(qint64 id);
    void deleteSize(qint64 id);

    DatabaseFile &file() { return file_; }

private:
    static std::optional<Entry> first(std::vector<Entry> entries);
    DatabaseFile file_;
};

} // namespace rendal::records
