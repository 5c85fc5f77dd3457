// The per-user settings: named DWORD and string values under the key
// "Software\" + the bundle name ("CFBundleName", see localisation.h), kept in one file of
// the typed per-user store (platform/store/value_store.h) under $XDG_CONFIG_HOME.
//
// There is no settings object: every call opens the store, does one thing and closes it,
// from any thread. Writes are atomic and safe between threads and between two running
// copies of the program. The bundle name is looked up on each call, so load the bundle
// information first.
//
// Results are the platform's error numbers of the settings key: 0 (kSettingsOk) on
// success, otherwise the error of the first failing step. Callers treat any non-zero
// result as a missing value and keep their defaults. Reading does not look at the type
// of the stored value, only at its size in bytes: a DWORD is 4 bytes, a string
// 2 x (length + 1) bytes (UTF-16 with its terminating zero).
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace Zivi {

using SettingsResult = long;

inline constexpr SettingsResult kSettingsOk = 0;
inline constexpr SettingsResult kSettingsNotFound = 2; // no such value (or no store yet)
inline constexpr SettingsResult kSettingsAccessDenied = 5; // store or folder not accessible
inline constexpr SettingsResult kSettingsWriteFault = 29; // the store could not be written
inline constexpr SettingsResult kSettingsReadFault = 30; // the store could not be read
inline constexpr SettingsResult kSettingsMoreData = 234; // the value is larger than the buffer

// Size of the buffer a string is read into: up to 511 characters and the zero.
inline constexpr int kSettingsStringBufferBytes = 1024;

// Reads a value into a 4-byte buffer. A value of more than 4 bytes fails with
// kSettingsMoreData; a shorter one fills the low bytes of a zeroed buffer. `value` is
// written only on success.
SettingsResult ReadSettingDword(QStringView name, std::uint32_t *value);

// Stores a 32-bit DWORD value.
SettingsResult WriteSettingDword(QStringView name, std::uint32_t value);

// Reads a value into a zeroed buffer of 1024 bytes; the text is the buffer up to its first
// zero. A value of more than 1024 bytes (a string of more than 511 characters) fails with
// kSettingsMoreData. `text` is replaced only on success.
SettingsResult ReadSettingString(QStringView name, QString *text);

// Stores a string value.
SettingsResult WriteSettingString(QStringView name, const QString &text);

// Makes sure a folder exists, creating missing levels from the top down. Paths use "/".
// True when the path names an existing folder or the folder could be created; false for
// a path without "/", a path longer than the platform's limit, or a failed creation.
bool EnsureFolder(QStringView path);

// A folder setting ("RecordPath", "ImportAndExportPath") with its default: reads the
// string; when it cannot be read or is empty, the folder becomes documentsFolder + "/" +
// the localised "1Xt-HY-uBw.title", the documents folder and that folder are made, and
// the folder is written back. Returns the result of the last store or folder step
// (kSettingsOk when the folder is in place); `folder` receives the folder either way.
SettingsResult LoadFolderSetting(QStringView name, const QString &documentsFolder, QString *folder);

} // namespace Zivi
