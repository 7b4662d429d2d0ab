#pragma once

#include "exchange/LegacyDbfSet.h"
#include "platform/dialogs/ListedEntries.h"
#include "values/NumberText.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace db {
class Database;
}
class LegacyImportStore;

// The five lists of the legacy import window as the user left them: the texts of each row, column 0 the running
// number, column k the k-th field of the file, read as listed (LegacyDbfSet::listText). The conversion reads the values
// of sb.dbf, sbwdw.dbf, sbtdw.dbf and tjxm.dbf from here, so a number changed in the window reaches every table. The
// cells of memo fields are empty: their texts are read from the memo file when a project is composed, by the
// record of the row (see LegacyListModel).
struct LegacyLists
{
    enum Index { Projects = 0, Contributors = 1, Units = 2, Investors = 3, Opinions = 4, Count = 5 };
    LegacyDbfSet::Rows rows[Count];
    QList<qsizetype> records[Count];
    std::shared_ptr<const LegacyDbfSet::Memos> memos[Count];
};

// A date text of the old files that gives no date, or only a month for a date field. A text field keeps a text
// that gives no date as it stands where it fits (kept); a date field, and a text field it does not fit, is left
// empty. A month alone in a date field is stored as the month's first day (kept, firstDay holds that date).
// Also a text of a number field (an amount, a level, a rank) that holds no number by the one rule
// (values::numberInText, values::amountInText for an amount), or none the field can hold (a fraction or a number out
// of range for an integer field, values::wholeNumberInText; an amount beyond the range of every door,
// values::readAmount): the field is left empty (number set, kept not). An amount stored rounded to its two decimals
// is named too (number and kept set, amountNote says what was stored).
struct LegacyUnreadDate
{
    QString who;   // "项目" for the project's own fields, else the contributor: "第2完成人张三"
    QString field; // the field as the closing message names it; "起止时间" for a contributor's period
    QString text;  // as the file holds it, trimmed
    bool kept = false;
    QDate firstDay = {};                                           // valid for a month alone stored as its first day
    bool number = false;                                           // a number field's text
    values::WholeFault numberFault = values::WholeFault::NoNumber; // for a number field's text: why it was not stored
    // For an amount's text: what became of it, when not its number's fault: stored rounded ("“123元”存为0.01万元",
    // kept) or beyond the range (values::amountRangeClause), for the closing message.
    QString amountNote = {};
    QString leftover = {}; // a period's text beyond its dates (values::Period::leftover), which no field holds

    bool operator==(const LegacyUnreadDate&) const = default;
};

// Why one project could not be converted. Nothing of that project was written.
class LegacyConversionError : public std::runtime_error
{
public:
    explicit LegacyConversionError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Turns the projects of a legacy dBASE set into 申报书 rows with their 完成人员 and 完成单位 rows.
//
// One object serves one import run: it indexes the lists by project number once, keeps the look-ups of the old task
// source and investor codes, and holds the prepared statements. convert() writes one project inside a savepoint of
// its own, so a project either arrives whole or is left exactly as it was; the caller owns the transaction around
// the run (see LegacyImportRun).
class LegacyConversion
{
public:
    // contributors: the texts of sbry.dbf's records as the file holds them (values by column name), or null when
    // the window found no such file. Record i belongs to the project that row i of the 完成人员 list names. Throws
    // LegacyConversionError, naming the field, when the file lacks a column that the conversion reads.
    LegacyConversion(db::Database& db, const LegacyLists& lists, const LegacyDbfSet::Table* contributors,
                     bool convertYuan);
    ~LegacyConversion();

    // Converts row `position` (0 = top) of the 申报书 list under the number id and the year. Replaces the number's
    // 申报书 rows, and its 完成人员 / 完成单位 rows when the 完成人员 / 完成单位 list holds rows at all.
    // Throws LegacyConversionError or db::DbError; the database is then as it was before the call.
    void convert(int position, const QString& id, const QString& year);

