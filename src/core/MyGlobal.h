#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

namespace db {
class Database;
}

// The shared module: the context variables through which windows hand work to each other, and the
// procedures that windows of several subsystems call. A caller sets the variables and shows the next
// window modally; that window reads them when it loads and leaves its results in them.
namespace MyGlobal {

// The program folder (the folder of the executable; a temporary folder in tests). Every file the
// program reads or writes is found from it.
inline QString ProgramFolder;
inline QString DatabasePath;
inline qint16 EditMode = 0; // 1 = adding, 2 = editing; scratch of the window that is editing
inline QString QueryCondition;
inline bool QueryConfirmed = false;
inline QString CurrentItemId;
inline QString CurrentItemName;
inline QString CurrentCategory;
inline QString CurrentReviewGroup;
inline QString CurrentItemYear;
inline QString SelectedCategoryName;
inline QString SelectedCategoryCode;
inline qint16 PickerLimit = 0;
inline QString PickerResult;
inline QString UserUnitCode;
inline QString UserUnitName;
inline QString MsgInputTooLong;

inline const QString InputTooLongText = QStringLiteral("输入的字符太长，请试着输入较少的字符 ！");

// Puts every variable back to its first value (tests, and a fresh start).
void reset();

// Deletes every row of `table` that matches `where` (an SQL condition with "?" parameters, or empty for
// all rows) on the caller's connection. Returns the number of rows deleted. A database failure reaches
// the caller as db::DbError; rows deleted before it stay deleted unless the caller holds a transaction.
int DeleteAllRecords(db::Database& db, const QString& table, const QString& where = {},
                     const QVariantList& params = {});

// A folder path with a trailing separator, added only where it is missing ("" gives "/").
QString AddBackslash(const QString& path);

// A free date text ("2001年5月3日", "自1998年10月", "1965.03", "2001/5/3") read by the one date reader
// (values/DateText.h), a leading 自 or 从 passed over: a whole date in the stored form ("2001-05-03"), a month alone
// as a month ("1965-03"); nothing is made up. Nothing when the text gives neither.
std::optional<QString> FreeDate(const QString& text);

// The same, with today's date (stored form) when the text gives no date.
QString NormalizeDate(const QString& text);

// The 类别编号 of the first category (table order) whose trimmed name occurs in kindText, or "".
// Sets CurrentCategory to that name. On a failure (database, Null value) returns what was found so far and
// puts "number: description" into *failure; the caller shows it (title "查询类别编号").
QString GetKindCode(const QString& kindText, QString* failure = nullptr);
// The same on the caller's connection, for a caller that repairs many rows inside its own transaction.
QString GetKindCode(db::Database& db, const QString& kindText, QString* failure = nullptr);

} // namespace MyGlobal
