/*
 * Reads the deployment's camera table file once and parses it into three lists chosen by bracketed
 * section headers. Entries are stored in upper case.
 */
#include "media/devices/camera_tables.h"

#include "platform/filesystem/whole_file.h"
#include "settings/localisation.h"
#include "base/log.h"

namespace Zivi {

namespace {

constexpr qsizetype kTablesFileLimit = 64 * 1024;

enum class Section { None, Supported, HardwareZoom, OtherZoom };

Section SectionNamed(QStringView name)
{
    if (name == u"SupportedCameras") return Section::Supported;
    if (name == u"HardwareZoomCameras") return Section::HardwareZoom;
    if (name == u"OtherZoomCameras") return Section::OtherZoom;
    return Section::None;
}

} // namespace

CameraTables ParseCameraTables(const QString &text)
{
    CameraTables tables;
    Section section = Section::None;
    const QStringList lines = text.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // Blank lines and lines starting with # are skipped in every section.
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // "[ HardwareZoomCameras ]" selects that section once the inner spaces are trimmed. An
            // unknown name selects None, which drops the following lines until the next known
            // header.
            section = SectionNamed(QStringView(line).mid(1, line.size() - 2).trimmed());
            continue;
        }
        const QString entry = line.toUpper();
        switch (section) {
        case Section::Supported: {
            const QStringList parts = entry.split(u' ', Qt::SkipEmptyParts);
            // A supported line must split into exactly two words: "ABC 123" adds the pair ("ABC",
            // "123"), while one word or three words are dropped.
            if (parts.size() == 2) tables.supported.emplace_back(parts[0], parts[1]);
            break;
        }
        case Section::HardwareZoom:
            tables.hardwareZoom.append(entry);
            break;
        case Section::OtherZoom:
            tables.otherZoom.append(entry);
            break;
        case Section::None:
            break;
        }
    }
    return tables;
}

const CameraTables &DeploymentCameraTables()
{
    // Parsed once, on the first call. A missing file is logged and gives empty tables, which then
    // stay cached for the life of the process.
    static const CameraTables tables = [] {
        const QString path = ProgramResourcesFolder() + QStringLiteral("CameraTables.txt");
        const auto bytes = Platform::ReadWholeFile(path, kTablesFileLimit);
        if (!bytes) {
            WriteLog("%s:%d:camera tables missing: %s", __FILE__, __LINE__, qUtf8Printable(path));
            return CameraTables {};
        }
        return ParseCameraTables(QString::fromUtf8(*bytes));
    }();
    return tables;
}

} // namespace Zivi
