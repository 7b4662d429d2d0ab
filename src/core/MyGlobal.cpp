/*
 * Implements the shared module's procedures: resetting the context variables, building a DELETE,
 * the path and date helpers, and the category-code lookup. The lookup has one form on the caller's
 * connection and one that opens its own connection on DatabasePath. Besides returning the code,
 * the lookup writes CurrentCategory, so a window that reads it after the call sees the matched
 * name.
 */
#include "core/MyGlobal.h"

#include "core/TextRules.h"
#include "db/Database.h"
#include "values/Blanks.h"
#include "values/DateText.h"

#include <QDate>

namespace MyGlobal {

void reset()
{
    ProgramFolder.clear();
    DatabasePath.clear();
    EditMode = 0;
    QueryCondition.clear();
    QueryConfirmed = false;
    CurrentItemId.clear();
    CurrentItemName.clear();
    CurrentCategory.clear();
    CurrentReviewGroup.clear();
    CurrentItemYear.clear();
    SelectedCategoryName.clear();
    SelectedCategoryCode.clear();
    PickerLimit = 0;
    PickerResult.clear();
    UserUnitCode.clear();
    UserUnitName.clear();
    MsgInputTooLong.clear();
}

int DeleteAllRecords(db::Database& db, const QString& table, const QString& where, const QVariantList& params)
{
    QString sql = QStringLiteral("DELETE FROM ") + db::quoteName(table);
    // A blank or whitespace-only condition deletes every row; a condition is appended as given, so
    // its "?" placeholders must line up with params.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return db.execute(sql, params);
}

QString AddBackslash(const QString& path)
{
    // Either separator counts as trailing, so "C:\\data\\" comes back unchanged.
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

std::optional<QString> FreeDate(const QString& text)
{
    return values::readFreeDate(text).storedText();
}

QString NormalizeDate(const QString& text)
{
    return FreeDate(text).value_or(values::storedDateText(QDate::currentDate()));
}

QString GetKindCode(db::Database& db, const QString& kindText, QString* failure)
{
    QString result;
    try {
        db::Statement q(db, QStringLiteral("SELECT \"成果类别\", \"类别编号\" FROM \"成果类别\" ORDER BY rowid"));
        while (q.next()) {
            // A Null in either column, met before any match, stops the scan with "" and error 94
            // in *failure.
            if (q.isNull(0) || q.isNull(1)) {
                if (failure)
                    *failure = QStringLiteral("94: 无效使用 Null");
                return result;
            }
            const QString name = q.text(0).trimmed();
            // The match is containment, first in rowid order, so an earlier name contained in a
            // later one shadows it; an empty trimmed name matches any non-empty kindText.
            if (!kindText.isEmpty() && kindText.contains(name)) {
                result = q.text(1);
                if (name != CurrentCategory)
                    CurrentCategory = name;
                break;
            }
        }
    } catch (const db::DbError& e) {
        if (failure)
            *failure = QStringLiteral("%1: %2").arg(e.code()).arg(e.message());
    }
    return result;
}

QString GetKindCode(const QString& kindText, QString* failure)
{
    try {
        // Opening the connection can throw, caught below; query errors are caught inside the other
        // overload.
        db::Database db(DatabasePath);
        return GetKindCode(db, kindText, failure);
    } catch (const db::DbError& e) {
        if (failure)
            *failure = QStringLiteral("%1: %2").arg(e.code()).arg(e.message());
    }
    return {};
}

} // namespace MyGlobal
