// Pointer and pen input: what a press, a drag and a release make, move, resize and commit.
#include <cmath>
#include <functional>

#include "tool_test_support.h"

namespace Zivi::Testing {
namespace {

    using ToolPointer = ToolFixture;

    TEST_F(ToolPointer, ClickWithoutMovementIsDroppedAtTheNextPress)
    {
        device->SetTool(6);
        device->MouseDown(200, 200);
        device->MouseUp(200, 200);
        EXPECT_EQ(CurrentKind(), OperationKind::Rectangle);
        EXPECT_EQ(device->CommittedCount(), 0);
        // The next press, elsewhere, drops it and starts a new one.
        device->MouseDown(500, 300);
        device->MouseUp(500, 300);
        EXPECT_EQ(device->CommittedCount(), 0);
        // Nor does changing the tool commit the zero-size shape.
        device->SetTool(7);
        EXPECT_EQ(device->CommittedCount(), 0);
        EXPECT_FALSE(device->CurrentOperation());
    }

    TEST_F(ToolPointer, ShapeStaysCurrentAfterReleaseAndFreehandIsCommitted)
    {
        device->SetTool(6);
        Drag({ 100, 100 }, { 300, 250 });
        EXPECT_EQ(device->CommittedCount(), 0);
        EXPECT_EQ(device->GetToolState().interaction, 2);
        ASSERT_GE(CurrentPoints().size(), 2u);
        EXPECT_TRUE(NearPoint(CurrentPoints().front(), Canvas(100, 100)));
        EXPECT_TRUE(NearPoint(CurrentPoints().back(), Canvas(300, 250)));

        device->SetTool(1);
        EXPECT_EQ(device->CommittedCount(), 1); // the tool change commits the rectangle
        Drag({ 100, 400 }, { 400, 420 });
        EXPECT_EQ(device->CommittedCount(), 2);
        EXPECT_FALSE(device->CurrentOperation());
    }

    // Where the second press lands decides what happens to the current rectangle.
    TEST_F(ToolPointer, PressOnBodyMovesOnHandleResizesElsewhereCommits)
    {
        device->SetTool(6);
        Drag({ 100, 100 }, { 300, 260 });
        const auto before = CurrentPoints();
        ASSERT_GE(before.size(), 2u);
        const float scale = device->WindowScale();

        // The body: the whole shape moves.
        device->MouseDown(200, 180);
        EXPECT_EQ(device->GetToolState().interaction, 1);
        device->MouseMove(240, 200);
        device->MouseUp(240, 200);
        auto moved = CurrentPoints();
        ASSERT_GE(moved.size(), 2u);
        EXPECT_TRUE(NearPoint(
            moved.front(), { before.front().x + 40 * scale, before.front().y + 20 * scale }));
        EXPECT_TRUE(NearPoint(
            moved.back(), { before.back().x + 40 * scale, before.back().y + 20 * scale }));
        EXPECT_EQ(device->CommittedCount(), 0);

        // The bottom-right handle: only that corner follows.
        std::vector<Platform::Point2F> handles;
        DrawingOf(device->CurrentOperation().Get())->GetHandles(&handles);
        ASSERT_GE(handles.size(), 8u);
        const Platform::Point2F corner = device->CanvasToTarget(handles[4]);
        const float shrink = device->ShrinkFactor();
        const float wx = corner.x / shrink;
        const float wy = corner.y / shrink;
        device->MouseDown(wx, wy);
        EXPECT_EQ(device->GetToolState().interaction, 1);
        device->MouseMove(wx + 50, wy + 30);
        device->MouseUp(wx + 50, wy + 30);
        const auto resized = CurrentPoints();
        ASSERT_GE(resized.size(), 2u);
        EXPECT_TRUE(NearPoint(resized.front(), moved.front()));
        EXPECT_TRUE(NearPoint(
            resized.back(), { moved.back().x + 50 * scale, moved.back().y + 30 * scale }));
        EXPECT_EQ(device->CommittedCount(), 0);

        // Elsewhere: committed, and a new rectangle begins.
        device->MouseDown(700, 450);
        EXPECT_EQ(device->CommittedCount(), 1);
        EXPECT_EQ(device->GetToolState().interaction, 2);
        device->MouseUp(700, 450);
    }

