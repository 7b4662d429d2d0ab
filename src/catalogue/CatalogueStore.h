#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace db {
class Database;
}
struct CompiledCondition;

// A side file of a project could not be copied or replaced; the operation was undone.
class SideFileError : public std::runtime_error
{
public:
    explicit SideFileError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The data rules of the catalogue: listing projects of 申报书, creating them, changing and renumbering them with
// their child rows and side files, and deleting them as a whole. Works on the catalogue's own connection and the
// program folder's work/ folder. Database failures reach the caller as db::DbError, side-file failures as
// SideFileError; a failed renumbering or deletion leaves the project as it was.
class CatalogueStore
{
public:
    // One listed project: the texts of the list's columns 1 to 9 ("序号" is the window's) and its category code.
    struct Row
    {
        QString number;         // 项目编号
        QString category;       // 成果类别
        QString cname;          // 中文名称
        QString recommendLevel; // 推荐等级, a Null shown as one blank
        QString awardLevel;     // 审定等级, a Null shown as one blank
        QString grassApply;     // 基层申报等级
        QString grassAward;     // 基层奖励等级
        QString year;           // 年度
        QString ename;          // 英文名称
        QString categoryCode;   // 类别编号 (not a column: kept for a save that leaves the category as it is)
    };

    struct Listing
    {
        QList<Row> rows;
        // GetKindCode's failure while an empty 类别编号 was repaired ("number: description"), or empty.
        QString kindFailure;
    };

    // The identity of a project that the catalogue writes.
    struct Identity
    {
        QString year;
        QString number;
        QString category;
        QString categoryCode;
        QString cname;
        QString ename;
        int reviewGroup = 0;
    };

    // Deletion stages, in order; the window shows a status text for each.
    enum class Stage { MainRow = 1, Contributors, Units, AwardsAndEvaluations, Patents, ReviewSheets, Certificates };

    struct Deletion
    {
        bool found = false;    // false: no 申报书 row has the number, nothing was deleted
        QStringList filesLeft; // side files that exist but could not be deleted after the rows were
    };

    CatalogueStore(db::Database& db, const QString& programFolder);

    // Projects of one year (empty: all years) and one category (empty: all), ordered by 项目编号. With a year the
    // trimmed 年度 must equal it and 成果类别 must equal the category as stored; over all years the trimmed
    // 成果类别 must equal it. A listed row with an empty or Null 类别编号 gets the code of its own 成果类别. rowRead,
    // when given, is called after each row read with the number read so far, and again as the codes are looked up.
    Listing listByYearAndCategory(const QString& year, const QString& category,
                                  const std::function<void(int)>& rowRead = {});
    // Projects that satisfy a compiled condition and, when year is not empty, whose 年度 (untrimmed) equals it; in
    // table order. Repairs 类别编号 and calls rowRead as above.
    Listing listByCondition(const CompiledCondition& condition, const QString& year,
                            const std::function<void(int)>& rowRead = {});
    // Runs a compiled condition against 申报书 once, so that a failure shows before it is accepted.
    void testCondition(const CompiledCondition& condition);

    bool exists(const QString& number);
    // Appends a 申报书 row; 项目名称可否公布 is set.
    void add(const Identity& project);
    // Writes the identity of the project now numbered oldNumber. When the number changes, the project is renumbered
    // as a whole in one transaction: the rows of the child tables, the main row and a journal entry for its side
    // files. The side files are renamed to the new number after the commit; those that could not be are returned
    // (the journal renames them at the next start).
    QStringList change(const QString& oldNumber, const Identity& project);
    // Deletes the first 申报书 row with the number and every child row with it in one transaction, with a journal
    // entry for its side files, which are deleted after the commit. onStage is called before each stage.
    Deletion remove(const QString& number, const std::function<void(Stage)>& onStage = {});

    // The eight child tables in the order in which the catalogue moves and deletes their rows.
    static const QStringList ChildTableOrder;

private:
    Listing list(const QString& whereAndOrder, const QVariantList& params, const std::function<void(int)>& rowRead);
    // Moves the rows of every child table from the old project number to the new one (inside change()'s
    // transaction).
    void chkOtherDbf(const QString& cOldItemCode, const QString& cNewItemCode);

    db::Database& m_db;
    QString m_programFolder;
};

// A row is its texts alone: a list of them grows by moving its memory, not by copying each row.
Q_DECLARE_TYPEINFO(CatalogueStore::Row, Q_RELOCATABLE_TYPE);
