#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db {
class Database;
}

// A query condition turned into SQLite: an expression over the fields of 申报书 with a "?" for every value.
struct CompiledCondition
{
    QString sql;         // empty for an empty condition; join it with other terms through whereClause()
    QVariantList params; // the values of the "?" in sql, in order

    bool isEmpty() const { return sql.isEmpty(); }
};

// Compiles the condition texts that the query windows hand on in QueryCondition (the Jet form the users know:
// 年度='2005' AND InStr(1,成果类别,'服务')>0, left$(类别编号,1)='3', 起始时间>=#2001-5-1#, 主要完成人 Like '张*',
// 年度 In ('2024','2025'), 起始时间 Between #2022-01-01# And #2023-12-31#, Year(起始时间)=2022) into SQLite. The
// text is never pasted into SQL: it is parsed with a whitelist grammar and every literal becomes a bound
// parameter, so that a condition the user edited by hand can select rows of 申报书 and do nothing else.
//
// Grammar (keywords and function names in any case; blanks, tabs and line breaks separate tokens):
//   condition  := [ or ]
//   or         := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | comparison
//   comparison := operand [ op operand | [NOT] LIKE 'pattern' | IS [NOT] NULL
//                         | [NOT] IN ( operand { , operand } ) | [NOT] BETWEEN operand AND operand ]
//                 op: = <> < <= > >=
//   operand    := ( or ) | field | [field] | 申报书.field | 'text' | "text" | number | -number | #date#
//               | TRUE | FALSE | function ( [ or { , or } ] )
//   function   := InStr([start,] text, part)  Left(text, n)  Right(text, n)  Mid(text, start [, n])  Len(text)
//                 Trim  LTrim  RTrim  LCase  UCase (text)     Abs  Int  Fix  Sgn (number)
//                 Year  Month  Day  Weekday  DateValue (date)  Date()  Now()  IsNull(value)
//                 (the text functions also as Left$, Mid$, ...)
// The functions mean what they mean in the users' language: positions count from 1, Int rounds down and Fix
// toward zero, Weekday counts from Sunday as 1, Date() and Now() are the moment of compiling. Text comparisons,
// InStr, In, Between and Like ignore the case of ASCII letters, as the Jet engine does. Like takes the Jet
// wildcards * ? # [list] [!list]. Two dates are compared as the moments they are, whatever form the stored text
// has ("2001-05-01", "2001-5-1", "2001/5/1", "2001-05-01 00:00:00", "2001年5月1日", as the program's one date
// reading reads them): a date written alone is its midnight, a date with a time of day that moment, stored, quoted
// or between #…# alike. So #2001-5-1# equals all five, 起始时间='2022-1-1 9:05' and #2022-1-1 9:05# find the
// project stored "2022-01-01 09:05:00" and not those stored on that day alone. Year, Month, Day, Weekday and
// DateValue (the day, without the time) read the same forms. A quoted text that is a date, compared with a date,
// is that date or moment (起始时间='2022-01-01', '2022年1月1日 10:30'). A number
// compared with a text, a text field or a text function (年度=2024, Left(项目编号,4)=2024, Year(起始时间)='2022'),
// in any position, is compared with the number the trimmed text holds; a text that holds no number equals no
// number and is neither above nor below one. Beside an amount field (投资额1..3) a quoted text is the amount it gives
// as every door stores it (values::readAmount, in 万元: '12.5万元', '5000元', '1,234', '123元' as 0.01); a text that
// gives none, or one beyond the range, refuses the condition by name.
//
// Anything else is refused with a reason for the user: another table, a subquery, a second statement, a comment,
// an unknown field or function, a malformed literal.
class QueryConditionCompiler
{
public:
    enum class FieldKind { Text, Number, Date };
    struct Field
    {
        QString name;
        FieldKind kind = FieldKind::Text;
    };

    // The fields of 申报书 as the database declares them. Throws db::DbError when they cannot be read. compile()
    // also has the statement prepared on db, which must outlive the compiler.
    explicit QueryConditionCompiler(db::Database& db);
    explicit QueryConditionCompiler(QList<Field> fields);

    // The compiled condition, or nothing when the text is refused; *error then holds the reason. With a
    // database, a condition that the database's parser would reject for its nesting is refused here too.
    std::optional<CompiledCondition> compile(const QString& condition, QString* error = nullptr) const;

    // "WHERE (condition) AND extra" pieces: the condition joined with further SQL terms by AND, each term kept
    // in its own parentheses so that an OR inside the condition cannot reach them. Empty when there is nothing.
    static QString whereClause(const CompiledCondition& condition, const QStringList& moreTerms = {});

    // Builders of condition texts: a text literal in single quotes with each inner quote doubled; a number in
    // plain decimal form; the date of a #date# literal (yyyy-M-d, yyyy/M/d, yyyy.M.d or M/d/yyyy, optionally with
    // H:m or H:m:s, each part of one or two digits), or nothing when the text is no such date.
    static QString textLiteral(const QString& value);
    static QString numberLiteral(double value);
    static std::optional<QDateTime> parseDate(const QString& text, bool* hasTime = nullptr);
    // Whether a condition reads text as a date in a #date# literal: parseDate's forms, or any other written form of
    // a date the program reads ("2001年5月3日", full-width digits).
    static bool readsAsDate(const QString& text);
    // The condition line a builder makes of a date field, a comparison and a date it was given (readsAsDate). A day
    // compares the day on which the stored value falls, the day the editor shows: "=" finds every moment of that
    // day, "<" the moments before its start and ">" those after its end (DateValue(起始时间)=#2001-05-03#). A date
    // written with its time of day compares that moment (起始时间=#2001-05-03 10:30#), as a typed condition does.
    static QString dateComparison(const QString& field, const QString& op, const QString& date);

    const QList<Field>& fields() const { return m_fields; }

private:
    QList<Field> m_fields;
    db::Database* m_db = nullptr;
};