    TEST_F(ToolPointer, RedoKeepsTheRestOfTheListAndNewDrawingClearsIt)
    {
        device->SetTool(1);
        for (int i = 0; i < 3; ++i)
            Drag({ 100.0f, 100.0f + 60 * i }, { 500.0f, 120.0f + 60 * i });
        ASSERT_EQ(device->CommittedCount(), 3);
        EXPECT_EQ(device->Undo(), S_OK);
        EXPECT_EQ(device->Undo(), S_OK);
        EXPECT_EQ(device->RedoCount(), 2);
        EXPECT_EQ(device->Redo(), S_OK);
        EXPECT_EQ(device->RedoCount(), 1);
        EXPECT_EQ(device->CommittedCount(), 2);
        notes.Clear();
        Drag({ 100, 400 }, { 500, 420 });
        EXPECT_EQ(device->RedoCount(), 0);
        EXPECT_EQ(device->Redo(), E_FAIL);
        const auto redo = notes.Values(kNotifyRedoPossible);
        ASSERT_FALSE(redo.empty());
        EXPECT_EQ(redo.back(), 0);
    }

    TEST_F(ToolPointer, PenWithoutToolDrawsAndItsEraserErasesFiftyWide)
    {
        // A filled block to erase from.
        device->SetFillColor(0, 1, 0, 1);
        device->SetTool(6);
        Drag({ 100, 100 }, { 800, 450 });
        device->SetTool(0);
        ASSERT_EQ(device->CommittedCount(), 1);

        device->StylusDown(200, 300, QStringLiteral("Eraser"));
        for (int x = 220; x <= 700; x += 20)
            device->StylusMove(static_cast<float>(x), 300, QStringLiteral("Eraser"));
        device->StylusUp(700, 300, QStringLiteral("Eraser"));
        EXPECT_EQ(device->CommittedCount(), 2);

        const QImage picture = Annotation();
        const Platform::Point2F middle = Canvas(450, 300);
        int erased = 0;
        for (int y = 0; y < picture.height(); ++y)
            if (qAlpha(picture.pixel(static_cast<int>(middle.x), y)) == 0
                && y > static_cast<int>(Canvas(0, 100).y) + 5
                && y < static_cast<int>(Canvas(0, 450).y) - 5)
                ++erased;
        // Stroke widths are in pixels of the window target, as for the mouse.
        EXPECT_NEAR(erased, 50 * device->TargetScale(), 4);

        // The pen's tip draws freehand in the line colour.
        device->SetLineColor(1, 0, 0, 1);
        device->StylusDown(200, 480, QStringLiteral("Pen"));
        device->StylusMove(400, 480, QStringLiteral("Pen"));
        device->StylusUp(400, 480, QStringLiteral("Pen"));
        EXPECT_EQ(device->CommittedCount(), 3);
        const Platform::Point2F stroke = Canvas(300, 480);
        const QRgb drawn
            = Annotation().pixel(static_cast<int>(stroke.x), static_cast<int>(stroke.y));
        EXPECT_TRUE(Near(drawn, qRgb(255, 0, 0), 10));
    }

