/*
 * Lets C++ callables serve as SQLite scalar functions. defineFunction stores a heap copy of the
 * ScalarFunction as the definition's user data; on each call the engine enters call(), which wraps
 * the raw arguments in SqlArgs and the context in SqlResult and turns exceptions into SQL errors
 * so that none crosses into the engine. destroy() frees the copy when the engine drops the
 * definition.
 */
#include "db/SqlFunction.h"

#include "db/Database.h"

#include <exception>
#include <sqlite3.h>

namespace db {

bool SqlValue::isNull() const
{
    return sqlite3_value_type(m_value) == SQLITE_NULL;
}

bool SqlValue::isReal() const
{
    return sqlite3_value_type(m_value) == SQLITE_FLOAT;
}

bool SqlValue::isBlob() const
{
    return sqlite3_value_type(m_value) == SQLITE_BLOB;
}

bool SqlValue::hasBytes() const
{
    const int type = sqlite3_value_type(m_value);
    return type == SQLITE_TEXT || type == SQLITE_BLOB;
}

qint64 SqlValue::integer() const
{
    return sqlite3_value_int64(m_value);
}

double SqlValue::real() const
{
    return sqlite3_value_double(m_value);
}

QByteArrayView SqlValue::utf8() const
{
    // The text is fetched before its length: fetching text may convert the value, and only a byte
    // count read afterwards matches it. A Null gives a null pointer and so an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(m_value));
    return QByteArrayView(text, text ? sqlite3_value_bytes(m_value) : 0);
}

void SqlResult::setNull()
{
    sqlite3_result_null(m_context);
}

void SqlResult::setInteger(qint64 value)
{
    sqlite3_result_int64(m_context, value);
}

void SqlResult::setReal(double value)
{
    sqlite3_result_double(m_context, value);
}

// An empty text is given a place of its own: a text without one is Null to the engine.
void SqlResult::setText(QByteArrayView utf8)
{
    sqlite3_result_text(m_context, utf8.data() ? utf8.data() : "", int(utf8.size()), SQLITE_TRANSIENT);
}

void SqlResult::setLastingText(QByteArrayView utf8)
{
    // SQLITE_STATIC makes the engine keep the caller's pointer instead of a copy, so the bytes
    // must outlive the statement's use of the result.
    sqlite3_result_text(m_context, utf8.data() ? utf8.data() : "", int(utf8.size()), SQLITE_STATIC);
}

void SqlResult::setValue(const SqlValue& value)
{
    sqlite3_result_value(m_context, value.m_value);
}

namespace {

void call(sqlite3_context* context, int count, sqlite3_value** values)
{
    // The user data is the ScalarFunction copy that defineFunction registered with this
    // definition.
    const auto* function = static_cast<const ScalarFunction*>(sqlite3_user_data(context));
    SqlResult result(context);
    try {
        (*function)(SqlArgs(values, count), result);
    } catch (const DbError& e) {
        const QByteArray message = e.message().toUtf8();
        sqlite3_result_error(context, message.constData(), int(message.size()));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
        // A length of -1 makes SQLite read what() up to its terminating zero.
        sqlite3_result_error(context, e.what(), -1);
    }
}

void destroy(void* function)
{
    delete static_cast<ScalarFunction*>(function);
}

} // namespace

void defineFunction(Database& db, const char* name, int arguments, ScalarFunction function, int traits)
{
    // The engine takes the function over even when the definition fails: it is destroyed either way.
    auto* held = new ScalarFunction(std::move(function));
    const int flags = SQLITE_UTF8 | ((traits & Deterministic) ? SQLITE_DETERMINISTIC : 0) |
                      ((traits & Innocuous) ? SQLITE_INNOCUOUS : 0);
    const int rc =
        sqlite3_create_function_v2(db.handle(), name, arguments, flags, held, call, nullptr, nullptr, destroy);
    if (rc != SQLITE_OK)
        db.fail(rc);
}

void removeFunction(Database& db, const char* name, int arguments) noexcept
{
    // Null callbacks delete the definition, and the engine then calls the destroy() given when it
    // was made. The return code is dropped so that nothing can throw.
    sqlite3_create_function_v2(db.handle(), name, arguments, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace db
