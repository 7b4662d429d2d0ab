#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Database;
}

// The formal review's reads of the database and its one write (the repair of missing 类别编号). Every function
// works on the window's connection; database failures reach the caller as db::DbError. A Null value reads as
// empty text throughout.
class FormalReviewStore
{
public:
    explicit FormalReviewStore(db::Database& db) : m_db(db) {}

    struct Project
    {
        qint64 rowid = 0;
        QString year;                 // 年度
        QString projectNo;            // 项目编号
        QString name;                 // 中文名称
        QString level;                // 推荐等级
        QString kind;                 // 成果类别
        bool kindCodeMissing = false; // 类别编号 empty or Null
        QString contributors;         // 完成人员.姓名 in 名次 order, joined by ','
        int contributorCount = 0;     // the 完成人员 rows
        QString units;                // 完成单位.完成单位 in 名次 order, joined by ','
        int unitCount = 0;            // the 完成单位 rows
        QString keywords;             // 主题词
    };

    // The steps of projects(): the three tables read (done and total: the rows gone through, counted by rowid over
    // the tables' spans, of every year whatever the year asked for), then the projects put in order (done and
    // total: projects).
    enum class LoadStage { Reading, Ordering };
    using LoadProgress = std::function<void(LoadStage stage, int done, int total)>;

    // The 申报书 rows of one year (年度 trimmed equals year), or of every year when year is nothing, ordered by
    // 项目编号, each with its contributors and completing units. progress, when given, is called on the caller's
    // thread: while the tables are read, after each row or about every 10 ms while large tables are read side by
    // side; while the projects are put in order, between its steps and after each project. Every table is read in its
    // own order and put in order here: fetching the rows in index order costs several times as much at 100,000
    // projects. Large tables are cut into parts by rowid and read side by side, each reader on a read-only connection
    // of its own to the same file. The names are joined as they are read, and texts that recur (年度, 推荐等级,
    // 成果类别) are made once per part.
    QList<Project> projects(const std::optional<QString>& year, const LoadProgress& progress = {});
    // Tests set a small number here so that their small databases are read in parts side by side too; 0 keeps
    // the program's own size of a part.
    static inline int rowsPerPartForTests = 0;

    struct KindCode
    {
        qint64 rowid = 0;
        QString code;
    };
    // Writes the repaired 类别编号 of the given rows, all or none.
    void writeKindCodes(const QList<KindCode>& codes);

    // The 资料目录 of the first 申报书 row numbered projectNo, or nothing when there is no such row.
    std::optional<QString> attachmentList(const QString& projectNo);

    // Whether the project has any 完成人员 row.
    bool hasContributors(const QString& projectNo);

    // The contributor check's lines: for each contributor of the project (名次 order), every 完成人员 row of
    // another project with the same 姓名: "姓名,项目编号,工作单位,名次" and, when that project has a 申报书
    // row, ",中文名称,审定等级". One query over the name index.
    QStringList contributorsElsewhere(const QString& projectNo);

    // Called as a check goes through the projects: how many it has gone through and how many it goes through.
    using Progress = std::function<void(int done, int total)>;

    struct Similar
    {
        QString projectNo;
        QString name;
        QString keywords;
        QString award; // 审定等级
        int found = 0; // keyword items found in keywords
    };
    struct KeywordResult
    {
        int compared = 0; // the other projects compared; 0 when the project is the only one
        QList<Similar> similar;
    };
    // The keyword check: every 申报书 row but the project's own, of every year, compared with the keyword items;
    // those whose 主题词 holds at least half of them (KeywordSimilarity), ordered by 项目编号. The rows are read in
    // the table's order, as they are compared, and only the similar ones are put in order.
    KeywordResult similarProjects(const QString& projectNo, const QStringList& items, const Progress& progress = {});

    // The attachment-list check's lines, "项目编号,中文名称,审定等级" (or "(未授奖)" without one), for every
    // 申报书 row whose 资料目录 contains text (ASCII letters in either case), in table order.
    QStringList attachmentMatches(const QString& text, const Progress& progress = {});

private:
    db::Database& m_db;
};

// A project's texts move with it: the lists of 100,000 projects grow and are put in order without a move per text.
Q_DECLARE_TYPEINFO(FormalReviewStore::Project, Q_RELOCATABLE_TYPE);
