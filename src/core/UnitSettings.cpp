/*
 * Reads and writes the user's unit code and name as the keys UnitCode and UnitName of section
 * UnitInfo, in a per-user INI settings file for application VELK.
 */
#include "core/UnitSettings.h"

#include <QSettings>

namespace UnitSettings {

namespace {

constexpr auto Application = "VELK";

QString read(const QString& key, const QString& fallback)
{
    // Each call opens its own QSettings. A missing key yields fallback, returned as text.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QLatin1String(Application), QLatin1String(Application));
    return s.value(QStringLiteral("UnitInfo/") + key, fallback).toString();
}

} // namespace

QString unitCodeOr(const QString& fallback)
{
    return read(QStringLiteral("UnitCode"), fallback);
}

QString unitNameOr(const QString& fallback)
{
    return read(QStringLiteral("UnitName"), fallback);
}

void store(const QString& code, const QString& name)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QLatin1String(Application), QLatin1String(Application));
    s.setValue(QStringLiteral("UnitInfo/UnitCode"), code);
    s.setValue(QStringLiteral("UnitInfo/UnitName"), name);
    // sync() writes both keys out before store() returns, rather than when s is destroyed.
    s.sync();
}

} // namespace UnitSettings
