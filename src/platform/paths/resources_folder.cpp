/*
 * Chooses the Resources folder by testing candidate folders on disk, and remembers the answer for
 * the running program.
 */
#include "platform/paths/resources_folder.h"

#include <QDir>
#include <QFileInfo>

#include "platform/filesystem/program_folder.h"

namespace Platform {

QString ResourcesFolderFor(const QString &programFolder)
{
    const QString beside = programFolder + QStringLiteral("Resources/");
    // An empty programFolder returns here without probing the installed location.
    if (QFileInfo(beside).isDir() || programFolder.isEmpty()) return beside;
    // The build system gives the installed folder relative to the installed program's.
    const QString installed
        = QDir::cleanPath(programFolder + QStringLiteral(DOCUVIO_INSTALLED_RESOURCES_FROM_PROGRAM))
        + u'/';
    return QFileInfo(installed).isDir() ? installed : beside;
}

QString ProgramResourcesFolder()
{
    // Worked out on the first call only, so later changes on disk are not seen.
    static const QString folder = ResourcesFolderFor(ProgramFolder());
    return folder;
}

} // namespace Platform
