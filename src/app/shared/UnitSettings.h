#pragma once

#include <QString>

// The user's own unit in the per-user settings store: application "VELK", section "UnitInfo",
// keys "UnitCode" and "UnitName".
namespace UnitSettings {

inline const QString UnknownUnit = QStringLiteral("未知单位");

QString unitName(); // "未知单位" when none is stored
QString unitCode(); // "" when none is stored
void store(const QString& code, const QString& name);

} // namespace UnitSettings
