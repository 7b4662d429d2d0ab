/*
 * Reads and writes the user's unit in an INI-format, per-user QSettings store, opening a fresh
 * QSettings object on each call through the VELK_SETTINGS macro.
 */
#include "app/shared/UnitSettings.h"

#include <QSettings>

namespace UnitSettings {

#define VELK_SETTINGS(s) QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VELK"), QStringLiteral("VELK"))

QString unitName()
{
    VELK_SETTINGS(s);
    return s.value(QStringLiteral("UnitInfo/UnitName"), UnknownUnit).toString();
}

QString unitCode()
{
    VELK_SETTINGS(s);
    return s.value(QStringLiteral("UnitInfo/UnitCode"), QString()).toString();
}

void store(const QString& code, const QString& name)
{
    VELK_SETTINGS(s);
    s.setValue(QStringLiteral("UnitInfo/UnitCode"), code);
    s.setValue(QStringLiteral("UnitInfo/UnitName"), name);
    // Flushes both keys to the file before returning.
    s.sync();
}

} // namespace UnitSettings
