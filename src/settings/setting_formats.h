// The value formats of colours and of the text font in the settings.
#pragma once

#include <QString>

#include <cstdint>

namespace Zivi {

struct SettingColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

// Alpha in bits 0 to 7, red in 8 to 15, green in 16 to 23, blue in 24 to 31; each channel
// is the 0-to-1 value times 255, truncated (values outside 0 to 1 are clamped first).
std::uint32_t PackSettingColor(const SettingColor &color);

// Each byte divided by 255.
SettingColor UnpackSettingColor(std::uint32_t value);

// "TextFont": the face, a comma and the size as a decimal integer ("Calibri,48").
QString FormatTextFont(const QString &face, int size);

struct TextFontSetting {
    QString face;
    int size = 0;
};

// Splits at the last comma: the face before it, the size after it, read as C's atoi
// does (leading blanks, a sign, digits up to the first other character; out-of-range
// values are clamped). Without a comma the whole text is the face and the size is 0.
TextFontSetting ParseTextFont(const QString &text);

} // namespace Zivi
