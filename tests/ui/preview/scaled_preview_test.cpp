// The preview pane at a device pixel ratio of 2: a mouse stroke drawn with the toolkit's own
// events starts and continues under the pointer (presses come through the stylus input in
// window pixels, moves through the mouse-move handler in DIPs).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QGuiApplication>

#include "private_folders.h"
#include "ui/preview/window_preview.h"
#include "ui_test_support.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;

class ScaledPreviewTest : public MainWindowFixture {
protected:
    PrivateFolders folders;
};

TEST_F(ScaledPreviewTest, AMouseStrokeFollowsThePointer)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    ComPtr<WindowApiHelpers::IWindow> window;
    ComPtr<WindowPreview> pane = MakeBar<WindowPreview>(20, 20, 320, 180, &window);
    QDeadlineTimer deadline(10000);
    while (!pane->CurrentSource() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_NE(pane->CurrentSource(), nullptr);
    pane->SetMode(kModeDrawing);
    Platform::SendMessage(HandleOf(window.Get()), WM_COMMAND, MAKEWPARAM(PreviewCommand::kFirstTool, 0), 0); // freehand
    DrawDevice &board = pane->BoardSource()->Device();

    // Logical (toolkit) positions; the window's pixels are twice as many.
    Press(window.Get(), 100, 50);
    MoveWithButton(window.Get(), 150, 75);
    const std::vector<Platform::Point2F> points = board.CurrentPoints();
    ASSERT_GE(points.size(), 2u);
    const Platform::Point2F start = board.WindowToCanvas(200, 100);
    const Platform::Point2F end = board.WindowToCanvas(300, 150);
    EXPECT_NEAR(points.front().x, start.x, 1.5f);
    EXPECT_NEAR(points.front().y, start.y, 1.5f);
    EXPECT_NEAR(points.back().x, end.x, 1.5f);
    EXPECT_NEAR(points.back().y, end.y, 1.5f);
    Release(window.Get(), 150, 75);
    EXPECT_EQ(board.CommittedCount(), 1);
}

} // namespace
