/*
 * Assembles the content of the platform about dialog and runs it: a localised caption and name
 * with the product version, the picture and page from the program's resource folder, and a least
 * size read from a small profile file by a line parser of its own.
 */
#include "ui/dialogs/about_window.h"

#include <QFile>
#include <QTextStream>

#include "platform/dialogs/about_dialog.h"
#include "settings/localisation.h"
#include "settings/text_table.h"

namespace Zivi {

namespace {
    QString TextOr(const char16_t *key, const char16_t *fallback)
    {
        const QString text = LookupText(key);
        return text.isEmpty() ? QString::fromUtf16(fallback) : text;
    }

    // A private profile value: the text after "key=" in the section, at most 512 characters.
    QString ProfileValue(
        const QString &path, const QString &section, const QString &key, const QString &fallback)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return fallback;
        QTextStream in(&file);
        bool inSection = false;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(u'[')) {
                // Each section header resets inSection, so a key is taken only from the named
                // section, the first match wins, and names compare case-insensitively.
                inSection = line.mid(1, line.indexOf(u']') - 1)
                                .trimmed()
                                .compare(section, Qt::CaseInsensitive)
                    == 0;
                continue;
            }
            // The test equals > 0 skips lines without '=' and lines that start with it.
            const qsizetype equals = line.indexOf(u'=');
            if (inSection && equals > 0
                && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                return line.mid(equals + 1).trimmed().left(512);
        }
        return fallback;
    }
} // namespace

// A value that is not a number reads as 0 through toInt; a line "AboutDialogWidth = 640" in the
// section gives 640.
void ReadAboutLayout(const QString &profilePath, int *width, int *height)
{
    const QString section = QStringLiteral("AboutLayoutData");
    *width = ProfileValue(
        profilePath, section, QStringLiteral("AboutDialogWidth"), QStringLiteral("500"))
                 .toInt();
    *height = ProfileValue(
        profilePath, section, QStringLiteral("AboutDialogHeight"), QStringLiteral("500"))
                  .toInt();
}

void RunAboutWindow(HWND owner)
{
    Platform::AboutDialogContent content;
    content.caption = TextOr(u"5kV-Vb-QxS.title", u"About Docuvio Pro");
    content.nameAndVersion = TextOr(u"1Xt-HY-uBw.title", u"Docuvio Pro") + QStringLiteral(" Ver:")
        + QStringLiteral(DOCUVIO_PRODUCT_VERSION);
    const QString resources = ProgramResourcesFolder();
    // The file names are appended straight onto the folder string, with no separator added here.
    content.picturePath = resources + QStringLiteral("AppIcon.ico");
    content.pagePath = resources + QStringLiteral("About.html");
    ReadAboutLayout(resources + QStringLiteral("AboutProfile.ini"), &content.minimumWidth,
        &content.minimumHeight);
    Platform::RunAboutDialog(owner, content);
}

} // namespace Zivi
