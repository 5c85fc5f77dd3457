// The ".strings" localisation file: UTF-8 text, one entry a line,
//   "key" = "text";
// The key is the text between a line's first and second double quote, the text the one
// between its third and fourth. There are no escapes (a backslash is an ordinary
// character and a quote always ends a field) and no comments: every line sets an entry,
// missing fields being empty. Reading stops at the first line longer than 511 characters.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace Zivi {

inline constexpr int kStringsLineBuffer = 512; // characters, the terminating zero included

enum class StringsRules {
    Plain,
    // The duration-format key loses every "$", "1", "2" and "3" of its text, so a
    // translation written with numbered placeholders ("%1$d") reads as plain "%d".
    StripPositionalMarks,
};

using StringsEntrySink = std::function<void(const QString &key, const QString &text)>;

// Parses the bytes of one file and hands every entry to `sink`, in file order.
void ParseStringsText(QByteArrayView utf8, StringsRules rules, const StringsEntrySink &sink);

// Reads one file into the text table. A missing or unreadable file adds nothing.
void LoadStringsFile(const QString &path, StringsRules rules);

} // namespace Zivi
