#pragma once

#include "editor/EditorStore.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

// The SQL of the editor's three child lists: the project's earlier awards (曾获奖励情况), evaluations
// (项目评价情况) and patents (申请获得专利情况). Each add and each delete is written at once, on the editor's
// own connection; the editor's save never touches these rows.
//
// A row is identified by its ID alone, which the list keeps with each item: two rows with equal texts are
// still two rows, and deleting one never removes the other.
class ChildListStore
{
public:
    enum class List { Awards, Evaluations, Patents };

    // A text that does not fit its field: the field, its declared size and the text's size, in bytes of the
    // system code page.
    struct Overflow
    {
        QString field;
        int size = 0;
        int bytes = 0;
    };

    // db is the editor's connection and must outlive the store.
    ChildListStore(db::Database& db, const QString& projectNo);

    static QString table(List list);
    // The fields that the list shows and its add writes, in column order (after 项目编号).
    static const QStringList& fields(List list);

    QString projectNo() const { return m_projectNo; }

    // The first of cells (in fields() order) that is longer than its field, if any.
    std::optional<Overflow> overflow(List list, const QStringList& cells);
    // cells with each text cut to its field's declared size, never inside a character.
    QStringList cutToFields(List list, const QStringList& cells);

    // Appends a row of the project with the given cells, written as they are, and returns it as stored, with
    // the ID that the database gave it. Throws db::DbError.
    EditorChildRow add(List list, const QStringList& cells);

    // Deletes the project's row with this ID. False when the project has no such row (it was deleted
    // elsewhere); nothing is deleted then. Throws db::DbError.
    bool remove(List list, qint64 id);

private:
    int declaredSize(List list, const QString& field);

    db::Database& m_db;
    QString m_projectNo;
};
