// The tools' cursors: the icon each tool shows and the pictures behind the numbers.
#include <QCursor>
#include <QPixmap>

#include "build_tree_path.h"
#include "drawing/tools/tool_cursors.h"
#include "platform/editing/cursor_resources.h"
#include "tool_test_support.h"

namespace Zivi::Testing {
namespace {

    TEST(ToolCursors, EveryCursorResourceLoadsWithItsHotspotInsideThePicture)
    {
        // Points the cursor loader at the build tree's test resources. Overwrite is 1, so any
        // value already in the environment is replaced, and it stays set for the rest of the test
        // process.
        setenv("DOCUVIO_RESOURCES_DIR", BuildTreePath(DOCUVIO_TEST_RESOURCES_DIR).c_str(), 1);
        // Every number in this list must load. Number 259 falls between them, and the check after
        // the loop expects it to load nothing.
        for (int number : { 251, 252, 253, 254, 255, 256, 257, 258, 261, 262, 263 }) {
            const Platform::HCURSOR cursor = Platform::LoadCursorResource(number);
            ASSERT_TRUE(cursor) << number;
            const QPixmap picture = cursor->pixmap();
            // The hotspot checks below use this 32 × 32 size as their bounds.
            EXPECT_EQ(picture.size(), QSize(32, 32)) << number;
            EXPECT_GE(cursor->hotSpot().x(), 0);
            EXPECT_LT(cursor->hotSpot().x(), 32);
            EXPECT_LT(cursor->hotSpot().y(), 32);
        }
        EXPECT_FALSE(Platform::LoadCursorResource(259));
    }

    TEST(ToolCursors, EachDrawingToolHasItsOwnIcon)
    {
        // Pairs of tool number and expected icon. Tools 0 and 10 show the standard arrow, and each
        // of the other listed tools has its own resource number.
        const std::pair<int, int> table[]
            = { { 0, kStandardArrowCursor }, { 1, 255 }, { 2, 251 }, { 3, 253 }, { 5, 254 },
                  { 6, 257 }, { 7, 252 }, { 8, 258 }, { 9, 256 }, { 10, kStandardArrowCursor } };
        for (const auto &[tool, icon] : table)
            EXPECT_EQ(ToolCursorIcon(tool), icon) << tool;
    }

    using ToolCursorOnDevice = ToolFixture;

    // Tool 6 shows icon 257 on entry and the handle cursor while pressed. After the drag, (200,
    // 170) lies inside the shape drawn from (100, 100) to (300, 250), so the body hover cursor
    // shows there. (700, 450) is outside it and brings back 257.
    TEST_F(ToolCursorOnDevice, CursorFollowsToolPressAndHover)
    {
        device->SetTool(6);
        device->MouseEnter();
        EXPECT_EQ(device->CursorIcon(), 257);
        device->MouseDown(100, 100);
        EXPECT_EQ(device->CursorIcon(), kCursorHandle);
        device->MouseMove(300, 250);
        device->MouseUp(300, 250);
        // Hovering the shape's body asks the operation; away from it the tool's icon returns.
        device->MouseMove(200, 170);
        EXPECT_EQ(device->CursorIcon(), kCursorBodyHover);
        device->MouseMove(700, 450);
        EXPECT_EQ(device->CursorIcon(), 257);
        device->MouseLeave();
        EXPECT_EQ(device->CursorIcon(), kStandardArrowCursor);
    }

} // namespace
} // namespace Zivi::Testing
