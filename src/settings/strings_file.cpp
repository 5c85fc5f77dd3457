/*
 * Reads ".strings" localisation files into the text table. LoadStringsFile reads a whole file, up
 * to a size cap, and passes the bytes to ParseStringsText. The parser decodes UTF-8, splits the
 * text into lines and takes each key and text from a line's first four double quotes. It hands
 * each pair to a sink, and the loader's sink calls SetText, so a later line replaces an earlier
 * one for the same key.
 */
#include "settings/strings_file.h"

#include "platform/filesystem/whole_file.h"
#include "settings/default_texts.h"
#include "settings/text_table.h"

#include <QStringDecoder>

namespace Zivi {
namespace {

    // Localisation files are small; a larger file is not one of ours.
    constexpr qsizetype kMaxStringsFileBytes = 4 * 1024 * 1024;

    QString QuotedField(QStringView line, const qsizetype *quotes, int found, int first)
    {
        // With three quotes the key is read from quotes 0 and 1, but the text is empty because
        // found is below 4.
        if (found < first + 2) return {};
        return line.sliced(quotes[first] + 1, quotes[first + 1] - quotes[first] - 1).toString();
    }

    QString WithoutPositionalMarks(QString text)
    {
        text.remove(QLatin1Char('$'));
        // Every "1", "2" and "3" is dropped, not only those in placeholders: "%1$d" becomes "%d".
        text.remove(QLatin1Char('1'));
        text.remove(QLatin1Char('2'));
        text.remove(QLatin1Char('3'));
        return text;
    }

} // namespace

void ParseStringsText(QByteArrayView utf8, StringsRules rules, const StringsEntrySink &sink)
{
    // Malformed bytes become replacement characters, as a text-mode read would give.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(utf8);
    const QStringView durationKey(kDurationFormatKey.data(), kDurationFormatKey.size());

    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        // A last line without a newline is still parsed. A trailing newline ends the loop with no
        // extra entry, but an empty line in the middle still calls the sink with an empty key and
        // text.
        const bool lastLine = end < 0;
        if (lastLine) end = text.size();
        QStringView line = QStringView(text).sliced(start, end - start);
        start = end + 1;
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // This ends the whole parse, so every later line is dropped. The limit is checked after
        // the carriage return is removed.
        if (line.size() > kStringsLineBuffer - 1) return;

        qsizetype quotes[4];
        int found = 0;
        // Quotes after the fourth are ignored.
        for (qsizetype i = 0; i < line.size() && found < 4; ++i) {
            if (line[i] == QLatin1Char('"')) quotes[found++] = i;
        }
        const QString key = QuotedField(line, quotes, found, 0);
        QString value = QuotedField(line, quotes, found, 2);
        if (rules == StringsRules::StripPositionalMarks && key == durationKey)
            value = WithoutPositionalMarks(std::move(value));
        sink(key, value);
    }
}

void LoadStringsFile(const QString &path, StringsRules rules)
{
    const std::optional<QByteArray> bytes = Platform::ReadWholeFile(path, kMaxStringsFileBytes);
    // When ReadWholeFile gives no bytes, nothing is added.
    if (!bytes) return;
    ParseStringsText(
        *bytes, rules, [](const QString &key, const QString &text) { SetText(key, text); });
}

} // namespace Zivi