    // convert() in its two steps. compose() makes the rows of a project from the lists alone: it never touches
    // the database, so a run may compose the next projects on other threads while write() stores the last. Up to
    // Workers threads may compose at once, each under a worker number of its own (0 to Workers - 1).
    // compose() throws LegacyConversionError (or db::DbError when a look-up table could not be read); write()
    // throws db::DbError, leaving the database as it was before the call.
    struct Rows
    {
        QVariantList project;
        bool replaceContributors = false; // the 完成人员 list holds rows
        QList<QVariantList> contributors;
        bool replaceUnits = false; // the 完成单位 list holds rows
        QVariantList units;        // the names in rank order, Null where one does not fit
        // The bytes of the texts of the three above, which hold them as db::Utf8Text: a Rows is moved, never
        // copied and changed.
        QByteArray utf8;
        // The project's date texts that give no date: its own fields first, then each contributor's in list order.
        QList<LegacyUnreadDate> unreadDates;
    };
    static constexpr int Workers = 2;
    // The range of the integer fields the conversion fills (名次, 基层奖励等级): 16 bits.
    static constexpr qint64 SmallestWhole = -32768;
    static constexpr qint64 LargestWhole = 32767;
    Rows compose(int position, const QString& id, const QString& year, int worker = 0);
    void write(const QString& id, const Rows& rows);
    // write() without a savepoint of its own, for a caller whose transaction holds many projects: when it throws,
    // what it wrote of the project is still in that transaction, which the caller must then roll back whole.
    void writeInto(const QString& id, const Rows& rows);

    // The year of a project number: its first two characters read as a number n, 1900 + n above 80, else 2000 + n.
    static QString yearOfNumber(const QString& id);

private:
    struct Plan;
    QString column(int list, int row, int k) const;
    void composeContributors(int worker, const QString& id, QString& names, QList<QVariantList>& rows,
                             QList<LegacyUnreadDate>& unread);
    QVariantList composeProject(int worker, int position, const QString& id, const QString& year, const QString& names,
                                QList<LegacyUnreadDate>& unread);
    QVariantList composeUnits(const QString& id) const;

    db::Database& m_db;
    const LegacyLists& m_lists;
    const LegacyDbfSet::Table* m_contributors;
    bool m_convertYuan;
    // Rows of lists 1..4 by the project number in their column 1: the rows in the order of their numbers (equal
    // numbers in list order), four bytes a row; a number is read where the list holds it, but for one that needs a
    // change (owned keeps those, by row).
    struct ByNumber
    {
        const LegacyDbfSet::Rows* rows = nullptr;
        std::vector<int> order;
        QHash<int, QString> owned;
        QStringView number(int row) const;
        QList<int> value(const QString& id) const; // in list order
    };
    ByNumber m_byNumber[LegacyLists::Count];
    std::unique_ptr<LegacyImportStore> m_store;
    std::unique_ptr<Plan> m_plan;
    int m_unitSize = 0; // of 完成单位.完成单位, GBK bytes
};

// One import run over the ticked rows of the 申报书 list. Projects are committed in batches of up to a second's
// work, so a run of thousands of projects does not wait for the disk once per project. The rows of the next
// projects are composed on two other threads while this one writes (LegacyConversion::compose() and writeInto()).
// A project whose rows cannot be composed is left out; should a write fail, the batch is rolled back and written
// again one savepoint per project, so that the failed project is rolled back alone.
class LegacyImportRun
{
public:
    struct Item
    {
        int position = 0; // row of the 申报书 list, 0 = top
        QString id;       // its number (column 1)
    };
    struct Failure
    {
        QString id;
        QString reason;
    };
    struct Result
    {
        int converted = 0;
        QList<Failure> failures;
        // The values not read whole of the projects stored, in list order, each as the closing message's list
        // names it ("编号 …：项目的“…”“…”只有年月，存为 …"): written there as their projects are committed, so
        // that hundreds of thousands of them take little more than their characters.
        ListedEntries unreadLines;
        bool unreadNumbers = false; // some of them are numbers' texts, not dates
    };

    // progress(position) is called before each project. Throws, before anything is written, db::DbError when
    // the run cannot start and LegacyConversionError when the contributor file lacks a column it reads.
    static Result run(db::Database& db, const LegacyLists& lists, const LegacyDbfSet::Table* contributors,
                      bool convertYuan, const QList<Item>& items, const std::function<void(int)>& progress = {});
};
