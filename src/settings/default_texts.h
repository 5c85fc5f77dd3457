// The built-in English texts of the localisation tables. They are entered before each
// table's file is read, so a missing or partial translation still shows English.
#pragma once

#include <span>
#include <string_view>

namespace Zivi {

struct DefaultText {
    std::u16string_view key;
    std::u16string_view text;
};

struct DefaultTextTable {
    std::u16string_view fileName; // in the language folder, e.g. u"Localizable.strings"
    std::span<const DefaultText> defaults;
};

// The five language tables in loading order.
std::span<const DefaultTextTable> DefaultLanguageTables();

// The information table, always read from the English folder.
DefaultTextTable DefaultInfoTable();

// The key whose translations may number their placeholders ("%1$d").
inline constexpr std::u16string_view kDurationFormatKey = u"%d hours %d minutes %d seconds";

} // namespace Zivi