    // A pen or eraser step redraws only the part of the screen it changes, over whichever
    // earlier frame the window's back buffer holds. Every frame shown along the way must be the
    // one a whole redraw gives: a second device fed the same input redraws everything after
    // each step.
    TEST_F(ToolPointer, EveryFrameOfAStrokeIsTheFrameAWholeRedrawShows)
    {
        auto referenceSurface = std::make_shared<TestSurface>(QSize(960, 540));
        DrawDevice reference;
        ASSERT_EQ(reference.CreateDevice(notes.Handle(), referenceSurface), S_OK);
        ASSERT_EQ(reference.SetFrameSize(1920, 1080), S_OK);
        const QImage picture = QuadrantPicture(1920, 1080);
        int compared = 0;
        int differing = 0;
        // (A setting is followed by a present on both: the device shows it at the next one.)
        auto both = [&](const std::function<void(DrawDevice &)> &input) {
            input(*device);
            input(reference);
            reference.Present();
            ++compared;
            if (surface->Frame() != referenceSurface->Frame()) ++differing;
        };
        both([&](DrawDevice &d) { DrawPicture(d, picture); });
        both([](DrawDevice &d) { d.SetLineColor(1, 1, 0, 1); d.Present(); });
        both([](DrawDevice &d) { d.SetStrokeWidth(12); d.Present(); });
        both([](DrawDevice &d) { d.SetTool(kToolFreehand); d.Present(); });
        both([](DrawDevice &d) { d.MouseEnter(); });
        // The marker follows the pointer before the press.
        for (int i = 0; i < 6; ++i)
            both([i](DrawDevice &d) { d.MouseMove(100.0f + 9.0f * float(i), 100.0f + 4.0f * float(i)); });
        both([](DrawDevice &d) { d.MouseDown(150, 120); });
        for (int i = 1; i <= 40; ++i) {
            const float x = 150.0f + 17.0f * float(i);
            const float y = 260.0f + 120.0f * std::sin(float(i) / 5.0f);
            both([=](DrawDevice &d) { d.MouseMove(x, y); });
        }
        both([](DrawDevice &d) { d.MouseUp(830, 300); });
        // The eraser across the committed stroke, then the stylus's eraser and pen.
        both([](DrawDevice &d) { d.SetTool(kToolEraser); d.Present(); });
        both([](DrawDevice &d) { d.MouseDown(300, 80); });
        for (int i = 1; i <= 20; ++i)
            both([i](DrawDevice &d) { d.MouseMove(300.0f + 6.0f * float(i), 80.0f + 18.0f * float(i)); });
        both([](DrawDevice &d) { d.MouseUp(420, 440); });
        both([](DrawDevice &d) { d.SetTool(0); d.Present(); });
        both([](DrawDevice &d) { d.StylusDown(600, 100, QStringLiteral("Eraser")); });
        for (int i = 1; i <= 10; ++i)
            both([i](DrawDevice &d) { d.StylusMove(600.0f, 100.0f + 30.0f * float(i), QStringLiteral("Eraser")); });
        both([](DrawDevice &d) { d.StylusUp(600, 400, QStringLiteral("Eraser")); });
        both([](DrawDevice &d) { d.StylusDown(100, 500, QStringLiteral("Pen")); });
        for (int i = 1; i <= 10; ++i)
            both([i](DrawDevice &d) { d.StylusMove(100.0f + 70.0f * float(i), 500.0f - 5.0f * float(i), QStringLiteral("Pen")); });
        both([](DrawDevice &d) { d.StylusUp(800, 450, QStringLiteral("Pen")); });

        EXPECT_EQ(differing, 0) << "of " << compared << " frames";
        // The stroke is on the screen at all: the frames are not both empty.
        EXPECT_NE(surface->Frame().pixel(480, 270), 0u);
        EXPECT_EQ(device->CommittedCount(), 4);
    }

    TEST_F(ToolPointer, FreehandStrokeIsCommittedAtPointTenThousandAndOne)
    {
        device->SetTool(1);
        // An inactive page draws nothing on screen, which keeps ten thousand moves quick; the
        // stroke itself is built as on an active page.
        device->SetActive(0, nullptr, 0);
        device->MouseDown(100, 100);
        int move = 0;
        // The press gives two points; each move adds one.
        for (; move < 9998; ++move)
            device->MouseMove(
                100.0f + static_cast<float>(move % 700), 100.0f + static_cast<float>(move / 700));
        EXPECT_EQ(device->CommittedCount(), 0);
        EXPECT_TRUE(device->CurrentOperation());
        device->MouseMove(300, 300); // point 10001
        EXPECT_EQ(device->CommittedCount(), 1);
        EXPECT_FALSE(device->CurrentOperation());
        device->MouseMove(320, 320); // the rest of the drag draws nothing
        device->MouseUp(320, 320);
        EXPECT_EQ(device->CommittedCount(), 1);
        EXPECT_FALSE(device->CurrentOperation());
    }

    TEST_F(ToolPointer, PenWithAToolBehavesAsTheMouse)
    {
        device->SetTool(7);
        device->StylusDown(100, 100, QStringLiteral("Pen"));
        device->MouseMove(300, 200);
        device->StylusUp(300, 200, QStringLiteral("Pen"));
        EXPECT_EQ(CurrentKind(), OperationKind::Ellipse);
        EXPECT_EQ(device->CommittedCount(), 0);
        EXPECT_TRUE(NearPoint(CurrentPoints().back(), Canvas(300, 200)));
    }

} // namespace
} // namespace Zivi::Testing
