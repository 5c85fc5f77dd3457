// The text tool's font: the font dialog, the record handed to every page and the setting.
#include <cmath>

#include "platform/dialogs/font_dialog.h"
#include "settings/setting_formats.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"
#include "ui/preview/window_preview.h"

namespace Zivi {

HRESULT WindowPreview::ChooseTextFont()
{
    Platform::FontChoice initial;
    initial.face = fontFace_;
    initial.pointSize = fontSize_;
    initial.weight = font_.weight;
    initial.style = font_.style;
    initial.underline = font_.underline != 0;
    initial.strikethrough = font_.strikethrough != 0;

    Platform::FontChoice chosen;
    if (!Platform::RunFontDialog(MainHandle(), initial, &chosen) || chosen.face.isEmpty()) return S_FALSE;

    font_.SetFamily(chosen.family.isEmpty() ? chosen.face : chosen.family);
    fontFace_ = chosen.face;
    font_.underline = chosen.underline ? 1 : 0;
    font_.strikethrough = chosen.strikethrough ? 1 : 0;
    font_.weight = chosen.weight;
    font_.stretch = chosen.stretch;
    font_.style = chosen.style;
    font_.size = std::floor(chosen.pointSize);
    fontSize_ = font_.size;
    // The dialog offers no colour: the text colour stays, made opaque.
    font_.textColor = static_cast<std::int32_t>(0xFF000000u | (static_cast<std::uint32_t>(font_.textColor) & 0x00FFFFFFu));

    ForEachDevice([&](DrawDevice &device) { device.SetTextFont(font_); });
    WriteSettingString(SettingNames::kTextFont, FormatTextFont(fontFace_, static_cast<int>(font_.size)));
    return S_OK;
}

} // namespace Zivi
