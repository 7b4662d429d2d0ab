#include "db/ValueFunctions.h"

#include "values/NumberText.h"

#include <QString>
#include <sqlite3.h>

namespace db {

namespace {

void numberFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(context, argv[0]);
        return;
    case SQLITE_TEXT: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const QString text = QString::fromUtf8(bytes, sqlite3_value_bytes(argv[0]));
        if (const auto number = values::numberInText(text)) {
            sqlite3_result_double(context, *number);
            return;
        }
        break;
    }
    default:
        break;
    }
    sqlite3_result_null(context);
}

} // namespace

void registerValueFunctions(sqlite3* handle)
{
    sqlite3_create_function(handle, NumberFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                            numberFunction, nullptr, nullptr);
}

} // namespace db
