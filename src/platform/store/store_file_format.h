// The text format of a settings store file: one value a line,
//   dword <name>=<decimal>
//   string <name>=<text>
// with "%XX" escapes (bytes of the UTF-8 form) for "%", control characters and, in names,
// "=". Lines starting with "#" and blank lines are comments. A line that does not parse is
// counted as damaged and skipped, so the values of the other lines stay readable.
#pragma once

#include "platform/store/store_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

namespace Platform {

struct StoreEntry {
    QString name;
    StoreValue value;
};

struct StoreContents {
    std::vector<StoreEntry> entries; // in the order of first appearance
    int damagedLines = 0;

    // Value names compare without regard to case, as the settings key always did.
    const StoreEntry *Find(QStringView name) const;
    // Replaces the value of an existing name (keeping its spelling) or appends it.
    void Set(QStringView name, const StoreValue &value);
};

// Parses a whole file. A later line for the same name replaces the earlier one.
StoreContents ParseStoreText(QByteArrayView text);

// The file text for the contents, with a comment line first.
QByteArray FormatStoreText(const StoreContents &contents);

} // namespace Platform
