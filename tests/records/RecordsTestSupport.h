#pragma once
// Helpers for the client database and catalogue tests: the user's choice in
// a record list, the texts a list shows, raw reads of a database file.
#include "records/RecordList.h"

#include <QFile>
#include <QListWidget>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace rendal::test {

inline QStringList texts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// The user chooses the n-th entry of that text (the list's click handler
// runs, also for the entry already chosen).
inline void choose(RecordList *list, const QString &text, int nth = 0)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text && nth-- == 0) {
            if (list->currentRow() == i)
                emit list->itemClicked(list->item(i));
            else
                list->setCurrentRow(i);
            return;
        }
    ADD_FAILURE() << "not listed: " << text.toStdString();
}

// A database file made from an SQL script whose bytes go to the file unchanged.
inline void makeDatabase(const QString &path, const QString &script)
{
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << script.toStdString();
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(f.readAll().toStdString());
}

// The first column of every row of a query, as raw bytes.
inline std::vector<QByteArray> rawColumn(const QString &path, const char *sql)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, sql);
    std::vector<QByteArray> out;
    while (st.executeStep())
        out.emplace_back(static_cast<const char *>(st.getColumn(0).getBlob()), st.getColumn(0).getBytes());
    return out;
}

inline int count(const QString &path, const char *sql)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt();
}

} // namespace rendal::test
