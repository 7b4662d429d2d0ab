#include "core/MyGlobal.h"

#include "core/TextRules.h"
#include "db/Database.h"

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
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return db.execute(sql, params);
}

QString AddBackslash(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

namespace {

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Leading whole number of a text (blanks skipped), as the month and day rules read it.
qint64 leadingNumber(const QString& s)
{
    return qint64(textNumber(s));
}

} // namespace

namespace {

// The date a free date text denotes, or why it denotes none: an overflowing month (the procedure's own failure)
// or a text that gives no valid calendar date.
enum class DateFailure { None, Overflow, Invalid };

DateFailure parseFreeDate(const QString& input, QString& result)
{
    QString text = input;

    // 1. A "自" or "从" prefix: the date starts after it.
    if (!text.isEmpty() && (text.contains(QStringLiteral("自")) || text.contains(QStringLiteral("从")))) {
        const qsizetype p = (text.indexOf(QStringLiteral("自")) + 1) + (text.indexOf(QStringLiteral("从")) + 1);
        text = text.mid(p).trimmed();
    }

    // 2. Year.
    QString year;
    if (text.size() < 4) {
        year.clear();
    } else if (text.indexOf(QLatin1Char('.')) + 1 == 6) {
        year = text.mid(1, 4);
    } else if (const qsizetype p = text.indexOf(QStringLiteral("年")); p >= 0) {
        year = text.left(p).trimmed();
        text = text.mid(p + 1).trimmed();
    } else {
        year = text.left(4);
    }

    // 3. Month.
    QString month;
    const qsizetype s = (text.indexOf(QLatin1Char('-')) + 1) + (text.indexOf(QLatin1Char('.')) + 1)
                        + (text.indexOf(QStringLiteral("．")) + 1);
    if (s > 0) {
        month = text.mid(s, 2);
        if (month.isEmpty())
            month = QStringLiteral("01");
    } else {
        QString monthText = QStringLiteral("1");
        if (const qsizetype p = text.indexOf(QStringLiteral("月")); p >= 0) {
            monthText = text.left(p).trimmed();
            text = text.mid(p + 1).trimmed();
        }
        qint64 value = leadingNumber(monthText);
        if (value > 32767)
            return DateFailure::Overflow;
        if (value < 1 || value > 12)
            value = 1;
        month = QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    }

    // 4. Day.
    QString day = QStringLiteral("01");
    if (const qsizetype p = text.indexOf(QStringLiteral("日")); p >= 0) {
        day = text.left(p).trimmed();
        const qint64 value = leadingNumber(day);
        if (value < 1 || value > 31)
            day = QStringLiteral("01");
    }

    // 5./6. Assemble and test as a calendar date.
    result = year + QLatin1Char('-') + month + QLatin1Char('-') + day;
    const bool valid = allDigits(year) && year.size() <= 4 && allDigits(month) && allDigits(day)
                       && QDate(year.toInt(), month.toInt(), day.toInt()).isValid();
    return valid ? DateFailure::None : DateFailure::Invalid;
}

} // namespace

QString NormalizeDate(const QString& input)
{
    QString result;
    switch (parseFreeDate(input, result)) {
    case DateFailure::None:
        return result;
    case DateFailure::Overflow:
        return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    case DateFailure::Invalid:
        break;
    }
    return QDate::currentDate().toString(QStringLiteral("yyyy-M-d")); // the short date format
}

std::optional<QString> FreeDate(const QString& text)
{
    QString result;
    if (parseFreeDate(text, result) != DateFailure::None)
        return std::nullopt;
    return result;
}

QString GetKindCode(db::Database& db, const QString& kindText, QString* failure)
{
    QString result;
    try {
        db::Statement q(db, QStringLiteral("SELECT \"成果类别\", \"类别编号\" FROM \"成果类别\" ORDER BY rowid"));
        while (q.next()) {
            if (q.isNull(0) || q.isNull(1)) {
                if (failure)
                    *failure = QStringLiteral("94: 无效使用 Null");
                return result;
            }
            const QString name = q.text(0).trimmed();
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
        db::Database db(DatabasePath);
        return GetKindCode(db, kindText, failure);
    } catch (const db::DbError& e) {
        if (failure)
            *failure = QStringLiteral("%1: %2").arg(e.code()).arg(e.message());
    }
    return {};
}

} // namespace MyGlobal
