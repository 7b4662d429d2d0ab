#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

struct sqlite3_value;
struct sqlite3_context;

namespace db {

class Database;

// One argument of an SQL function as the engine hands it over, read without a copy; valid while the function runs.
class SqlValue
{
public:
    explicit SqlValue(sqlite3_value* value) : m_value(value) {}

    bool isNull() const;
    bool isReal() const;
    bool isBlob() const;
    // Text or blob: a value that has bytes.
    bool hasBytes() const;
    qint64 integer() const;
    double real() const;
    // The value as the engine's UTF-8 text (a blob's bytes as they are; Null as empty), valid while the function
    // runs.
    QByteArrayView utf8() const;

private:
    friend class SqlResult;
    sqlite3_value* m_value;
};

// The arguments of one call.
class SqlArgs
{
public:
    SqlArgs(sqlite3_value** values, int count) : m_values(values), m_count(count) {}
    int size() const { return m_count; }
    SqlValue operator[](int i) const { return SqlValue(m_values[i]); }

private:
    sqlite3_value** m_values;
    int m_count;
};

// What one call gives back. Left unset, the call's value is Null.
class SqlResult
{
public:
    explicit SqlResult(sqlite3_context* context) : m_context(context) {}

    void setNull();
    void setInteger(qint64 value);
    void setReal(double value);
    // Text copied by the engine.
    void setText(QByteArrayView utf8);
    // Text that the caller keeps unchanged until the statement is over: not copied.
    void setLastingText(QByteArrayView utf8);
    // An argument handed back as it is (its type and bytes).
    void setValue(const SqlValue& value);

private:
    sqlite3_context* m_context;
};

// A scalar SQL function. A db::DbError (or any other exception) thrown by it fails the statement that called it,
// with its message.
using ScalarFunction = std::function<void(const SqlArgs& args, SqlResult& result)>;

// What the engine may assume of a function, or'ed together.
enum FunctionTraits : int {
    NoTraits = 0,
    Deterministic = 1, // the same arguments always give the same value: the engine may call it once for a constant
    Innocuous = 2, // it reads nothing but its arguments and changes nothing: allowed where the schema is not trusted
};

// Defines name(...) with `arguments` arguments on this connection, in place of a function of the same name and
// count. The function is kept until it is removed or replaced, or the connection closes. Throws DbError.
void defineFunction(Database& db, const char* name, int arguments, ScalarFunction function, int traits = NoTraits);
// Removes a function defined by defineFunction; never throws.
void removeFunction(Database& db, const char* name, int arguments) noexcept;

} // namespace db
