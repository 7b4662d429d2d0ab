#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {
class Database;
}

// The SQL of the detailed-content window frmQXTJ_T3: its own connection and the six texts of section 三 in
// the project's 申报书 row. It writes those six fields and nothing else, so that the editor, which holds the
// same row open and writes other fields of it, is never overwritten. Every failure reaches the caller as
// db::DbError.
class DetailContentStore
{
public:
    // The six fields, in the order of the window's tabs: 立项背景, 详细内容, 发现发明, 保密要点, 综合比较,
    // 应用效益.
    static const QStringList& fields();

    // Opens the connection. Throws db::DbError when the file cannot be opened.
    explicit DetailContentStore(const QString& databasePath);
    ~DetailContentStore();
    DetailContentStore(const DetailContentStore&) = delete;
    DetailContentStore& operator=(const DetailContentStore&) = delete;

    // Reads the first 申报书 row numbered projectNo (ordered by 项目编号). False when no row has the number.
    bool openProject(const QString& projectNo);
    // A field of the row as read; a null QVariant for Null.
    QVariant field(const QString& name) const;

    // Writes the given texts (names from fields()) into the project's row in one update. Throws db::DbError,
    // also when the row is gone.
    void save(const QVariantMap& texts);

private:
    std::unique_ptr<db::Database> m_db;
    QString m_projectNo;
    qint64 m_rowId = -1;
    QVariantMap m_row;
};
