#include "db/ValueFunctions.h"

#include "db/SqlFunction.h"
#include "values/DateText.h"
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
    defineFunction(
        db, DateFunction, 1,
        [](const SqlArgs& args, SqlResult& result) {
            const SqlValue value = args[0];
            if (value.isNull() || value.isBlob())
                return;
            // A number (20220101 stored in a date field) is read as its text.
            const QByteArrayView text = value.utf8();
            // The stored form, nearly every date and moment, is its own text: no conversion, no copy of ours.
            if (values::isStoredMomentText(text)) {
                result.setValue(value);
                return;
            }
            if (const auto moment = values::readMoment(QString::fromUtf8(text)))
                result.setText(values::storedMomentText(*moment).toUtf8());
        },
        Deterministic | Innocuous);
}

} // namespace db
