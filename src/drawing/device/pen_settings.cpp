/*
 * Reads and writes the pen properties in the settings store: stroke width and the line, fill and
 * border colours as packed dwords, and the text font as a string. Reading starts from the
 * PenSettings defaults and replaces each one only when its stored value reads and lies in range;
 * an out-of-range width or font size is logged and ignored. Writing packs colours back into dwords
 * and cuts the width to an integer.
 */
#include "drawing/device/pen_settings.h"

#include "settings/setting_formats.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"
#include "base/log.h"

namespace Zivi {

namespace {

Platform::ColorF ToColor(const SettingColor &color) { return {color.red, color.green, color.blue, color.alpha}; }

void ReadColor(QStringView name, Platform::ColorF *color)
{
    std::uint32_t value = 0;
    // A failed read leaves *color as it was, which keeps the default.
    if (ReadSettingDword(name, &value) == kSettingsOk) *color = ToColor(UnpackSettingColor(value));
}

void WriteColor(QStringView name, const Platform::ColorF &color)
{
    WriteSettingDword(name, PackSettingColor({color.r, color.g, color.b, color.a}));
}

// Values a hand-edited or damaged settings file may hold that no control of the program can
// set; beyond these the default stays.
constexpr std::uint32_t kLargestStrokeWidth = 1000;
constexpr int kLargestFontSize = 1000;

} // namespace

PenSettings ReadPenSettings()
{
    PenSettings pen;
    std::uint32_t width = 0;
    if (ReadSettingDword(SettingNames::kStrokeWidth, &width) == kSettingsOk) {
        // Example: a stored 0 or 5000 is logged and the width stays 15.
        if (width >= 1 && width <= kLargestStrokeWidth)
            pen.strokeWidth = static_cast<float>(width);
        else
            WriteLog("%s:%d:StrokeWidth %u ignored", "DrawDevice", __LINE__, width);
    }
    ReadColor(SettingNames::kFillColor, &pen.fillColor);
    ReadColor(SettingNames::kLineColor, &pen.lineColor);
    ReadColor(SettingNames::kHorverBorderColor, &pen.borderColor);
    QString font;
    if (ReadSettingString(SettingNames::kTextFont, &font) == kSettingsOk) {
        const TextFontSetting parsed = ParseTextFont(font);
        // The family is taken only together with a valid size, so the two never come from
        // different sources.
        if (parsed.size >= 1 && parsed.size <= kLargestFontSize) {
            pen.fontFamily = parsed.face;
            pen.fontSize = static_cast<float>(parsed.size);
        } else {
            WriteLog("%s:%d:TextFont size %d ignored", "DrawDevice", __LINE__, static_cast<int>(parsed.size));
        }
    }
    return pen;
}

void WriteStrokeWidthSetting(float width)
{
    // Through a signed 64-bit value to the dword: 15.7 becomes 15.
    WriteSettingDword(SettingNames::kStrokeWidth, static_cast<std::uint32_t>(static_cast<std::int64_t>(width)));
}

void WriteLineColorSetting(const Platform::ColorF &color) { WriteColor(SettingNames::kLineColor, color); }
void WriteFillColorSetting(const Platform::ColorF &color) { WriteColor(SettingNames::kFillColor, color); }
void WriteBorderColorSetting(const Platform::ColorF &color) { WriteColor(SettingNames::kHorverBorderColor, color); }

} // namespace Zivi
