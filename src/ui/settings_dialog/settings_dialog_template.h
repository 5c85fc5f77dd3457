// Dialog template 107, "Settings": a window of its own with the camera's group (device,
// format, frame rate, quality, flicker), the microphone's group (device, format), the save
// location (folder edit and "Choose"), the language and the two closing buttons.
#pragma once

#include "platform/window/messages.h"

namespace Zivi {

inline constexpr WORD kSettingsTemplate = 107;

inline constexpr int kStartPreviewButton = 1;
inline constexpr int kCloseButton = 2;
inline constexpr int kFormatList = 1003;
inline constexpr int kVideoDeviceList = 1004;
inline constexpr int kFrameRateList = 1005;
inline constexpr int kQualityList = 1006;
inline constexpr int kFlickerList = 1007;
inline constexpr int kAudioDeviceList = 1008;
inline constexpr int kAudioFormatList = 1009;
inline constexpr int kChooseFolderButton = 1010;
inline constexpr int kRecordFolderEdit = 1011;
inline constexpr int kVideoDeviceLabel = 1036;
inline constexpr int kFormatLabel = 1037;
inline constexpr int kFrameRateLabel = 1038;
inline constexpr int kQualityLabel = 1039;
inline constexpr int kFlickerLabel = 1040;
inline constexpr int kAudioDeviceLabel = 1041;
inline constexpr int kAudioFormatLabel = 1042;
inline constexpr int kVideoGroup = 1043;
inline constexpr int kAudioGroup = 1044;
inline constexpr int kSaveLocationGroup = 1045;
inline constexpr int kLanguageList = 1056;
inline constexpr int kSystemGroup = 1057;
inline constexpr int kLanguageLabel = 1058;
inline constexpr int kRestartNoteLabel = 1059;

// Registers the template (once); safe to call before every creation.
void RegisterSettingsTemplate();

} // namespace Zivi
