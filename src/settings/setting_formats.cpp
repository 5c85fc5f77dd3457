/*
 * Converts settings values between their stored and in-memory forms. A colour is packed into one
 * 32-bit value with a byte per channel, and the text font is kept as a "face,size" string. Packing
 * clamps and truncates each channel through ChannelByte, and unpacking divides each byte by 255,
 * so a round trip can lose just under 1/255 per channel. The font size is read by a local
 * atoi-like reader that never fails, so any text yields a font setting.
 */
#include "settings/setting_formats.h"

#include <climits>
#include <cmath>

namespace Zivi {
namespace {

    std::uint32_t ChannelByte(float value)
    {
        if (!(value > 0.0f)) return 0; // also NaN
        if (value >= 1.0f) return 255;
        // Truncates rather than rounds: 0.5 gives 127.5, stored as 127.
        return static_cast<std::uint32_t>(value * 255.0f);
    }

    int ParseDecimalLikeAtoi(QStringView text)
    {
        qsizetype i = 0;
        while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
        long long value = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            value = value * 10 + (text[i].unicode() - u'0');
            // Capping at INT_MAX + 1 keeps long digit runs from overflowing and lets "-2147483648"
            // become INT_MIN after negation. A positive excess is cut later: "99999999999" caps at
            // 2147483648 and returns INT_MAX.
            if (value > static_cast<long long>(INT_MAX) + 1)
                value = static_cast<long long>(INT_MAX) + 1;
        }
        if (negative) value = -value;
        if (value > INT_MAX) return INT_MAX;
        return static_cast<int>(value);
    }

} // namespace

std::uint32_t PackSettingColor(const SettingColor &color)
{
    return ChannelByte(color.alpha) | ChannelByte(color.red) << 8 | ChannelByte(color.green) << 16
        | ChannelByte(color.blue) << 24;
}

SettingColor UnpackSettingColor(std::uint32_t value)
{
    const auto channel
        = [value](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
    // The brace order follows SettingColor's fields (red, green, blue, alpha), so alpha comes from
    // bits 0 to 7.
    return { channel(8), channel(16), channel(24), channel(0) };
}

QString FormatTextFont(const QString &face, int size)
{
    return face + u',' + QString::number(size);
}

TextFontSetting ParseTextFont(const QString &text)
{
    const qsizetype comma = text.lastIndexOf(u',');
    if (comma < 0) return { text, 0 };
    // Splitting at the last comma keeps commas inside the face: "A,B,12" gives face "A,B" and size
    // 12.
    return { text.first(comma), ParseDecimalLikeAtoi(QStringView(text).sliced(comma + 1)) };
}

} // namespace Zivi
