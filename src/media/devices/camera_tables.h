// The deployment tables of the cameras the program knows, read from "CameraTables.txt" in
// the "Resources" folder: the supported cameras (vendor and product pairs "VID_xxxx" and
// "PID_xxxx"), the cameras that zoom in hardware and the further cameras whose path marks a
// zoom-capable camera (both as "VID_xxxx&PID_xxxx" substrings of the device path).
//
// File form: a "[section]" line starts a table ("SupportedCameras", "HardwareZoomCameras",
// "OtherZoomCameras"); each further non-empty line that does not start with "#" is one
// entry (a supported camera is its two strings separated by blanks). Entries are kept in
// upper case, in file order.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace Zivi {

struct CameraTables {
    std::vector<std::pair<QString, QString>> supported; // (vendor, product)
    QStringList hardwareZoom;
    QStringList otherZoom;
};

// Parses the text of a tables file; unknown sections and malformed entries are skipped.
CameraTables ParseCameraTables(const QString &text);

// The tables of the program's "Resources" folder, read once; empty tables (and a log line)
// when the file is missing or unreadable.
const CameraTables &DeploymentCameraTables();

} // namespace Zivi
