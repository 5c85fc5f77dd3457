// Colour and font values as the settings keep them.
#include "settings/setting_formats.h"

#include <gtest/gtest.h>

using namespace Zivi;

namespace {

TEST(SettingFormats, ColourBytesRunAlphaRedGreenBlueFromTheLowest)
{
    const std::uint32_t packed = PackSettingColor({ 1.0f, 0.5f, 0.0f, 1.0f });
    // Orange traced: alpha 1.0 goes to the lowest byte as 255, red 1.0 to the next as 255, green
    // 0.5 gives 127 from 127.5, and blue 0 fills the top byte.
    EXPECT_EQ(packed & 0xFF, 255u);
    EXPECT_EQ((packed >> 8) & 0xFF, 255u);
    EXPECT_EQ((packed >> 16) & 0xFF, 127u); // truncated, not rounded
    EXPECT_EQ(packed >> 24, 0u);
}

TEST(SettingFormats, ButtonColourDefaultsHaveTheirKnownValues)
{
    // Traced: alpha FF in the low byte, then red 48 = 0x30, green 131 = 0x83 and blue 251 = 0xFB,
    // giving 0xFB8330FF.
    EXPECT_EQ(PackSettingColor({ 48 / 255.0f, 131 / 255.0f, 251 / 255.0f, 1 }), 0xFB8330FFu);
    EXPECT_EQ(PackSettingColor({ 164 / 255.0f, 205 / 255.0f, 1, 1 }), 0xFFCDA4FFu);
}

TEST(SettingFormats, UnpackingDividesEachByteBy255)
{
    // Read from the low byte up: 0x80 = 128 is alpha, 0xA4 = 164 red, 0xCD = 205 green and 0xFF
    // blue.
    const SettingColor color = UnpackSettingColor(0xFFCDA480u);
    EXPECT_FLOAT_EQ(color.red, 164 / 255.0f);
    EXPECT_FLOAT_EQ(color.green, 205 / 255.0f);
    EXPECT_FLOAT_EQ(color.blue, 1.0f);
    EXPECT_FLOAT_EQ(color.alpha, 128 / 255.0f);
}

TEST(SettingFormats, OutOfRangeChannelsAreClamped)
{
    // 2.0 and 1.5 clamp to 255 (red and alpha), -1.0 clamps to 0 and NaN gives 0, leaving
    // 0x0000FFFF.
    EXPECT_EQ(PackSettingColor({ 2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1.5f }),
        0x000000FFu | 0xFFu << 8);
}

TEST(SettingFormats, FontTextsSplitAtTheLastComma)
{
    const struct {
        const char *text;
        const char *face;
        int size;
    } rows[] = {
        { "Calibri,48", "Calibri", 48 },
        { "Noto Sans, Bold,36", "Noto Sans, Bold", 36 },
        { "Arial", "Arial", 0 },
        { "Arial, 12pt", "Arial", 12 },
        { "Arial,-5", "Arial", -5 },
        { "Arial,", "Arial", 0 },
        { "Arial,x", "Arial", 0 },
        { "Arial,99999999999", "Arial", 2147483647 },
    };
    for (const auto &row : rows) {
        // A missing, empty or non-numeric size reads as 0, the space after the comma and text
        // after the digits are dropped, and a size beyond int saturates at INT_MAX.
        const TextFontSetting font = ParseTextFont(QString::fromUtf8(row.text));
        EXPECT_EQ(font.face, QString::fromUtf8(row.face)) << row.text;
        EXPECT_EQ(font.size, row.size) << row.text;
    }
    EXPECT_EQ(FormatTextFont(QStringLiteral("Calibri"), 48), QStringLiteral("Calibri,48"));
}

} // namespace
