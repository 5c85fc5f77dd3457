#include "drawing/device/pen_settings.h"

#include "settings/setting_formats.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"

namespace Zivi {

namespace {

Platform::ColorF ToColor(const SettingColor &color) { return {color.red, color.green, color.blue, color.alpha}; }

void ReadColor(QStringView name, Platform::ColorF *color)
{
    std::uint32_t value = 0;
    if (ReadSettingDword(name, &value) == kSettingsOk) *color = ToColor(UnpackSettingColor(value));
}

void WriteColor(QStringView name, const Platform::ColorF &color)
{
    WriteSettingDword(name, PackSettingColor({color.r, color.g, color.b, color.a}));
}

} // namespace

PenSettings ReadPenSettings()
{
    PenSettings pen;
    std::uint32_t width = 0;
    if (ReadSettingDword(SettingNames::kStrokeWidth, &width) == kSettingsOk) pen.strokeWidth = static_cast<float>(width);
    ReadColor(SettingNames::kFillColor, &pen.fillColor);
    ReadColor(SettingNames::kLineColor, &pen.lineColor);
    ReadColor(SettingNames::kHorverBorderColor, &pen.borderColor);
    QString font;
    if (ReadSettingString(SettingNames::kTextFont, &font) == kSettingsOk) {
        const TextFontSetting parsed = ParseTextFont(font);
        pen.fontFamily = parsed.face;
        pen.fontSize = static_cast<float>(parsed.size);
    }
    return pen;
}

void WriteStrokeWidthSetting(float width)
{
    WriteSettingDword(SettingNames::kStrokeWidth, static_cast<std::uint32_t>(static_cast<std::int64_t>(width)));
}

void WriteLineColorSetting(const Platform::ColorF &color) { WriteColor(SettingNames::kLineColor, color); }
void WriteFillColorSetting(const Platform::ColorF &color) { WriteColor(SettingNames::kFillColor, color); }
void WriteBorderColorSetting(const Platform::ColorF &color) { WriteColor(SettingNames::kHorverBorderColor, color); }

} // namespace Zivi
