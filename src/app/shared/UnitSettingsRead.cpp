#include "app/shared/UnitSettingsRead.h"

#include <QSettings>

namespace UnitSettings {

namespace {

// The same store as UnitSettings.cpp: application "VELK", section "UnitInfo".
QString read(const QString& key, const QString& fallback)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VELK"), QStringLiteral("VELK"));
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

} // namespace UnitSettings
