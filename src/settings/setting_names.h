// The names of the settings values, with their types and the defaults their readers use
// when a value is absent (see settings_store.h for reading and writing).
#pragma once

namespace Zivi::SettingNames {

inline constexpr char16_t kLanguageId[] = u"LanguageID"; // DWORD; system language
inline constexpr char16_t kVideoQuality[] = u"VideoQuality"; // DWORD; 0
inline constexpr char16_t kVideoFlicker[] = u"VideoFlicker"; // DWORD; 0 (Disable, 50Hz, 60Hz)
inline constexpr char16_t kPreviewDeviceName[] = u"PreviewDeviceName"; // string; video device 0
inline constexpr char16_t kPreviewResolution[]
    = u"PreviewResolution"; // string; "1920 x 1080" format
inline constexpr char16_t kRecordPath[] = u"RecordPath"; // string; documents folder
inline constexpr char16_t kImportAndExportPath[]
    = u"ImportAndExportPath"; // string; documents folder
inline constexpr char16_t kTextFont[] = u"TextFont"; // string "face,size"; Calibri, 48
inline constexpr char16_t kStrokeWidth[] = u"StrokeWidth"; // DWORD; 15
inline constexpr char16_t kLineColor[] = u"LineColor"; // colour DWORD; opaque blue
inline constexpr char16_t kFillColor[] = u"FillColor"; // colour DWORD; RGB(255, 182, 193)
inline constexpr char16_t kHorverBorderColor[] = u"HorverBorderColor"; // colour DWORD; opaque black
inline constexpr char16_t kVolumeValue[] = u"VolumeValue"; // DWORD; 50
inline constexpr char16_t kSelectedButtonColor[]
    = u"SelectedButtonColor"; // colour DWORD; (164, 205, 255)
inline constexpr char16_t kPushInButtonColor[]
    = u"PushInButtonColor"; // colour DWORD; (48, 131, 251)

} // namespace Zivi::SettingNames
