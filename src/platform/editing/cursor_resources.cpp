/*
 * Loads cursors by number from the Cursors.ini table in the resources folder. Each loaded cursor
 * is cached per resources folder, behind one lock, for the life of the process. The lock is held
 * across the load, so concurrent callers load each cursor only once.
 */
#include "platform/editing/cursor_resources.h"

#include <QSettings>
#include <map>
#include <mutex>

#include "platform/graphics/bitmap_resources.h"

namespace Platform {

HCURSOR LoadCursorResource(int number)
{
    static std::mutex lock;
    // Keyed by folder so that a changed resources folder gets its own cache; nothing is ever
    // removed from it.
    static std::map<QString, std::map<int, HCURSOR>> loaded; // by resources folder
    const QString folder = ResourcesFolder() + QStringLiteral("/Cursors/");
    std::lock_guard guard(lock);
    auto &cursors = loaded[folder];
    if (const auto found = cursors.find(number); found != cursors.end()) return found->second;

    const QSettings table(folder + QStringLiteral("Cursors.ini"), QSettings::IniFormat);
    const QString section = QString::number(number) + QLatin1Char('/');
    const QString file = table.value(section + QStringLiteral("File")).toString();
    // A missing entry, or a file name with a slash, is refused, so only files directly in the
    // Cursors folder load.
    if (file.isEmpty() || file.contains(QLatin1Char('/'))) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // An unlisted hotspot coordinate defaults to 0.
    const int hotX = table.value(section + QStringLiteral("HotspotX"), 0).toInt();
    const int hotY = table.value(section + QStringLiteral("HotspotY"), 0).toInt();
    HCURSOR cursor = LoadCursorFromImage((folder + file).toStdString(), hotX, hotY);
    // Failures are not cached, so a later call for the same number tries again.
    if (cursor) cursors[number] = cursor;
    return cursor;
}

} // namespace Platform
