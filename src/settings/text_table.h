// The process-wide text table: localisation key to text, filled at start-up on the
// user-interface thread before any other thread runs, and only read afterwards, so
// lookups take no lock.
#pragma once

#include <QString>
#include <QStringView>

namespace Zivi {

// The text of a key; an empty text for a key that no table defines. Never changes the
// table.
QString LookupText(QStringView key);

// Sets one entry; a later entry for the same key replaces the earlier one. Start-up only.
void SetText(const QString &key, const QString &text);

// Empties the table (a fresh start in tests). Start-up only.
void ClearTextTable();

} // namespace Zivi
