#pragma once

#include <QString>
#include <QStringList>

// The entries of the unit-setting window's list: "编号.名称" for each row of 单位代码 ordered by 编号
// (a Null part reads as empty text).
namespace UnitListStore {

// Appends the entries to *entries as they are read, so that on a failure the caller keeps what was read
// before it. Throws db::DbError.
void readEntries(const QString& databasePath, QStringList* entries);

} // namespace UnitListStore
