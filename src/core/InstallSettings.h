#pragma once

#include <QString>
#include <optional>

// Settings of one installation, kept in <program folder>/config/install.ini (not in the per-user store):
// the initial administrator password, used only while 口令表 holds no row. The file is written once, when
// the program folder is laid out, and is readable by its owner only.
namespace InstallSettings {

inline const QString FileName = QStringLiteral("install.ini");
inline const QString InitialAdminPasswordKey = QStringLiteral("InitialAdminPassword");

// <program folder>/config/install.ini (folder matched without regard to case).
QString filePath(const QString& programFolder);

// The initial administrator password, or nothing when the file or the setting is missing or empty.
std::optional<QString> initialAdminPassword(const QString& programFolder);

// A random password of letters and digits from the system's secure generator.
QString randomPassword(int length = 8);

enum class WriteResult { Written, AlreadyThere, Failed };

// Creates the settings file with a fresh random 8-character initial password. The file is created
// exclusively with owner-read permission, so an existing file (and the password in it) is never replaced.
// On Failed, *error (when given) holds the reason and no partial file is left.
WriteResult writeInitialAdminPassword(const QString& programFolder, QString* error = nullptr);

} // namespace InstallSettings
