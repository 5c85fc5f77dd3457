/*
 * Keeps one process-wide table from (number, upper-cased type) to a picture location, guarded by a
 * single mutex, and resolves relative locations through ResourceFilePath so that they stay inside
 * the Resources folder.
 */
#include "platform/graphics/bitmap_resources.h"

#include <QDir>
#include <map>
#include <mutex>
#include <utility>

#include "platform/paths/resources_folder.h"

namespace Platform {

namespace {

std::mutex g_tableMutex;

std::map<std::pair<int, QString>, QString> &Table()
{
    static std::map<std::pair<int, QString>, QString> table;
    return table;
}

} // namespace

QString ResourcesFolder()
{
    const QString configured = qEnvironmentVariable("DOCUVIO_RESOURCES_DIR");
    if (!configured.isEmpty()) return QDir::cleanPath(configured);
    return QDir::cleanPath(ProgramResourcesFolder());
}

QString ResourceFilePath(const QString &fileName)
{
    QString name = fileName;
    name.replace(u'\\', u'/');
    // Backslashes become slashes first, so a "..\x" name is caught as well; a leading ':' is
    // refused so that Qt resource paths cannot pass as folder files.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u':')) return {};
    for (const QString &part : name.split(u'/'))
        if (part == QStringLiteral("..")) return {};
    return ResourcesFolder() + u'/' + name;
}

void RegisterBitmapResource(int number, const QString &type, const QString &location)
{
    std::lock_guard lock(g_tableMutex);
    Table()[{number, type.toUpper()}] = location;
}

QString FindBitmapResource(int number, const QString &type)
{
    QString location;
    {
        std::lock_guard lock(g_tableMutex);
        const auto it = Table().find({number, type.toUpper()});
        if (it == Table().end()) return {};
        location = it->second;
    }
    // The location is copied out under the lock and resolved after it; a relative one with a ".."
    // part comes back empty.
    if (location.startsWith(u':') || QDir::isAbsolutePath(location)) return location;
    return ResourceFilePath(location);
}

} // namespace Platform
