/*
 * Asks Qt for the documents location, falls back to ~/Documents when it is empty, and strips
 * closing slashes while keeping a lone "/".
 */
#include "platform/paths/documents_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace Platform {

QString DocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/Documents");
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

} // namespace Platform
