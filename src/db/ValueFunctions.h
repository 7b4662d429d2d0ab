#pragma once

namespace db {

class Database;

// The program's readings of a number and of a date in text as SQL functions on every connection (Database registers
// them), so that a statement reads a stored text by the rule the program reads it by. They are deterministic and
// touch nothing but their argument.
//   velk_number(x)  the number a text holds (values::numberInText: blanks of any kind around it, digits of any
//                   width, an optional exponent); a number as it is; Null for anything else
inline constexpr const char* NumberFunction = "velk_number";
//   velk_date(x)    the moment a stored value gives by the one date reading (values::readMoment: every written
//                   form of a date, "2022年1月1日", "2022/1/1", "20220101", digits of either width, a time of day
//                   after it), in its one text (values::storedMomentText: "yyyy-MM-dd" for a day, with
//                   " HH:mm:ss" for a time of day), so that two moments compare as their texts; Null for anything
//                   else
inline constexpr const char* DateFunction = "velk_date";

// Defines them on db; throws DbError.
void defineValueFunctions(Database& db);

} // namespace db
