#pragma once

#include <QString>

// The stored unit with a default of the reader's own for a missing key. The unit-setting window reads the
// code with different defaults when it loads ("00") and when it tests whether it may close ("01").
namespace UnitSettings {

QString unitCodeOr(const QString& fallback);
QString unitNameOr(const QString& fallback);

} // namespace UnitSettings
