/*
 * Measures texts against their field's declared size, read from the database on each call: one
 * function throws and two shorten, counting GBK bytes or characters; a size of zero or below means
 * no limit.
 */
#include "core/FieldFit.h"

#include "core/TextRules.h"
#include "db/Database.h"
#include "values/Gbk.h"

#include <sqlite3.h>

QString fieldTooSmallText()
{
    return QStringLiteral("字段太小而不能接受所要添加的数据的数量。试着插入或粘贴较少的数据。");
}

void checkFieldFits(db::Database& db, const QString& table, const QString& field, const QString& value)
{
    const int size = db.declaredSize(table, field);
    if (size > 0 && !values::fitsGbk(value, size))
        throw db::DbError(SQLITE_TOOBIG, fieldTooSmallText() + QStringLiteral(" [%1.%2]").arg(table, field));
}

QString cutToField(db::Database& db, const QString& table, const QString& field, const QString& value)
{
    const int size = db.declaredSize(table, field);
    return size > 0 ? values::gbkLeft(value, size) : value;
}

QString cutToFieldChars(db::Database& db, const QString& table, const QString& field, const QString& value)
{
    const int size = db.declaredSize(table, field);
    if (size <= 0)
        return value;
    // Characters as the box shows them: a pair of surrogates (an emoji) is one, and is never cut in two.
    qsizetype end = 0;
    // With size 2, "a😀b" steps end to 1, then over the pair to 3, and stops there: "a😀".
    for (int count = 0; end < value.size() && count < size; ++count)
        end += value.at(end).isHighSurrogate() && end + 1 < value.size() && value.at(end + 1).isLowSurrogate() ? 2 : 1;
    return value.left(end);
}
