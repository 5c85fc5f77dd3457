// Huffman decoding of 8 x 8 coefficient blocks from a JPEG entropy-coded segment.
//
// The bit reader never reads outside [begin, end): it stops at the first marker or at the
// end of the input and feeds zero bits from there on, so a truncated or corrupt segment
// can only produce wrong coefficients, never a read past the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Zivi::Imaging {

// A Huffman table expanded for decoding. Codes of up to kFastBits bits are found with one
// table look-up; longer codes go through the canonical code limits.
struct HuffmanTable {
    static constexpr int kFastBits = 10;
    // (code length << 8) | symbol, or 0 when the code is longer than kFastBits.
    std::uint16_t fast[1 << kFastBits];
    // For AC tables: a whole coefficient when its code and its value bits fit in kFastBits:
    // (value << 16) | (run << 8) | (code length + value bits); 0 otherwise. The end of block
    // is a run of 64 with value 0, which steps past the last coefficient and ends the block.
    std::int32_t fastAc[1 << kFastBits];
    std::int32_t maxCode[18]; // largest code of each length, -1 when there is none
    std::int32_t valueOffset[17];
    std::uint8_t symbols[256];
};

// Builds a table from the 16 code counts and the symbols of a DHT entry. False when the
// counts describe more codes than fit their lengths, exceed 256 symbols, or (for a DC
// table, dc = true) a symbol is larger than 15.
bool BuildHuffmanTable(const std::uint8_t counts[16], const std::uint8_t *symbols, bool dc,
                       HuffmanTable &table);

// Zig-zag position to natural (row-major) position, with 64 extra entries so that a run that
// steps past the last coefficient (the end of block, or a corrupt run) lands on it instead of
// outside the block; what it writes there is 0 or ends the block anyway.
extern const std::uint8_t kNaturalOrder[64 + 64];

class BitReader {
public:
    void Start(const std::uint8_t *position, const std::uint8_t *end)
    {
        m_position = position;
        m_end = end;
        m_bits = 0;
        m_count = 0;
        m_atMarker = false;
    }

    // Where the reader stands in the input: at a marker, at the end, or after the last byte
    // it has taken into its bit buffer.
    const std::uint8_t *Position() const { return m_position; }
    bool AtMarker() const { return m_atMarker; }

    // True once the reader has run out of input without meeting a complete marker: no marker
    // can follow, so the stream is truncated.
    bool Exhausted() const { return m_position >= m_end || (m_atMarker && m_end - m_position < 2); }

    // Drops the buffered bits (at a restart marker).
    void DiscardBits()
    {
        m_bits = 0;
        m_count = 0;
    }

    // Makes at least 32 bits available (57 when it has to read).
    inline void Fill()
    {
        if (m_count >= 32) return;
        if (!m_atMarker && m_end - m_position >= 8) {
            std::uint64_t word;
            std::memcpy(&word, m_position, 8);
            word = __builtin_bswap64(word);
            const std::uint64_t inverted = ~word;
            const bool hasFF = ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
            if (!hasFF) {
                const int bytes = (64 - m_count) >> 3;
                const int taken = bytes * 8;
                std::uint64_t add = word >> m_count;
                if (m_count + taken < 64) add &= ~0ull << (64 - m_count - taken);
                m_bits |= add;
                m_count += taken;
                m_position += bytes;
                return;
            }
        }
        FillSlow();
    }

    // Next n bits (1..24) without taking them; Fill first.
    inline std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(m_bits >> (64 - n)); }
    inline void Skip(int n)
    {
        m_bits <<= n;
        m_count -= n;
    }
    inline std::uint32_t Take(int n)
    {
        const std::uint32_t value = Peek(n);
        Skip(n);
        return value;
    }

    inline int DecodeSymbol(const HuffmanTable &table)
    {
        const std::uint32_t entry = table.fast[Peek(HuffmanTable::kFastBits)];
        if (entry != 0) {
            Skip(static_cast<int>(entry >> 8));
            return static_cast<int>(entry & 0xFF);
        }
        return DecodeSymbolSlow(table);
    }

private:
    void FillSlow();
    int DecodeSymbolSlow(const HuffmanTable &table);

    const std::uint8_t *m_position = nullptr;
    const std::uint8_t *m_end = nullptr;
    std::uint64_t m_bits = 0; // valid bits at the top
    int m_count = 0;
    bool m_atMarker = false;
};

// The signed value of an s-bit magnitude category (T.81 F.2.2.1 EXTEND).
inline int ExtendValue(std::uint32_t bits, int s)
{
    const int value = static_cast<int>(bits);
    return value < (1 << (s - 1)) ? value - (1 << s) + 1 : value;
}

// Decodes one block of a sequential scan into block (natural order, zeroed by the caller).
// dcPredictor carries the previous DC value of the component. Returns true when the block
// has AC coefficients, false when only DC was coded.
inline bool DecodeHuffmanBlock(BitReader &reader, const HuffmanTable &dcTable,
                               const HuffmanTable &acTable, int &dcPredictor,
                               std::int16_t *block)
{
    reader.Fill();
    const int dcCategory = reader.DecodeSymbol(dcTable);
    if (dcCategory != 0) {
        const int diff = ExtendValue(reader.Take(dcCategory), dcCategory);
        // Wraps like the 16-bit coefficient it ends in, instead of overflowing on corrupt data.
        dcPredictor = static_cast<std::int16_t>(static_cast<std::uint32_t>(dcPredictor) + static_cast<std::uint32_t>(diff));
    }
    block[0] = static_cast<std::int16_t>(dcPredictor);

    bool hasAc = false;
    std::uint32_t fastValues = 0; // the values of the table's whole coefficients, or-ed
    for (int k = 1; k < 64; ++k) {
        reader.Fill();
        const std::int32_t whole = acTable.fastAc[reader.Peek(HuffmanTable::kFastBits)];
        if (whole != 0) {
            k += (whole >> 8) & 127;
            reader.Skip(whole & 31);
            block[kNaturalOrder[k]] = static_cast<std::int16_t>(whole >> 16);
            fastValues |= static_cast<std::uint32_t>(whole);
            continue;
        }
        const int runSize = reader.DecodeSymbol(acTable);
        const int run = runSize >> 4;
        const int size = runSize & 15;
        if (size != 0) {
            k += run;
            const int value = ExtendValue(reader.Take(size), size);
            block[kNaturalOrder[k]] = static_cast<std::int16_t>(value);
            hasAc = true;
        } else {
            if (run != 15) break; // end of block
            k += 15;
        }
    }
    return hasAc || (fastValues >> 16) != 0;
}

} // namespace Zivi::Imaging
