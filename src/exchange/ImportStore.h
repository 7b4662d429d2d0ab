#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class GroupedCommit;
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

// The number of the file's 申报书 rows.
int fileProjectCount(db::Database& file);
// The file's 申报书 rows in record order, read one at a time: 项目编号 and 中文名称 as text (Null as "").
class FileProjects
{
public:
    explicit FileProjects(db::Database& file);
    ~FileProjects();
    FileProjects(const FileProjects&) = delete;
    FileProjects& operator=(const FileProjects&) = delete;

    // Reads the next row into `row`; false after the last. Throws db::DbError.
    bool next(ListRow& row);

private:
    std::unique_ptr<db::Statement> m_query;
};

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

// What became of a project once its group was committed.
struct Outcome
{
    QString targetNo;
    bool overwrite = false; // written over an existing project
    bool committed = false; // its rows are stored
    bool cut = false;       // with committed: texts longer than their fields were cut to fit
    QString error;          // with committed: a side file that could not be moved into place; without: why the
                            // commit failed. Empty when the project was stored whole.
};

// Writes projects of one open exchange file into the system database. Every system field takes its value from
// the first field of the file's table whose name contains the system field's name; Null values are passed over
// (an overwritten row keeps its old value), a child table's ID is never written, and 项目编号 is the number the
// project is stored under. A text longer than the declared size of its field is cut to fit, as the editor
// and the Word import keep their values (gbkLeft), and the project's outcome says so. A real number of a
// single-precision field is stored within the decimals its field shows (storedSingle), so that a value another
// installation stored through single precision comes in as the decimal it was shown as.
//
// Each project is stored whole or not at all. The projects are committed together (db::GroupedCommit):
// settle() commits them about once a second or every 2,000 projects, before the caller shows anything, and at
// the end; only then are their side files moved into place. The side files are staged beside their places before,
// and their moves recorded in the side-file journal (SideFileJournal) in the commit that stores the rows, so that a
// crash after the commit leaves them to the next start. They are written straight into the group's transaction; when
// one fails part-way, the group is rolled back and the projects before it are written again, each as a savepoint of its
// own, so that a failure takes its own project only. So too when the engine has rolled the group's transaction back by
// itself (a full disk or temporary folder): the projects of the group are written again, and one that cannot be is
// reported, never counted as stored.
//
// New projects (a number of which the system holds no rows) are not written one by one: they wait, and are
// copied together when the group is settled or before the next project written otherwise, one
// INSERT ... SELECT per table, over the file attached read-only to the system connection for the writer's life
// (see GroupCopy::attach). When the copy fails, they are written again one by one, each as a savepoint of its own;
// one that fails then is reported by settle(). A file whose tables do not fit the system's is never attached.
class ProjectWriter
{
public:
    // programFolder: the program folder whose work folder takes the side files (needed when write() brings any).
    ProjectWriter(db::Database& system, db::Database& file, const QString& programFolder = QString());
    ~ProjectWriter(); // rolls back what was written and not settled
    ProjectWriter(const ProjectWriter&) = delete;
    ProjectWriter& operator=(const ProjectWriter&) = delete;

    // Whether the system holds a 申报书 row of this number: one it held when the writer was made, or one that
    // write() stored (or holds pending) and that no failure has taken back since.
    bool exists(const QString& projectNo) const;

    // Writes the file's project `sourceNo` under the number `targetNo`: a new 申报书 row, or the first existing
    // row of targetNo when overwrite is set; the project's rows of each child table that the file holds rows
    // for replace the system's; the side files that exist are copied under their staged names beside their
    // targets (each target must be one of targetNo's side files in the program folder).
    // Returns false and fills *failure when anything fails; the database and the side files are then as they
    // were. A project written is pending until settle() commits it.
    bool write(const QString& sourceNo, const QString& targetNo, bool overwrite, const QList<SideCopy>& sideFiles,
               Failure* failure);

    // Commits the pending projects when `now` is set or their group is due (it has run a second, or holds many
    // projects or many side files), then moves their side files into place. Returns what became of each of them, in the
    // order written; nothing when nothing was committed. A failed commit fails every pending project, and leaves the
    // database as it was before them.
    QList<Outcome> settle(bool now);

private:
    struct Table;
    struct Pending;
    struct Spans;
    class GroupCopy;
    void prepare(Table& t);
    std::optional<qint64> firstRow(const QString& projectNo) const;
    bool storedInRun(const QString& projectNo) const;
    void keepGroupNumbers();
    void writeProjectRow(Table& t, const QString& sourceNo, const QString& targetNo, std::optional<qint64> overwritten);
    void writeChildRows(Table& t, const QString& sourceNo, const QString& targetNo, bool known);
    void bindRow(Table& t, db::Statement& out, const QString& targetNo, int offset = 0);
    db::Statement& insertStatement(Table& t, int rows);
    void writeTables(const QString& sourceNo, const QString& targetNo, bool overwrite, QString* current);
    bool writeInSavepoint(Pending& p);
    void rewriteGroup();
    void loadSystemNumbers(Table& t);
    bool copyable(const QString& targetNo);
    void flushCopies();

    db::Database& m_system;
    db::Database& m_file;
    QString m_programFolder;
    QList<std::shared_ptr<Table>> m_tables; // 申报书 first, then the child tables the file holds
    // The numbers the system holds. Those it held when the writer was made, with the rowid of the first 申报书 row
    // of each: the system's size, whatever the file's. Those stored by the open group (new 申报书 rows, copies
    // waiting included), forgotten when the group fails. And those stored by the groups committed before, kept only
    // as their keys (numberKey), sorted: a key found is confirmed by the system's 申报书 index, which a key shared
    // with another number does not pass.
    QHash<QString, qint64> m_systemNumbers;
    QSet<QString> m_groupNumbers;
    std::vector<quint32> m_storedKeys;
    qint64 m_addedRowid = 0;        // the 申报书 row added by the write in hand
    bool m_cut = false;             // the write in hand cut a text to fit its field
    std::vector<Pending> m_pending; // written since the last commit, in order
    int m_pendingFiles = 0;
    bool m_savepoints = false; // the open group has been written again: each project is a savepoint
    std::unique_ptr<db::GroupedCommit> m_group;
    bool m_readingFile = false; // a read transaction is open on the file
    int m_tempStore = 0;        // the system connection's temp_store, given back at the end
    int m_autoCheckpoint = 0;   // and its wal_autocheckpoint
    // New projects that are copied together, one INSERT ... SELECT per table, over the file attached read-only
    // to the system connection: indexes into m_pending, written when the group is settled or before any other
    // write. Null when the file could not be attached: every project is then written on its own.
    std::vector<size_t> m_copies;
    std::unique_ptr<GroupCopy> m_copier;
};

} // namespace ImportStore
