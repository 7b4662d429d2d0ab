#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {
class Database;
class Statement;
} // namespace db

// The data rules of the import window: what it accepts as an exchange file, the projects it lists, and the
// writing of one project into the system database.
namespace ImportStore {

struct ListRow
{
    QString projectNo;
    QString name;
};

enum class Structure { Fits, NoProjectTable, Mismatch };

// Whether the file's 申报书 can be read: present under exactly that name as an ordinary table, with the fields
// 项目编号 and 中文名称, and with no more fields than the system's 申报书.
Structure checkStructure(db::Database& system, db::Database& file);

// The file's 申报书 rows in record order: 项目编号 and 中文名称 as text (Null as "").
QList<ListRow> fileProjects(db::Database& file);

bool projectExists(db::Database& system, const QString& projectNo);

struct SideCopy
{
    QString source;
    QString target;
};

// A failure of one project; nothing of it was stored.
struct Failure
{
    QString table; // the table being written, or "" for the side files
    QString message;
};

// Writes projects of one open exchange file into the system database. Every system field takes its value from
// the first field of the file's table whose name contains the system field's name; Null values are passed over
// (an overwritten row keeps its old value), a child table's ID is never written, and 项目编号 is the number the
// project is stored under. Each project is one transaction: it is stored whole or not at all.
class ProjectWriter
{
public:
    ProjectWriter(db::Database& system, db::Database& file);
    ~ProjectWriter();
    ProjectWriter(const ProjectWriter&) = delete;
    ProjectWriter& operator=(const ProjectWriter&) = delete;

    // Whether the system holds a 申报书 row of this number (read once when the writer is made, kept up to
    // date by write()).
    bool exists(const QString& projectNo) const { return m_existing.contains(projectNo); }

    // Stores the file's project `sourceNo` under the number `targetNo`: a new 申报书 row, or the first existing
    // row of targetNo when overwrite is set; the project's rows of each child table that the file holds rows
    // for replace the system's; then the side files that exist are copied (each source to its target). Returns
    // false and fills *failure when anything fails; the database and the side files are then as they were.
    bool write(const QString& sourceNo, const QString& targetNo, bool overwrite, const QList<SideCopy>& sideFiles,
               Failure* failure);

    // Fault injection for tests: called before each table of a project is written; throwing db::DbError there
    // fails that table.
    static inline std::function<void(const QString& table)> beforeTableForTests;

private:
    struct Table;
    void prepare(Table& t);
    void writeProjectRow(Table& t, const QString& sourceNo, const QString& targetNo, bool overwrite);
    void writeChildRows(Table& t, const QString& sourceNo, const QString& targetNo);

    db::Database& m_system;
    db::Database& m_file;
    QList<std::shared_ptr<Table>> m_tables; // 申报书 first, then the child tables the file holds
    QHash<QString, qint64> m_existing;      // project number -> rowid of its first 申报书 row
    qint64 m_addedRowid = 0;                // the 申报书 row added by the write in hand
};

} // namespace ImportStore
