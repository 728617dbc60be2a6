#pragma once
// What the client database and the product catalogue share: a file opened for
// one action and closed at its end, missing tables created with their fixed
// statements, text stored in Windows-1252 as files from Windows machines hold
// it, and errors in German. No widgets here.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace rendal::records {

// A table with the statement that creates it and the index created with it (or none).
struct TableSchema {
    const char *name;
    const char *create;
    const char *index;
};

// A list entry: the record's ID and the text the list shows.
struct Entry {
    qint64 id = 0;
    QString text;
};

// Ends the running action with the German text of a database error on the file.
[[noreturn]] void failed(const SQLite::Exception &e, const QString &path);

// How long an action waits while another running program writes the file.
constexpr int BusyTimeoutMs = 5000;

// One open database file. Opening creates the file when none is there and the
// tables of the schema that are missing; the file closes with the object.
class DatabaseFile {
public:
    DatabaseFile(const QString &path, std::span<const TableSchema> schema);

    const QString &path() const { return path_; }

    // A statement with its values bound in order: QString as Windows-1252
    // TEXT, qint64 as INTEGER.
    using Value = std::variant<QString, qint64>;
    SQLite::Statement query(const char *sql, std::initializer_list<Value> values = {});
    void exec(const char *sql, std::initializer_list<Value> values = {});
    qint64 lastInsertId() const;

    // Runs the steps as one transaction: all or nothing.
    void transaction(const std::function<void()> &steps);

    // Runs a step of this file and turns a database error into a German one
    // that names the file.
    template <typename F>
    auto guarded(F &&step) -> decltype(step())
    {
        try {
            return step();
        } catch (const SQLite::Exception &e) {
            failed(e, path_);
        }
    }

    // The rows of a query as list entries: column 0 the ID, column 1 the text.
    std::vector<Entry> entries(const char *sql, std::initializer_list<Value> values = {});
    std::optional<qint64> firstId(const char *sql, std::initializer_list<Value> values = {});

private:

    QString path_;
    SQLite::Database db_;
};

// Whether a table exists, whatever the letter case of its name.
bool tableExists(SQLite::Database &db, const char *name);
// Creates the missing tables of the schema, each index only with its table.
void createMissingTables(SQLite::Database &db, std::span<const TableSchema> schema);

// Text of a column, read back from Windows-1252; NULL reads as empty text.
QString text(const SQLite::Column &column);

} // namespace rendal::records
