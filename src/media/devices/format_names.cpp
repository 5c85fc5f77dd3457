/*
 * Holds the table that maps platform subtypes to display names and looks a subtype up by scanning
 * it in order; FormatNameTable exposes the same array.
 */
#include "media/devices/format_names.h"

#include <algorithm>

namespace Zivi {

namespace {

constexpr FormatNameEntry kFormatNames[] = {
    { { "MJPG" }, "MJPG" },
    { { "BGRx", "BGRA" }, "RGB32" },
    { { "BGR" }, "RGB24" },
    { { "YUY2" }, "YUY2" },
    { { "NV12" }, "NV12" },
    { { "MP3" }, "MP3" },
    { { "MPEG" }, "MPEG" },
    { { "U8", "S16LE", "S24LE", "S24_32LE", "S32LE" }, "PCM" },
    { { "WMAudioV8" }, "WMAudioV8" },
    { { "F32LE", "F64LE" }, "IEEE_FLOAT" },
    { {}, "" },
};

} // namespace

std::span<const FormatNameEntry> FormatNameTable()
{
    return kFormatNames;
}

QString FormatNameOf(const QString &subtype)
{
    for (const FormatNameEntry &entry : kFormatNames) {
        // Null slots are skipped, so the final entry, whose slots are all null, never matches and
        // an unknown subtype falls through to the empty result. The comparison is case-sensitive:
        // "mjpg" gets no name.
        const bool named = std::any_of(entry.subtypes.begin(), entry.subtypes.end(),
            [&](const char *known) { return known && subtype == QLatin1String(known); });
        if (named) return QString::fromLatin1(entry.name);
    }
    return {};
}

} // namespace Zivi
