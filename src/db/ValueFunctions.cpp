#include "db/ValueFunctions.h"

#include "db/SqlFunction.h"
#include "values/NumberText.h"

#include <QString>

namespace db {

void defineValueFunctions(Database& db)
{
    defineFunction(
        db, NumberFunction, 1,
        [](const SqlArgs& args, SqlResult& result) {
            const SqlValue value = args[0];
            if (value.isNull() || value.isBlob())
                return;
            if (!value.hasBytes()) { // an integer or a real
                result.setValue(value);
                return;
            }
            if (const auto number = values::numberInText(QString::fromUtf8(value.utf8())))
                result.setReal(*number);
        },
        Deterministic | Innocuous);
}

} // namespace db
