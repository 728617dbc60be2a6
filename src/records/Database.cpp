/*
 * Wraps one SQLite connection for the record stores: it opens the file, creates missing tables,
 * binds values, reads rows and reports errors as German messages. Text crosses this boundary as
 * Windows-1252 bytes, encoded when bound and decoded when read, so both directions must stay in
 * step. SQLite errors end in failed(), which throws a RendalError naming the file. Several changes
 * that belong together run as steps of one transaction.
 */
#include "records/Database.h"

#include "platform/Cp1252.h"
#include "platform/Formats.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

namespace rendal::records {
namespace {

SQLite::Database openFile(const QString &path)
{
    try {
        // The default rollback journal stays: a file carried to a Windows
        // machine then opens there as it is.
        return SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, BusyTimeoutMs);
    } catch (const SQLite::Exception &e) {
        // failed() has to throw, since nothing is returned after it.
        failed(e, path);
    }
}

void bindAll(SQLite::Statement &st, std::initializer_list<DatabaseFile::Value> values)
{
    // SQLite counts parameters from 1, and values fill the question marks in order. For {"Müller",
    // 7}, parameter 1 gets the text with ü as the single byte FC, parameter 2 the number 7. An
    // empty string is bound as empty text, not as NULL.
    int i = 1;
    for (const auto &v : values) {
        if (const auto *s = std::get_if<QString>(&v)) {
            const QByteArray bytes = cp1252::encode(*s);
            // bound as TEXT: a BLOB would never equal a stored text
            st.bind(i, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
        } else {
            // qint64 is long long, which is not the same type as int64_t on every platform; the
            // cast picks the 64-bit overload of bind clearly.
            st.bind(i, static_cast<int64_t>(std::get<qint64>(v)));
        }
        ++i;
    }
}

QString reason(const SQLite::Exception &e)
{
    switch (e.getErrorCode()) {
    case SQLITE_CANTOPEN:
        return QStringLiteral("Die Datei kann nicht geöffnet oder angelegt werden.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Die Datenbank wird gerade von einem anderen Programm benutzt. Bitte versuchen Sie es gleich noch einmal.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("Die Datei ist schreibgeschützt.");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("Die Datei ist keine gültige Datenbank oder sie ist beschädigt.");
    case SQLITE_FULL:
        return QStringLiteral("Der Datenträger ist voll.");
    case SQLITE_IOERR:
        return QStringLiteral("Die Datei kann nicht gelesen oder geschrieben werden.");
    case SQLITE_NOMEM:
        return QStringLiteral("Es ist nicht genügend Arbeitsspeicher frei.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Ein Wert ist für die Datenbank zu groß.");
    default:
        // A table or column of another layout, a rule of another program: the
        // database's own English text would tell the inspector nothing.
        return QStringLiteral("Die Datenbank hat einen unbekannten Aufbau.");
    }
}

} // namespace

void failed(const SQLite::Exception &e, const QString &path)
{
    throw RendalError(QStringLiteral("Fehler in der Datenbank \"%1\":\n%2").arg(path, reason(e)));
}

bool tableExists(SQLite::Database &db, const char *name)
{
    // SQLite ignores case in table names: with a table "daten" present, CREATE TABLE Daten would
    // fail, so both sides are lowered. count(*) yields a row even when nothing matches.
    SQLite::Statement st(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)");
    st.bind(1, name);
    return st.executeStep() && st.getColumn(0).getInt() > 0;
}

void createMissingTables(SQLite::Database &db, std::span<const TableSchema> schema)
{
    for (const TableSchema &t : schema) {
        // Only the name is compared. An existing table keeps its columns, and its index is not
        // checked either.
        if (tableExists(db, t.name))
            continue;
        db.exec(t.create);
        if (t.index)
            db.exec(t.index);
    }
}

QString text(const SQLite::Column &column)
{
    if (column.isNull())
        return QString();
    // The stored bytes are taken with their length and decoded here, as they are Windows-1252 and
    // not the UTF-8 that SQLite assumes for text.
    return cp1252::decode(QByteArrayView(static_cast<const char *>(column.getBlob()), column.getBytes()));
}

DatabaseFile::DatabaseFile(const QString &path, std::span<const TableSchema> schema)
    : path_(path), db_(openFile(path))
{
    // SQLite opens a file without reading its content, so a file that is no database is first
    // noticed here, by the look into sqlite_master.
    guarded([&] { createMissingTables(db_, schema); });
}

SQLite::Statement DatabaseFile::query(const char *sql, std::initializer_list<Value> values)
{
    return guarded([&] {
        SQLite::Statement st(db_, sql);
        // The bound strings are copied by SQLiteCpp, so the statement can be returned after the
        // encoded bytes are gone.
        bindAll(st, values);
        return st;
    });
}

void DatabaseFile::exec(const char *sql, std::initializer_list<Value> values)
{
    guarded([&] {
        SQLite::Statement st(db_, sql);
        bindAll(st, values);
        st.exec();
    });
}

qint64 DatabaseFile::lastInsertId() const
{
    // Belongs to this connection's latest successful insert, so it must be read before another
    // insert follows.
    return db_.getLastInsertRowid();
}

void DatabaseFile::transaction(const std::function<void()> &steps)
{
    // IMMEDIATE takes the write lock at the start, so a competing writer is met before the first
    // step and not halfway through. The pointer keeps the transaction alive beyond the guarded
    // call. SQLite does not nest BEGIN, so the steps must not call transaction() again.
    auto t = guarded([&] { return std::make_unique<SQLite::Transaction>(db_, SQLite::TransactionBehavior::IMMEDIATE); });
    steps();  // an error leaves the transaction, which then rolls back
    guarded([&] { t->commit(); });
}

std::vector<Entry> DatabaseFile::entries(const char *sql, std::initializer_list<Value> values)
{
    return guarded([&] {
        SQLite::Statement st = query(sql, values);
        std::vector<Entry> out;
        // Expects the ID in column 0 and the text in column 1. No rows give an empty list.
        while (st.executeStep())
            out.push_back({st.getColumn(0).getInt64(), text(st.getColumn(1))});
        return out;
    });
}

std::optional<qint64> DatabaseFile::firstId(const char *sql, std::initializer_list<Value> values)
{
    return guarded([&]() -> std::optional<qint64> {
        SQLite::Statement st = query(sql, values);
        // Only the first row is read; further matches are ignored without notice.
        if (!st.executeStep())
            return std::nullopt;
        return st.getColumn(0).getInt64();
    });
}

} // namespace rendal::records
