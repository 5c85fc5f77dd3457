// The settings file's text format: values survive a round trip whatever their characters,
// and a damaged line costs only its own value.
#include "platform/store/store_file_format.h"

#include <gtest/gtest.h>

using Platform::FormatStoreText;
using Platform::ParseStoreText;
using Platform::StoreContents;
using Platform::StoreValue;

namespace {

// Formats the contents to text and parses that text back, so a test sees only what survives the
// file format.
StoreContents RoundTrip(const StoreContents &contents)
{
    return ParseStoreText(FormatStoreText(contents));
}

TEST(StoreFileFormat, ValuesOfEveryKindSurviveARoundTrip)
{
    StoreContents contents;
    contents.Set(u"LanguageID", StoreValue::FromDword(1031));
    contents.Set(u"Max", StoreValue::FromDword(0xFFFFFFFFu));
    contents.Set(
        u"RecordPath", StoreValue::FromString(QStringLiteral("/home/u/Dokumente/Docuvio Pro")));
    // The name holds '=', '%' and a newline, and the value adds a carriage return, a tab and
    // non-ASCII characters; none of them may break the line structure, since the round trip must
    // report no damaged lines.
    contents.Set(
        u"Tricky=name%\n", StoreValue::FromString(QStringLiteral("a=b%41\nline\r\t\u00e9\u65e5")));
    // An empty name with a null string value must also come back as it went in.
    contents.Set(u"", StoreValue::FromString(QString()));
    contents.Set(u"Leading space", StoreValue::FromString(QStringLiteral(" x ")));

    const StoreContents parsed = RoundTrip(contents);
    EXPECT_EQ(parsed.damagedLines, 0);
    ASSERT_EQ(parsed.entries.size(), contents.entries.size());
    // Entries are compared by position, so parsing must keep the order in which they were set.
    for (std::size_t i = 0; i < contents.entries.size(); ++i) {
        EXPECT_EQ(parsed.entries[i].name, contents.entries[i].name) << i;
        EXPECT_EQ(parsed.entries[i].value, contents.entries[i].value) << i;
    }
}

TEST(StoreFileFormat, TypesAreKept)
{
    StoreContents contents;
    contents.Set(u"Number", StoreValue::FromDword(7));
    contents.Set(u"Text", StoreValue::FromString(QStringLiteral("7")));
    const StoreContents parsed = RoundTrip(contents);
    // The string "7" must not come back as the DWORD 7, because the type is kept along with the
    // value.
    EXPECT_EQ(parsed.Find(u"Number")->value.type, Platform::StoreValueType::Dword);
    EXPECT_EQ(parsed.Find(u"Text")->value.type, Platform::StoreValueType::String);
}

TEST(StoreFileFormat, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    StoreContents contents;
    contents.Set(u"VolumeValue", StoreValue::FromDword(50));
    // Setting a name that differs only in case replaces the value but keeps the name as it was
    // first spelled.
    contents.Set(u"volumevalue", StoreValue::FromDword(70));
    ASSERT_EQ(contents.entries.size(), 1u);
    EXPECT_EQ(contents.entries[0].name, QStringLiteral("VolumeValue"));
    EXPECT_EQ(contents.Find(u"VOLUMEVALUE")->value.dword, 70u);
}

TEST(StoreFileFormat, DamagedLinesAreCountedAndSkipped)
{
    // The rows cover negative, overflowing, trailing-junk, empty and space-padded numbers, an
    // unknown type, a missing '=', a truncated '%4' or non-hex '%zz' escape, a raw control byte,
    // invalid UTF-8 and a space before the type.
    const struct {
        const char *line;
    } damaged[] = {
        { "dword A=-1" },
        { "dword A=4294967296" },
        { "dword A=12x" },
        { "dword A=" },
        { "dword A= 1" },
        { "float A=1.5" },
        { "string A" },
        { "string A=bad%4" },
        { "string A=bad%zz" },
        { "string A=\x01raw control" },
        { "string A=\xff\xfe not utf-8" },
        { "noseparator" },
        { " dword A=1" },
    };
    for (const auto &row : damaged) {
        // The damaged line sits between two good ones, so each row also proves that the lines
        // around it are still read.
        const QByteArray text = QByteArray("dword Good=5\n") + row.line + "\nstring Other=x\n";
        const StoreContents parsed = ParseStoreText(text);
        EXPECT_EQ(parsed.damagedLines, 1) << row.line;
        EXPECT_EQ(parsed.Find(u"A"), nullptr) << row.line;
        ASSERT_NE(parsed.Find(u"Good"), nullptr) << row.line;
        EXPECT_EQ(parsed.Find(u"Good")->value.dword, 5u);
        EXPECT_NE(parsed.Find(u"Other"), nullptr) << row.line;
    }
}

TEST(StoreFileFormat, CommentsBlankLinesAndWindowsLineEndsAreNotDamage)
{
    // Lines starting with '#' are comments, empty lines and "\r\n" endings are allowed, and the
    // last line needs no newline.
    const StoreContents parsed
        = ParseStoreText("# comment\n\n\r\ndword A=1\r\nstring B=two\r\n# last");
    EXPECT_EQ(parsed.damagedLines, 0);
    EXPECT_EQ(parsed.Find(u"A")->value.dword, 1u);
    EXPECT_EQ(parsed.Find(u"B")->value.text, QStringLiteral("two"));
}

TEST(StoreFileFormat, ALaterLineForTheSameNameWins)
{
    // The second line names "a" in lower case, so it replaces the DWORD with a string, and a
    // single entry remains.
    const StoreContents parsed = ParseStoreText("dword A=1\nstring a=text\n");
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].value, StoreValue::FromString(QStringLiteral("text")));
}

TEST(StoreFileFormat, RandomBytesNeverCrash)
{
    // A fixed seed makes the noise the same on every run; the top byte of each step's seed becomes
    // one input byte.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 50; ++round) {
        QByteArray noise;
        for (int i = 0; i < 2000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            noise += static_cast<char>(seed >> 24);
        }
        const StoreContents parsed = ParseStoreText(noise);
        // Whatever happens to parse must format and parse back the same.
        const StoreContents again = RoundTrip(parsed);
        // Only the count is compared: any entry parsed from noise must be one the formatter can
        // write and the parser can read again.
        EXPECT_EQ(again.entries.size(), parsed.entries.size());
    }
}

} // namespace
