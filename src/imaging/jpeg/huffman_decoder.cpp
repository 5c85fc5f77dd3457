#include "imaging/jpeg/huffman_decoder.h"

namespace Zivi::Imaging {

const std::uint8_t kNaturalOrder[64 + 64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63,
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63,
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63,
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

bool BuildHuffmanTable(const std::uint8_t counts[16], const std::uint8_t *symbols, bool dc,
                       HuffmanTable &table)
{
    int total = 0;
    for (int i = 0; i < 16; ++i) total += counts[i];
    if (total > 256) return false;

    std::memset(&table, 0, sizeof(table));
    std::memcpy(table.symbols, symbols, static_cast<std::size_t>(total));
    if (dc) {
        for (int i = 0; i < total; ++i)
            if (symbols[i] > 15) return false;
    }

    // Canonical codes (T.81 Annex C), checked so that no length overflows.
    table.longStart = -1; // set at the first long code
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        table.valueOffset[length] = index - code;
        for (int i = 0; i < count; ++i, ++index, ++code) {
            if (code >= (1 << length)) return false; // more codes than this length holds
            if (length <= HuffmanTable::kFastBits) {
                const int shift = HuffmanTable::kFastBits - length;
                const int first = code << shift;
                for (int fill = 0; fill < (1 << shift); ++fill)
                    table.fast[first + fill] = static_cast<std::uint16_t>((length << 8) | symbols[index]);
            } else {
                // Long codes follow every shorter one, so the first starts their range.
                const int shift = 16 - length;
                if (table.longStart < 0) table.longStart = (code << shift) >= 65536 - HuffmanTable::kLongEntries ? code << shift : 65536;
                if (table.longStart < 65536) {
                    const int first = (code << shift) - table.longStart;
                    for (int fill = 0; fill < (1 << shift); ++fill)
                        table.longCodes[first + fill] = static_cast<std::uint16_t>((length << 8) | symbols[index]);
                }
            }
        }
        table.maxCode[length] = count ? code - 1 : -1;
        // The all-ones code of a length is reserved.
        if (count != 0 && code >= (1 << length)) return false;
        code <<= 1;
    }
    table.maxCode[17] = 0x7FFFFFFF; // stops the slow search
    // Without long codes every miss of the fast table is corrupt data: the search says so.
    if (table.longStart < 0) table.longStart = 65536;

    constexpr int bits = HuffmanTable::kFastBits;
    for (int look = 0; look < (1 << bits); ++look) {
        const int entry = table.fast[look];
        if (entry == 0) continue;
        const int length = entry >> 8;
        // A DC symbol is the size of the difference that follows, with no run.
        const int run = dc ? 0 : (entry >> 4) & 15;
        const int size = dc ? entry & 0xFF : entry & 15;
        if (size == 0) {
            // A DC difference of 0; in AC, a run of sixteen zeros or the end of the block (as
            // every other run without a value is taken).
            table.fastWhole[look] = dc ? length : ((run == 15 ? 15 : 64) << 8) | length;
            continue;
        }
        if (length + size > bits) continue;
        const std::uint32_t valueBits = (static_cast<std::uint32_t>(look) >> (bits - length - size)) & ((1u << size) - 1);
        const int value = ExtendValue(valueBits, size);
        table.fastWhole[look] = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 16)
            | (run << 8) | (length + size);
    }
    return true;
}

BitState FillBitsSlow(const std::uint8_t *position, std::uint64_t bits, int count, bool atMarker,
                      const std::uint8_t *end)
{
    BitState state{position, bits, count, atMarker};
    while (state.count <= 56) {
        std::uint32_t byte = 0;
        if (!state.atMarker && state.position < end) {
            byte = *state.position;
            if (byte == 0xFF) {
                // 0xFF 0x00 is a data byte; 0xFF fill bytes may precede a marker.
                const std::uint8_t *next = state.position + 1;
                while (next < end && *next == 0xFF) ++next;
                if (next < end && *next == 0x00) {
                    state.position = next + 1;
                } else {
                    state.atMarker = true;     // a marker, or the input ended inside one
                    state.position = next - 1; // the last 0xFF before the marker code
                    byte = 0;
                }
            } else {
                ++state.position;
            }
        }
        state.bits |= static_cast<std::uint64_t>(byte) << (56 - state.count);
        state.count += 8;
    }
    return state;
}

std::uint32_t SearchLongSymbol(std::uint64_t bits, const HuffmanTable &table)
{
    int length = HuffmanTable::kFastBits + 1;
    const auto peek = [&](int n) { return static_cast<std::int32_t>(bits >> (64 - n)); };
    std::int32_t code = peek(length);
    while (length <= 16 && code > table.maxCode[length]) {
        ++length;
        code = peek(length);
    }
    // No code matches: corrupt data. Consume the bits and decode as 0.
    if (length > 16) return 16u << 8;
    return (static_cast<std::uint32_t>(length) << 8) | table.symbols[(code + table.valueOffset[length]) & 0xFF];
}

} // namespace Zivi::Imaging
