#pragma once

#include <QString>

// The user's own unit in the per-user settings store: application "VELK", section "UnitInfo",
// keys "UnitCode" and "UnitName".
namespace UnitSettings {

inline const QString UnknownUnit = QStringLiteral("未知单位");

// The stored values, or fallback for a missing key. The unit-setting window reads the code with defaults of
// its own ("00" when it loads, "01" when it tests whether it may close).
QString unitCodeOr(const QString& fallback);
QString unitNameOr(const QString& fallback);

inline QString unitName()
{
    return unitNameOr(UnknownUnit);
}
inline QString unitCode()
{
    return unitCodeOr(QString());
}
void store(const QString& code, const QString& name);

} // namespace UnitSettings
