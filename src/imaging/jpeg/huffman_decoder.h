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
// table look-up, longer codes with a second one when they all lie in the last kLongEntries
// 16-bit values (as the standard tables' do), else through the canonical code limits.
struct HuffmanTable {
    static constexpr int kFastBits = 10;
    static constexpr int kLongEntries = 1024;
    // (code length << 8) | symbol, or 0 when the code is longer than kFastBits.
    std::uint16_t fast[1 << kFastBits];
    // A whole coefficient when its code and its value bits fit in kFastBits:
    // (value << 16) | (run << 8) | (code length + value bits); 0 otherwise. For AC tables the
    // end of block is a run of 64 with value 0, which steps past the last coefficient and ends
    // the block; for DC tables the value is the DC difference and the run 0.
    std::int32_t fastWhole[1 << kFastBits];
    // The first 16-bit value (code bits and what follows) of the codes longer than kFastBits,
    // and from it (code length << 8) | symbol for each value, 0 where no code is; longStart
    // is 65536 when the long codes are too many for the table.
    std::int32_t longStart;
    std::uint16_t longCodes[kLongEntries];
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

// The working state of a bit reader, a plain value so that a decoding loop can keep its copy
// in registers and hand it to the out-of-line steps by value.
struct BitState {
    const std::uint8_t *position; // after the last byte taken into bits, or at a marker
    std::uint64_t bits;           // valid bits at the top
    int count;
    bool atMarker;
};

// Refills a state to at least 57 bits from its position, stopping at a marker or at end. The
// fields go one by one, in registers: a state assembled in memory from separate stores and
// read back whole stalls the processor.
BitState FillBitsSlow(const std::uint8_t *position, std::uint64_t bits, int count, bool atMarker,
                      const std::uint8_t *end);

// Decodes a code longer than HuffmanTable::kFastBits from the top 16 bits of bits by the
// canonical code limits: (code length << 8) | symbol; a code that matches nothing (corrupt
// data) takes 16 bits and decodes as 0.
std::uint32_t SearchLongSymbol(std::uint64_t bits, const HuffmanTable &table);

// The same, by the table of long codes where it has one.
inline std::uint32_t DecodeLongSymbol(std::uint64_t bits, const HuffmanTable &table)
{
    const std::int32_t value = static_cast<std::int32_t>(bits >> 48);
    if (value < table.longStart) return SearchLongSymbol(bits, table);
    const std::uint32_t entry = table.longCodes[value - table.longStart];
    return entry != 0 ? entry : 16u << 8;
}

// Makes at least 32 bits available in state (57 when it has to read).
inline void FillBits(BitState &state, const std::uint8_t *end)
{
    if (state.count >= 32) return;
    if (!state.atMarker && end - state.position >= 8) {
        std::uint64_t word;
        std::memcpy(&word, state.position, 8);
        word = __builtin_bswap64(word);
        const std::uint64_t inverted = ~word;
        const bool hasFF = ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
        if (!hasFF) {
            const int bytes = (64 - state.count) >> 3;
            const int taken = bytes * 8;
            std::uint64_t add = word >> state.count;
            if (state.count + taken < 64) add &= ~0ull << (64 - state.count - taken);
            state.bits |= add;
            state.count += taken;
            state.position += bytes;
            return;
        }
    }
    state = FillBitsSlow(state.position, state.bits, state.count, state.atMarker, end);
}

// Next n bits (1..24) without taking them; fill first.
inline std::uint32_t PeekBits(const BitState &state, int n) { return static_cast<std::uint32_t>(state.bits >> (64 - n)); }
inline void SkipBits(BitState &state, int n)
{
    state.bits <<= n;
    state.count -= n;
}
inline std::uint32_t TakeBits(BitState &state, int n)
{
    const std::uint32_t value = PeekBits(state, n);
    SkipBits(state, n);
    return value;
}

inline int DecodeSymbol(BitState &state, const HuffmanTable &table)
{
    std::uint32_t entry = table.fast[PeekBits(state, HuffmanTable::kFastBits)];
    if (entry == 0) entry = DecodeLongSymbol(state.bits, table);
    SkipBits(state, static_cast<int>(entry >> 8));
    return static_cast<int>(entry & 0xFF);
}

class BitReader {
public:
    void Start(const std::uint8_t *position, const std::uint8_t *end)
    {
        m_state = {position, 0, 0, false};
        m_end = end;
    }

    // Where the reader stands in the input: at a marker, at the end, or after the last byte
    // it has taken into its bit buffer.
    const std::uint8_t *Position() const { return m_state.position; }
    bool AtMarker() const { return m_state.atMarker; }

    // True once the reader has run out of input without meeting a complete marker: no marker
    // can follow, so the stream is truncated.
    bool Exhausted() const
    {
        return m_state.position >= m_end || (m_state.atMarker && m_end - m_state.position < 2);
    }

    // Drops the buffered bits (at a restart marker).
    void DiscardBits()
    {
        m_state.bits = 0;
        m_state.count = 0;
    }

    // The state for a decoding loop, and the state it leaves.
    BitState State() const { return m_state; }
    const std::uint8_t *End() const { return m_end; }
    void SetState(const BitState &state)
    {
        // Field by field, for the same reason as FillBitsSlow's arguments.
        m_state.position = state.position;
        m_state.bits = state.bits;
        m_state.count = state.count;
        m_state.atMarker = state.atMarker;
    }

private:
    BitState m_state{};
    const std::uint8_t *m_end = nullptr;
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
// state is the caller's copy of a reader's state (BitReader::State), so that it stays in
// registers from block to block; end is the reader's end.
__attribute__((always_inline)) inline bool DecodeHuffmanBlock(BitState &state, const std::uint8_t *end,
                                                              const HuffmanTable &dcTable,
                                                              const HuffmanTable &acTable, int &dcPredictor,
                                                              std::int16_t *block)
{
    FillBits(state, end);
    const std::int32_t dcWhole = dcTable.fastWhole[PeekBits(state, HuffmanTable::kFastBits)];
    int diff = dcWhole >> 16;
    if (dcWhole != 0) {
        SkipBits(state, dcWhole & 31);
    } else {
        const int dcCategory = DecodeSymbol(state, dcTable);
        diff = dcCategory != 0 ? ExtendValue(TakeBits(state, dcCategory), dcCategory) : 0;
    }
    // Wraps like the 16-bit coefficient it ends in, instead of overflowing on corrupt data.
    dcPredictor = static_cast<std::int16_t>(static_cast<std::uint32_t>(dcPredictor) + static_cast<std::uint32_t>(diff));
    block[0] = static_cast<std::int16_t>(dcPredictor);

    bool hasAc = false;
    std::uint32_t fastValues = 0; // the values of the table's whole coefficients, or-ed
    for (int k = 1; k < 64; ++k) {
        FillBits(state, end);
        const std::int32_t whole = acTable.fastWhole[PeekBits(state, HuffmanTable::kFastBits)];
        if (whole != 0) {
            k += (whole >> 8) & 127;
            SkipBits(state, whole & 31);
            block[kNaturalOrder[k]] = static_cast<std::int16_t>(whole >> 16);
            fastValues |= static_cast<std::uint32_t>(whole);
            continue;
        }
        const int runSize = DecodeSymbol(state, acTable);
        const int run = runSize >> 4;
        const int size = runSize & 15;
        if (size != 0) {
            k += run;
            const int value = ExtendValue(TakeBits(state, size), size);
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
