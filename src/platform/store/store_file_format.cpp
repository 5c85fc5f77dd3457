/*
 * Reads and writes the settings text. FormatStoreText writes each entry as a type tag, a space,
 * the escaped name, '=' and the data; ParseStoreText splits the text into lines and hands each one
 * to ParseLine, which undoes the same escapes. Names escape '=' as well, so the first '=' on a
 * line always ends the name, while string data may hold raw '=' but never raw control bytes.
 * StoreContents keeps the first spelling of a name and lets later lines replace its value,
 * comparing names without regard to case.
 */
#include "platform/store/store_file_format.h"

#include <QStringDecoder>

#include <charconv>
#include <optional>

namespace Platform {
namespace {

    constexpr QByteArrayView kDwordTag = "dword";
    constexpr QByteArrayView kStringTag = "string";
    constexpr char kHeader[] = "# Docuvio Pro settings, written by the program: one value a line, "
                               "<type> <name>=<data>, with %XX escapes.\n";

    bool NeedsEscape(unsigned char byte, bool inName)
    {
        // Bytes 0x80 and up are not escaped, so non-ASCII UTF-8 text stays readable in the file.
        return byte < 0x20 || byte == 0x7F || byte == '%' || (inName && byte == '=');
    }

    void AppendEscaped(QByteArray &out, const QString &text, bool inName)
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (const char c : text.toUtf8()) {
            const auto byte = static_cast<unsigned char>(c);
            if (NeedsEscape(byte, inName)) {
                out += '%';
                // For example, a tab (0x09) becomes "%09", and '=' (0x3D) in a name becomes "%3D";
                // the hex digits are always upper case.
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }

    int HexDigit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }

    // Undoes the escapes and decodes strict UTF-8; nullopt for anything malformed, including
    // a raw character that the writer would have escaped.
    std::optional<QString> Unescape(QByteArrayView field, bool inName)
    {
        QByteArray bytes;
        bytes.reserve(field.size());
        for (qsizetype i = 0; i < field.size(); ++i) {
            const char c = field[i];
            if (c == '%') {
                // A '%' needs two more characters: "%4" at the end of the field fails, while "%41"
                // there decodes.
                if (i + 2 >= field.size()) return std::nullopt;
                const int high = HexDigit(field[i + 1]);
                const int low = HexDigit(field[i + 2]);
                if (high < 0 || low < 0) return std::nullopt;
                // Lower-case hex is accepted too, so "%3d" also yields '='.
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
            } else if (NeedsEscape(static_cast<unsigned char>(c), inName)) {
                return std::nullopt;
            } else {
                bytes += c;
            }
        }
        // After unescaping, invalid UTF-8 such as a lone "%FF" sets hasError, and the field is
        // rejected rather than kept with replacement characters.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError()) return std::nullopt;
        return text;
    }

    std::optional<std::uint32_t> ParseDword(QByteArrayView field)
    {
        // More than 10 digits cannot fit in 32 bits. from_chars also rejects a sign or a leading
        // space, and it reports "4294967296" as out of range.
        if (field.isEmpty() || field.size() > 10) return std::nullopt;
        std::uint32_t value = 0;
        const char *end = field.data() + field.size();
        const auto [stop, error] = std::from_chars(field.data(), end, value, 10);
        // A stop short of the end rejects trailing characters, as in "12x".
        if (error != std::errc() || stop != end) return std::nullopt;
        return value;
    }

    std::optional<StoreEntry> ParseLine(QByteArrayView line)
    {
        const qsizetype space = line.indexOf(' ');
        // A line that starts with a space, or has none, has no tag and fails.
        if (space <= 0) return std::nullopt;
        const QByteArrayView tag = line.first(space);
        const QByteArrayView rest = line.sliced(space + 1);
        // The search starts after the tag, so the name ends at the first '=' and any later '='
        // belongs to the data.
        const qsizetype equals = rest.indexOf('=');
        if (equals < 0) return std::nullopt;
        std::optional<QString> name = Unescape(rest.first(equals), true);
        if (!name) return std::nullopt;
        const QByteArrayView data = rest.sliced(equals + 1);
        if (tag == kDwordTag) {
            const std::optional<std::uint32_t> value = ParseDword(data);
            if (!value) return std::nullopt;
            return StoreEntry { *std::move(name), StoreValue::FromDword(*value) };
        }
        if (tag == kStringTag) {
            std::optional<QString> text = Unescape(data, false);
            if (!text) return std::nullopt;
            return StoreEntry { *std::move(name), StoreValue::FromString(*std::move(text)) };
        }
        // An unknown tag rejects the line even when its name parsed.
        return std::nullopt;
    }

} // namespace

const StoreEntry *StoreContents::Find(QStringView name) const
{
    for (const StoreEntry &entry : entries) {
        // "Width" and "width" name the same entry.
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0) return &entry;
    }
    return nullptr;
}

void StoreContents::Set(QStringView name, const StoreValue &value)
{
    for (StoreEntry &entry : entries) {
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0) {
            entry.value = value;
            return;
        }
    }
    // A new name keeps the caller's spelling and goes last, keeping the order of first appearance.
    entries.push_back({ name.toString(), value });
}

StoreContents ParseStoreText(QByteArrayView text)
{
    StoreContents contents;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        // This accepts CRLF files. A final '\n' leaves no empty line to visit, because start then
        // equals the size.
        if (line.endsWith('\r')) line.chop(1);
        // Comment lines are dropped here, so the header that FormatStoreText writes is not carried
        // into the contents and does not pile up on each rewrite.
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (std::optional<StoreEntry> entry = ParseLine(line)) {
            contents.Set(entry->name, entry->value);
        } else {
            ++contents.damagedLines;
        }
    }
    return contents;
}

QByteArray FormatStoreText(const StoreContents &contents)
{
    QByteArray out(kHeader);
    for (const StoreEntry &entry : contents.entries) {
        const bool isDword = entry.value.type == StoreValueType::Dword;
        out += isDword ? kDwordTag : kStringTag;
        out += ' ';
        AppendEscaped(out, entry.name, true);
        out += '=';
        if (isDword) {
            // The number is written as unsigned decimal, the only form ParseDword reads back.
            out += QByteArray::number(entry.value.dword);
        } else {
            AppendEscaped(out, entry.value.text, false);
        }
        out += '\n';
    }
    return out;
}

} // namespace Platform
