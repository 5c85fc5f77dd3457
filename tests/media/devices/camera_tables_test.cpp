/*
 * Checks that camera table text is split into sections, with comments, blank lines, unknown
 * sections and CR line ends skipped, and that identifiers come out upper-cased.
 */
#include <gtest/gtest.h>

#include "media/devices/camera_tables.h"

namespace Zivi {
namespace {

TEST(CameraTables, SectionsCommentsAndCaseAreRead)
{
    const CameraTables tables = ParseCameraTables(QStringLiteral(
        "# comment\n"
        "[SupportedCameras]\n"
        "vid_1a2b  PID_0c0d\n"
        "VID_FFFF\n" // one string only: skipped
        "[HardwareZoomCameras]\n"
        "  vid_1a2b&pid_0c0d  \n"
        "\n"
        "[Unknown]\n"
        "VID_9999&PID_9999\n"
        "[OtherZoomCameras]\r\n"
        "VID_2222&PID_3333\r\n"));
    ASSERT_EQ(tables.supported.size(), 1u);
    EXPECT_EQ(tables.supported[0].first, QStringLiteral("VID_1A2B"));
    EXPECT_EQ(tables.supported[0].second, QStringLiteral("PID_0C0D"));
    // Zoom lines are kept whole, trimmed and upper-cased, not split at the ampersand.
    EXPECT_EQ(tables.hardwareZoom, QStringList {QStringLiteral("VID_1A2B&PID_0C0D")});
    EXPECT_EQ(tables.otherZoom, QStringList {QStringLiteral("VID_2222&PID_3333")});
}

} // namespace
} // namespace Zivi
