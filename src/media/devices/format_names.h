// The names the program shows for media formats, one table for the microphone list and the
// settings dialog. A subtype is named as the platform layer names it (camera capabilities,
// microphone formats): "MJPG", a raw video or audio format ("BGRx", "S16LE", "F32LE"),
// "MP3", "MPEG", "WMAudioV8". The entries are searched in order; a subtype in none of them
// gets the last entry's empty name.
#pragma once

#include <QString>

#include <array>
#include <span>

namespace Zivi {

struct FormatNameEntry {
    std::array<const char *, 5> subtypes; // unused places are null
    const char *name;
};

std::span<const FormatNameEntry> FormatNameTable();

// The name of a subtype: "PCM" for little-endian integer and 8-bit audio, "IEEE_FLOAT" for
// little-endian floating-point audio, "RGB32" for 32-bit BGR video, and so on; empty for a
// subtype the table does not know.
QString FormatNameOf(const QString &subtype);

} // namespace Zivi
