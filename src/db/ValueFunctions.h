#pragma once

namespace db {

class Database;

// The program's reading of a number in text as an SQL function on every connection (Database registers it), so
// that a statement reads a stored text by the rule the program reads it by:
//   velk_number(x)  the number a text holds (values::numberInText: blanks of any kind around it, digits of any
//                   width, an optional exponent); a number as it is; Null for anything else
// It is deterministic and touches nothing but its argument.
inline constexpr const char* NumberFunction = "velk_number";

// Defines them on db; throws DbError.
void defineValueFunctions(Database& db);

} // namespace db
