/*
 * Reads and writes per-user DWORD and string settings through the platform value store, and maps
 * store statuses to settings result numbers. Each call opens the key afresh through
 * OpenSettingsKey. Reads pass through ReadStoredBytes, which turns the typed value back into its
 * stored byte form. ReadSettingDword and ReadSettingString then judge the value only by that byte
 * count. The folder helpers create directory chains for LoadFolderSetting, which falls back to a
 * default folder and writes it back.
 */
#include "settings/settings_store.h"

#include "platform/filesystem/folder.h"
#include "platform/store/value_store.h"
#include "settings/text_table.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace Zivi {
namespace {

    Platform::ValueStore OpenSettingsKey()
    {
        return Platform::ValueStore(
            Platform::UserStoreFile(QStringLiteral("Software\\") + LookupText(u"CFBundleName")));
    }

    SettingsResult ResultOf(Platform::StoreStatus status, bool writing)
    {
        switch (status) {
        case Platform::StoreStatus::Ok:
            return kSettingsOk;
        case Platform::StoreStatus::NotFound:
            return kSettingsNotFound;
        case Platform::StoreStatus::AccessDenied:
            return kSettingsAccessDenied;
        case Platform::StoreStatus::IoError:
            // IoError, and any status not named above, becomes a write or read fault depending on
            // `writing`.
            break;
        }
        return writing ? kSettingsWriteFault : kSettingsReadFault;
    }

    // The bytes the value occupies in the key: a DWORD little-endian, a string as UTF-16
    // little-endian with its terminating zero.
    std::vector<unsigned char> StoredBytes(const Platform::StoreValue &value)
    {
        std::vector<unsigned char> bytes;
        if (value.type == Platform::StoreValueType::Dword) {
            // Little-endian: 0x11223344 gives the bytes 44 33 22 11.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<unsigned char>(value.dword >> shift));
            return bytes;
        }
        // Two bytes per UTF-16 unit, plus two for the terminating zero.
        bytes.reserve(2 * (value.text.size() + 1));
        for (const QChar unit : value.text) {
            bytes.push_back(static_cast<unsigned char>(unit.unicode() & 0xFF));
            bytes.push_back(static_cast<unsigned char>(unit.unicode() >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
        return bytes;
    }

    SettingsResult ReadStoredBytes(QStringView name, std::vector<unsigned char> *bytes)
    {
        Platform::StoreValue value;
        const Platform::StoreStatus status = OpenSettingsKey().Read(name, &value);
        // On failure `bytes` is left untouched.
        if (status != Platform::StoreStatus::Ok) return ResultOf(status, false);
        *bytes = StoredBytes(value);
        return kSettingsOk;
    }

    bool EnsureFolderWithin(QStringView path)
    {
        if (Platform::IsFolder(path)) return true;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // A path without "/" that is not already a folder cannot be created here.
        if (slash < 0) return false;
        // The parent's own result does not matter: the creation below decides.
        if (slash > 0) EnsureFolderWithin(path.first(slash));
        return Platform::CreateFolder(path);
    }

} // namespace

SettingsResult ReadSettingDword(QStringView name, std::uint32_t *value)
{
    std::vector<unsigned char> bytes;
    if (const SettingsResult result = ReadStoredBytes(name, &bytes); result != kSettingsOk)
        return result;
    // Only the size is checked. An empty string (2 bytes) reads as 0, and a one-character string
    // (4 bytes) reads as a DWORD, but "ab" (6 bytes) fails.
    if (bytes.size() > 4) return kSettingsMoreData;
    std::uint32_t buffer = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        buffer |= std::uint32_t(bytes[i]) << (8 * i);
    *value = buffer;
    return kSettingsOk;
}

SettingsResult WriteSettingDword(QStringView name, std::uint32_t value)
{
    return ResultOf(OpenSettingsKey().Write(name, Platform::StoreValue::FromDword(value)), true);
}

SettingsResult ReadSettingString(QStringView name, QString *text)
{
    std::vector<unsigned char> bytes;
    if (const SettingsResult result = ReadStoredBytes(name, &bytes); result != kSettingsOk)
        return result;
    // 1024 bytes holds 511 units plus the zero; a 512-character string needs 1026 bytes and fails.
    if (bytes.size() > kSettingsStringBufferBytes) return kSettingsMoreData;
    char16_t buffer[kSettingsStringBufferBytes / 2] = {};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        buffer[i / 2] = static_cast<char16_t>(buffer[i / 2] | (bytes[i] << (8 * (i % 2))));
    qsizetype length = 0;
    // The bound stops the scan at the buffer's end when no zero unit is present.
    while (length < kSettingsStringBufferBytes / 2 && buffer[length] != 0)
        ++length;
    *text = QString::fromUtf16(buffer, length);
    return kSettingsOk;
}

SettingsResult WriteSettingString(QStringView name, const QString &text)
{
    return ResultOf(OpenSettingsKey().Write(name, Platform::StoreValue::FromString(text)), true);
}

bool EnsureFolder(QStringView path)
{
    // The limit is compared against the path's local 8-bit encoding, so it counts bytes, not
    // characters.
    if (path.isEmpty() || QFile::encodeName(path.toString()).size() > Platform::PathLimit())
        return false;
    return EnsureFolderWithin(path);
}

SettingsResult LoadFolderSetting(QStringView name, const QString &documentsFolder, QString *folder)
{
    SettingsResult result = ReadSettingString(name, folder);
    // An empty stored string counts as absent and is replaced by the default.
    if (result == kSettingsOk && !folder->isEmpty()) return result;
    // The result is ignored, because EnsureFolder on the subfolder below also creates its parents
    // and decides.
    EnsureFolder(documentsFolder);
    *folder = documentsFolder + u'/' + LookupText(u"1Xt-HY-uBw.title");
    // `folder` keeps the default path even when it cannot be made.
    if (!EnsureFolder(*folder)) return kSettingsAccessDenied;
    return WriteSettingString(name, *folder);
}

} // namespace Zivi
