// 128-bit identifiers of interfaces, class objects and platform settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Defaulted equality compares every field, so two identifiers match only when all 16 bytes agree.
struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4 {};

    friend constexpr bool operator==(const GUID &, const GUID &) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID &;

namespace guid_detail {
// Being consteval, the throw turns any non-hex character into a compile error.
consteval std::uint32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    throw "not a hexadecimal digit";
}
// Reads count digits from first, most significant first: "1A" gives 1*16+10 = 26.
consteval std::uint32_t Hex(const char *text, int first, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value * 16 + HexDigit(text[first + i]);
    return value;
}
} // namespace guid_detail

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" at compile time.
consteval GUID MakeGuid(const char (&text)[37])
{
    using guid_detail::Hex;
    // Only the dash positions are checked here; every other character is checked by HexDigit.
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        throw "malformed identifier";
    GUID g;
    g.Data1 = Hex(text, 0, 8);
    g.Data2 = static_cast<std::uint16_t>(Hex(text, 9, 4));
    g.Data3 = static_cast<std::uint16_t>(Hex(text, 14, 4));
    // Data4 holds the fourth group's two bytes, then the twelve-digit fifth group as six bytes
    // from offset 24.
    g.Data4[0] = static_cast<std::uint8_t>(Hex(text, 19, 2));
    g.Data4[1] = static_cast<std::uint8_t>(Hex(text, 21, 2));
    for (int i = 0; i < 6; ++i)
        g.Data4[static_cast<std::size_t>(2 + i)] = static_cast<std::uint8_t>(Hex(text, 24 + 2 * i, 2));
    return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string GuidToString(const GUID &g);
