#include "settings/text_table.h"

#include <map>

namespace Zivi {
namespace {

    // Key order, as the table has always been kept.
    std::map<QString, QString, std::less<>> &Table()
    {
        static std::map<QString, QString, std::less<>> table;
        return table;
    }

} // namespace

QString LookupText(QStringView key)
{
    const auto &table = Table();
    const auto found = table.find(key);
    return found == table.end() ? QString() : found->second;
}

void SetText(const QString &key, const QString &text)
{
    Table()[key] = text;
}

void ClearTextTable()
{
    Table().clear();
}

} // namespace Zivi
