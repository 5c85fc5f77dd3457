// The line rules of the ".strings" files.
#include "settings/strings_file.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace Zivi;

namespace {

using Entries = std::vector<std::pair<QString, QString>>;

// Collects every key and value the parser hands to its callback, in order; Plain rules apply
// unless a test asks for others.
Entries Parse(const QByteArray &text, StringsRules rules = StringsRules::Plain)
{
    Entries entries;
    ParseStringsText(text, rules,
        [&](const QString &key, const QString &value) { entries.emplace_back(key, value); });
    return entries;
}

// Builds the expected pair from UTF-8 literals, so rows can hold non-ASCII text.
std::pair<QString, QString> Entry(const char *key, const char *text)
{
    return { QString::fromUtf8(key), QString::fromUtf8(text) };
}

// Every row, even an empty line or a comment without quotes, gives exactly one entry; the key is
// the text between the first two quotes, the value the text between the third and fourth, and
// anything around or after them is ignored.
TEST(StringsFile, EachLineGivesTheSecondAndFourthQuotedFields)
{
    const struct {
        const char *line;
        const char *key;
        const char *text;
    } rows[] = {
        { "\"Zoom\" = \"Zoomen\";", "Zoom", "Zoomen" },
        { "\"k\"=\"v\"", "k", "v" },
        { "  junk \"k\" junk \"v\" junk \"extra\" \"ignored\"", "k", "v" },
        { "\"a \\\"b\\\" c\" = \"x\";", "a \\", " c" }, // no escapes: a quote always ends a field
        { "\"path\" = \"C:\\dir\\\";", "path", "C:\\dir\\" },
        { "\"only key\"", "only key", "" },
        { "\"key\" = \"unterminated", "key", "" },
        { "\"unterminated", "", "" },
        { "/* a comment */", "", "" },
        { "", "", "" },
        { "\"Zoom In\" = \"\xe6\x94\xbe\xe5\xa4\xa7\";", "Zoom In", "\xe6\x94\xbe\xe5\xa4\xa7" },
        { "\"k\" = \"v\";\r", "k", "v" },
    };
    for (const auto &row : rows) {
        // The added newline makes each row one complete line.
        const Entries entries = Parse(QByteArray(row.line) + "\n");
        ASSERT_EQ(entries.size(), 1u) << row.line;
        EXPECT_EQ(entries[0], Entry(row.key, row.text)) << row.line;
    }
}

TEST(StringsFile, ACommentWithQuotesBecomesAnEntry)
{
    // Comment markers are not recognised; only the quotes count, so the quoted text inside the
    // comment becomes an entry.
    const Entries entries = Parse("/* \"Zoom\" = \"overridden\" */\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], Entry("Zoom", "overridden"));
}

TEST(StringsFile, ALineLongerThan511CharactersStopsTheFile)
{
    // Seven characters before the filler, 502 filler and two after make exactly 511.
    const QByteArray fits = "\"a\" = \"" + QByteArray(511 - 9, 'x') + "\";"; // 511 characters
    ASSERT_EQ(fits.size(), 511);
    const QByteArray tooLong = "\"b\" = \"" + QByteArray(600, 'y') + "\";";
    // Nothing after the over-long line is read, so "after" is missing and only two entries remain.
    const Entries entries
        = Parse("\"first\" = \"1\";\n" + fits + "\n" + tooLong + "\n\"after\" = \"2\";\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], Entry("first", "1"));
    EXPECT_EQ(entries[1].first, QStringLiteral("a"));
}

TEST(StringsFile, LineLengthCountsCharactersNotBytes)
{
    // 300 Japanese characters are 900 bytes of UTF-8 but fit the buffer.
    QByteArray text = "\"k\" = \"";
    // Each pass adds three UTF-8 bytes for one character; the line is 309 characters but 909 bytes
    // and fits only because the limit counts characters.
    for (int i = 0; i < 300; ++i)
        text += "\xe6\x97\xa5";
    text += "\";\n\"after\" = \"2\";\n";
    const Entries entries = Parse(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].second.size(), 300);
}

TEST(StringsFile, TheDurationFormatLosesPositionalMarks)
{
    const QByteArray line
        = "\"%d hours %d minutes %d seconds\" = \"%1$d Stunden, %2$d Minuten 123 %3$d\";\n"
          "\"Other 123\" = \"%1$d 123\";\n";
    // Only the duration key's value changes: its marks such as "%1$d" become "%d", and digits
    // elsewhere in it go too, so "Minuten 123 %3$d" becomes "Minuten  %d" with two spaces.
    const Entries stripped = Parse(line, StringsRules::StripPositionalMarks);
    ASSERT_EQ(stripped.size(), 2u);
    EXPECT_EQ(stripped[0].second, QStringLiteral("%d Stunden, %d Minuten  %d"));
    EXPECT_EQ(stripped[1].second, QStringLiteral("%1$d 123")); // other keys keep theirs
    const Entries plain = Parse(line, StringsRules::Plain);
    EXPECT_EQ(plain[0].second, QStringLiteral("%1$d Stunden, %2$d Minuten 123 %3$d"));
}

TEST(StringsFile, AByteOrderMarkIsHarmless)
{
    // The three leading bytes must not end up as part of the first key.
    const Entries entries = Parse("\xef\xbb\xbf\"k\" = \"v\";\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], Entry("k", "v"));
}

TEST(StringsFile, RandomBytesAreSurvived)
{
    std::uint32_t seed = 7;
    for (int round = 0; round < 50; ++round) {
        QByteArray noise;
        for (int i = 0; i < 4000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            noise += static_cast<char>(seed >> 24);
        }
        // Only entries are counted; the bound of one per input byte is loose, and what matters is
        // that the parser returns.
        std::size_t count = 0;
        ParseStringsText(noise, StringsRules::StripPositionalMarks,
            [&](const QString &, const QString &) { ++count; });
        EXPECT_LE(count, 4000u);
    }
}

} // namespace
