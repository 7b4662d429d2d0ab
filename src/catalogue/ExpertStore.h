#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// The register of review experts 评委库 and the reference lists its window offers. Rows are addressed by
// rowid. Failures, a text too long for its field among them, reach the caller as db::DbError.
class ExpertStore
{
public:
    struct Expert
    {
        qint64 rowId = 0;
        QString name;
        QString birthday;
        QString unit;
        QString title;
        QString post;
    };

    explicit ExpertStore(db::Database& db);

    // 名称 of 单位代码 sorted by name, 职称 and 职务 sorted by their code; Null names read as "".
    QStringList unitNames();
    QStringList titleNames();
    QStringList postNames();

    // Every expert sorted by 姓名; Null fields read as "".
    QList<Expert> experts();
    // True when an expert has this name, letter case ignored.
    bool nameExists(const QString& name);
    // Appends the expert with every value as given. Returns the rowid.
    qint64 add(const Expert& expert);
    // Rewrites the row of expert.rowId; the unit is cut to unitCharLimit() characters. False when the row
    // has gone.
    bool update(const Expert& expert);
    // Deletes the row; false when it has gone.
    bool remove(qint64 rowId);

    // Characters of 单位 kept on a change: half the declared size, an exact half rounded to even.
    int unitCharLimit();

private:
    void checkFits(const Expert& expert, bool withUnit);

    db::Database& m_db;
};
