// Drawing operations: handles, the arrow outline, bounds, hit tests, drags, rescaling and the
// small editing operations.
#include <gtest/gtest.h>
#include <ostream>
#include <thread>

#include "drawing/operations/arrow_shape.h"
#include "operation_test_support.h"

namespace {

using namespace docuvio_test;
using Zivi::kCursorBodyHover;
using Zivi::kCursorBodyPressed;
using Zivi::kCursorHandle;

// One drag direction: its name, the two points given, and the eight handles expected in order.
struct DragCase {
    const char *name;
    Point first;
    Point last;
    std::array<Point, 8> handles;
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const DragCase &c, std::ostream *out)
{
    *out << c.name;
}

class HandlePositions : public ::testing::TestWithParam<DragCase> {};

TEST_P(HandlePositions, StartAtTheFirstCornerAndGoRoundAlongXFirst)
{
    const DragCase &c = GetParam();
    const auto canvas = MakeCanvas();
    const auto op = MakeOperation(OperationKind::Rectangle, canvas.Get(), {c.first, c.last});
    const std::vector<Point> handles = HandlesOf(op.Get());
    ASSERT_EQ(handles.size(), 8u);
    // Handle order: the first corner, the middle of its edge along x, the far corner along x, the
    // middle of that side, the last corner, then back along x and up, eight in all.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(handles[i].x, c.handles[i].x) << c.name << " handle " << i;
        EXPECT_FLOAT_EQ(handles[i].y, c.handles[i].y) << c.name << " handle " << i;
    }
}

// Each middle is the first coordinate plus half the whole size toward the last, in integers: width
// 21 gives 10, so x 20 from 10 and 21 from 31; height 25 gives 12, so y 32 from 20 and 33 from 45.
INSTANTIATE_TEST_SUITE_P(
    AllDirections, HandlePositions,
    ::testing::Values(
        DragCase {"down_right", {10, 20}, {31, 45},
                  {{{10, 20}, {20, 20}, {31, 20}, {31, 32}, {31, 45}, {20, 45}, {10, 45}, {10, 32}}}},
        DragCase {"up_left", {31, 45}, {10, 20},
                  {{{31, 45}, {21, 45}, {10, 45}, {10, 33}, {10, 20}, {21, 20}, {31, 20}, {31, 33}}}},
        DragCase {"up_right", {10, 45}, {31, 20},
                  {{{10, 45}, {20, 45}, {31, 45}, {31, 33}, {31, 20}, {20, 20}, {10, 20}, {10, 33}}}},
        DragCase {"down_left", {31, 20}, {10, 45},
                  {{{31, 20}, {21, 20}, {10, 20}, {10, 32}, {10, 45}, {21, 45}, {31, 45}, {31, 32}}}},
        // Sizes are truncated before halving: 10.4 × 4.7 counts as 10 × 4.
        DragCase {"fractional", {0.5f, 0.5f}, {10.9f, 5.2f},
                  {{{0.5f, 0.5f}, {5.5f, 0.5f}, {10.5f, 0.5f}, {10.5f, 2.5f}, {10.5f, 4.5f}, {5.5f, 4.5f}, {0.5f, 4.5f}, {0.5f, 2.5f}}}}),
    [](const auto &test) { return std::string(test.param.name); });

// Compares within 1e-4, since the points come from floating-point arithmetic.
void ExpectPoint(Point actual, Point expected, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

TEST(ArrowShape, HeadIsARightAngledTriangleOnAShaftOneStrokeWide)
{
    Zivi::ArrowShape shape;
    // Arrow from (0, 0) to (100, 0) with stroke 10: the head is 15 long and 15 wide on each side,
    // the shaft half as wide as the stroke.
    ASSERT_TRUE(Zivi::BuildArrowShape({0, 0}, {100, 0}, 10, &shape));
    ExpectPoint(shape.base, {85, 0}, "base 1.5 × width from the tip");
    // Outline order: tip P, head corners C1 and C2, shaft corners S1 and S2 at the base, tail
    // corners E1 and E2.
    const char *names[] = {"P", "C1", "C2", "S1", "S2", "E1", "E2"};
    const Point expected[] = {{100, 0}, {85, 15}, {85, -15}, {85, 5}, {85, -5}, {0, 5}, {0, -5}};
    for (int i = 0; i < 7; ++i) ExpectPoint(shape.outline[static_cast<std::size_t>(i)], expected[i], names[i]);
    // A zero-length arrow builds nothing and returns false.
    EXPECT_FALSE(Zivi::BuildArrowShape({3, 3}, {3, 3}, 10, &shape));
}

TEST(ArrowShape, ArrowShorterThanItsHeadIsAllHead)
{
    Zivi::ArrowShape shape;
    // Length 10 is shorter than the 15-long head, so the base sits at the tail, the head's
    // half-width drops to the length, 10, and the shaft keeps a third of that.
    ASSERT_TRUE(Zivi::BuildArrowShape({0, 0}, {10, 0}, 10, &shape));
    ExpectPoint(shape.base, {0, 0}, "base at the tail");
    ExpectPoint(shape.outline[1], {0, 10}, "C1");
    ExpectPoint(shape.outline[2], {0, -10}, "C2");
    // The shaft corners collapse onto the head's base.
    ExpectPoint(shape.outline[3], {0, 10.0f / 3}, "S1");
    ExpectPoint(shape.outline[5], {0, 10.0f / 3}, "E1");
    ExpectPoint(shape.outline[4], {0, -10.0f / 3}, "S2");
    ExpectPoint(shape.outline[6], {0, -10.0f / 3}, "E2");
}

TEST(OperationBounds, PerKind)
{
    const auto canvas = MakeCanvas();
    struct Case {
        OperationKind kind;
        std::vector<Point> expected;
    };
    // Drawn up and to the left from (50, 60) to (20, 30), stroke width 10.
    const Case cases[] = {
        {OperationKind::Line, {{15, 25}, {58, 68}}},
        {OperationKind::Rectangle, {{15, 25}, {58, 68}}},
        {OperationKind::Ellipse, {{15, 25}, {58, 68}}},
        {OperationKind::TextBox, {{20, 30}, {50, 60}}},
        {OperationKind::Freehand, {{-1, -1}}},
        {OperationKind::Eraser, {{-1, -1}}},
        {OperationKind::Selection, {{-1, -1}}},
        {OperationKind::ImportedImage, {{-1, -1}}},
    };
    for (const Case &c : cases) {
        const auto op = MakeOperation(c.kind, canvas.Get(), {{50, 60}, {20, 30}});
        // Seeded with a sentinel point, so kinds that give no bounds show it unchanged.
        std::vector<Point> bounds {{-1, -1}};
        ASSERT_EQ(op->GetBounds(&bounds), S_OK);
        ASSERT_EQ(bounds.size(), c.expected.size()) << static_cast<int>(c.kind);
        for (std::size_t i = 0; i < bounds.size(); ++i) ExpectPoint(bounds[i], c.expected[i], "corner");
    }
}

TEST(OperationBounds, ArrowUsesItsOutlineAndFollowsAStrokeWidthChangeAtRender)
{
    const auto canvas = MakeCanvas();
    // Stroke 10: the head spans y 60..90; a margin of 3 on every side gives 17..123 × 57..93.
    const auto op = MakeOperation(OperationKind::Arrow, canvas.Get(), {{20, 75}, {120, 75}});
    std::vector<Point> bounds;
    ASSERT_EQ(op->GetBounds(&bounds), S_OK);
    ASSERT_EQ(bounds.size(), 2u);
    ExpectPoint(bounds[0], {17, 57}, "min: outline − 3");
    ExpectPoint(bounds[1], {123, 93}, "max: outline + 3");

    // The new width takes effect when Render rebuilds the head: half-width 30 spans 45..105, so
    // 42..108 with the margin.
    op->SetStrokeWidth(20);
    canvas->BeginDraw();
    ASSERT_EQ(op->Render(canvas.Get()), S_OK);
    ASSERT_EQ(canvas->EndDraw(), S_OK);
    ASSERT_EQ(op->GetBounds(&bounds), S_OK);
    ExpectPoint(bounds[0], {17, 42}, "head rebuilt for the new width");
    ExpectPoint(bounds[1], {123, 108}, "head rebuilt for the new width");
}

TEST(OperationHitTest, LineIsHitWithinHalfOfStrokeWidthPlusTen)
{
    const auto canvas = MakeCanvas();
    const auto op = MakeOperation(OperationKind::Line, canvas.Get(), {{20, 100}, {180, 100}});
    // Stroke width 10: the band reaches (10 + 10) / 2 = 10 from the line.
    const std::pair<Point, int> cases[] = {{{100, 100}, 1}, {{100, 109.5f}, 1}, {{100, 90.5f}, 1},
                                           {{100, 110.5f}, 0}, {{100, 89.5f}, 0}, {{100, 130}, 0}};
    for (const auto &[point, expected] : cases) {
        int cursor = -1;
        EXPECT_EQ(op->HitTest(canvas.Get(), point.x, point.y, 0, &cursor), expected) << point.y;
        EXPECT_EQ(cursor, expected ? kCursorBodyHover : -1) << point.y;
    }
}

TEST(OperationHitTest, PressOnTheBodyStartsAMoveAndHoverDoesNot)
{
    const auto canvas = MakeCanvas();
    const auto op = MakeOperation(OperationKind::Line, canvas.Get(), {{20, 100}, {180, 100}});
    int cursor = 0;
    // Argument 0 is a hover: it hits, but the drag after it moves nothing.
    ASSERT_EQ(op->HitTest(canvas.Get(), 100, 100, 0, &cursor), 1);
    ASSERT_EQ(op->Drag(canvas.Get(), 5, 5), S_OK);
    ExpectPoint(PointsOf(op.Get()).front(), {20, 100}, "hovering moves nothing");

    // With 1, a press, the cursor is kCursorBodyPressed and the drag moves every point and the
    // handles by the offset.
    ASSERT_EQ(op->HitTest(canvas.Get(), 100, 100, 1, &cursor), 1);
    EXPECT_EQ(cursor, kCursorBodyPressed);
    ASSERT_EQ(op->Drag(canvas.Get(), 5, -3), S_OK);
    const std::vector<Point> points = PointsOf(op.Get());
    ExpectPoint(points.front(), {25, 97}, "moved");
    ExpectPoint(points.back(), {185, 97}, "moved");
    ExpectPoint(HandlesOf(op.Get()).front(), {25, 97}, "handles follow");
}

TEST(OperationHitTest, TextBoxIsHitNearItsFrameOnly)
{
    const auto canvas = MakeCanvas();
    const auto op = MakeOperation(OperationKind::TextBox, canvas.Get(), {{20, 20}, {180, 120}}, 1);
    // The frame is hit on or a few pixels inside its edge, but not 10 pixels in or in the middle.
    EXPECT_EQ(op->HitTest(canvas.Get(), 60, 22, 0, nullptr), 1) << "on the top edge";
    EXPECT_EQ(op->HitTest(canvas.Get(), 24, 70, 0, nullptr), 1) << "near the left edge";
    EXPECT_EQ(op->HitTest(canvas.Get(), 100, 70, 0, nullptr), 0) << "inside the box";
    EXPECT_EQ(op->HitTest(canvas.Get(), 60, 30, 0, nullptr), 0) << "10 pixels inside";
}

TEST(OperationHitTest, HandleHitAlwaysResizesAndWinsOverTheBody)
{
    const auto canvas = MakeCanvas();
    const auto op = MakeOperation(OperationKind::Rectangle, canvas.Get(), {{20, 20}, {120, 80}});
    int cursor = 0;
    // Handle 4 (the last point) without a press.
    ASSERT_EQ(op->HitTest(canvas.Get(), 122, 82, 0, &cursor), 1);
    EXPECT_EQ(cursor, kCursorHandle);
    ASSERT_EQ(op->Drag(canvas.Get(), 10, 5), S_OK);
    std::vector<Point> points = PointsOf(op.Get());
    ExpectPoint(points.front(), {20, 20}, "first point stays");
    ExpectPoint(points.back(), {130, 85}, "last point follows handle 4");
    ExpectPoint(HandlesOf(op.Get())[4], {130, 85}, "handles recomputed");

    // Handle 2 (far corner of the first edge) moves the last x and the first y.
    ASSERT_EQ(op->HitTest(canvas.Get(), 130, 20, 1, &cursor), 1);
    EXPECT_EQ(cursor, kCursorHandle);
    // The drag of (−10, 4) gives last x 130 − 10 = 120 and first y 20 + 4 = 24.
    ASSERT_EQ(op->Drag(canvas.Get(), -10, 4), S_OK);
    points = PointsOf(op.Get());
    ExpectPoint(points.front(), {20, 24}, "first y");
    ExpectPoint(points.back(), {120, 85}, "last x");
}

TEST(OperationHitTest, LineEndHandleMovesThatPoint)
{
    const auto canvas = MakeCanvas();
    // The first point is given twice, so the last point has index 2 and so has its handle.
    const auto op = MakeOperation(OperationKind::Line, canvas.Get(), {{20, 100}, {180, 100}});
    ASSERT_EQ(PointsOf(op.Get()).size(), 3u);
    int cursor = 0;
    // (183, 97) is near the end at (180, 100); the drag of (−30, 20) puts it at (150, 120).
    ASSERT_EQ(op->HitTest(canvas.Get(), 183, 97, 0, &cursor), 1);
    EXPECT_EQ(cursor, kCursorHandle);
    ASSERT_EQ(op->Drag(canvas.Get(), -30, 20), S_OK);
    ExpectPoint(PointsOf(op.Get()).back(), {150, 120}, "end moved");
    ExpectPoint(PointsOf(op.Get()).front(), {20, 100}, "start stays");
}

TEST(OperationHitTest, ZeroSizedShapesHaveNoGeometryAndNoHandles)
{
    const auto canvas = MakeCanvas();
    for (OperationKind kind : {OperationKind::Rectangle, OperationKind::Ellipse, OperationKind::TextBox,
                               OperationKind::ImportedImage, OperationKind::Line, OperationKind::Arrow}) {
        // A single point has zero size: it is not hit and Render draws nothing at (50, 50) on a
        // canvas cleared to transparent.
        const auto op = MakeOperation(kind, canvas.Get(), {{50, 50}});
        EXPECT_EQ(op->HitTest(canvas.Get(), 50, 50, 1, nullptr), 0) << static_cast<int>(kind);
        canvas->BeginDraw();
        canvas->Clear(nullptr);
        EXPECT_EQ(op->Render(canvas.Get()), S_OK);
        ASSERT_EQ(canvas->EndDraw(), S_OK);
        EXPECT_EQ(canvas->PixelsNow().pixel(50, 50), 0u) << "nothing drawn for kind " << static_cast<int>(kind);
    }
}

TEST(OperationPoints, EmptyGetPointsLeavesTheVectorAndFinishFreezesThePoints)
{
    const auto canvas = MakeCanvas();
    ComPtr<Zivi::IImageOperation> created;
    ASSERT_EQ(Zivi::CreateDrawGeometryOperation(&created), S_OK);
    ComPtr<IDrawGeometryOperation> op;
    ASSERT_EQ(created.As(&op), S_OK);
    std::vector<Point> untouched {{7, 7}};
    // With no points, GetPoints and GetHandles return S_OK and leave the vector untouched.
    ASSERT_EQ(op->GetPoints(&untouched), S_OK);
    ASSERT_EQ(op->GetHandles(&untouched), S_OK);
    ASSERT_EQ(untouched.size(), 1u);
    EXPECT_EQ(untouched[0], (Point {7, 7}));

    op->SetKind(OperationKind::Rectangle);
    ASSERT_EQ(op->AddPoint(canvas.Get(), 10, 10), S_OK);
    ASSERT_EQ(op->AddPoint(canvas.Get(), 40, 30), S_OK);
    // After Finish, AddPoint still returns S_OK but adds nothing, so the points stay at the two
    // added by hand.
    ASSERT_EQ(op->Finish(canvas.Get()), S_OK);
    ASSERT_EQ(op->AddPoint(canvas.Get(), 90, 90), S_OK);
    const std::vector<Point> points = PointsOf(op.Get());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points.back(), (Point {40, 30}));
}

TEST(OperationPoints, IdleAndSelectedOperationsDoNotMove)
{
    const auto canvas = MakeCanvas();
    const auto op = MakeOperation(OperationKind::Ellipse, canvas.Get(), {{10, 10}, {50, 40}});
    // Without a press through HitTest, Drag moves nothing whether the operation is selected or
    // not.
    for (int selected : {0, 1}) {
        op->SetSelected(selected);
        ASSERT_EQ(op->Drag(canvas.Get(), 7, 7), S_OK);
        EXPECT_EQ(PointsOf(op.Get()).front(), (Point {10, 10}));
    }
}

TEST(OperationPoints, RescaleFollowsTheCanvasSize)
{
    const auto canvas = MakeCanvas();
    const auto op = MakeOperation(OperationKind::Rectangle, canvas.Get(), {{40, 30}, {100, 90}});
    // The canvas grew from 100 to 200 wide and from 75 to 150 high: ratios old / new.
    ASSERT_EQ(op->Rescale(canvas.Get(), 2.0f, 0.5f, 0.5f), S_OK);
    const std::vector<Point> points = PointsOf(op.Get());
    EXPECT_EQ(points.front(), (Point {80, 60}));
    EXPECT_EQ(points.back(), (Point {200, 180}));
    EXPECT_EQ(HandlesOf(op.Get())[4], (Point {200, 180}));
    // A zero ratio is refused with E_INVALIDARG.
    EXPECT_EQ(op->Rescale(canvas.Get(), 1, 0, 1), E_INVALIDARG) << "a zero ratio";
}

TEST(OperationInterfaces, AnswersBothIdentifiersAndIUnknown)
{
    ComPtr<Zivi::IImageOperation> created;
    ASSERT_EQ(Zivi::CreateDrawGeometryOperation(&created), S_OK);
    ComPtr<IDrawGeometryOperation> drawing;
    EXPECT_EQ(created.As(&drawing), S_OK);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(created.As(&unknown), S_OK);
    ComPtr<Zivi::IImageOperation> image;
    EXPECT_EQ(drawing.As(&image), S_OK);
    EXPECT_EQ(image.Get(), created.Get());
    ComPtr<Platform::RenderTarget> notAnOperation;
    // An unrelated interface is refused with E_NOINTERFACE, and a new operation's kind is None.
    EXPECT_EQ(created.As(&notAnOperation), E_NOINTERFACE);
    Zivi::OperationKind kind = Zivi::OperationKind::Line;
    ASSERT_EQ(drawing->GetKind(&kind), S_OK);
    EXPECT_EQ(kind, Zivi::OperationKind::None);
}

TEST(OperationImages, ImagePathBelongsToTheImageKinds)
{
    const auto canvas = MakeCanvas();
    // The path is kept only for imported and pasted images; for a rectangle the call still returns
    // S_OK but GetImagePath leaves the string alone.
    for (auto [kind, kept] : {std::pair {OperationKind::ImportedImage, true}, std::pair {OperationKind::PastedImage, true},
                              std::pair {OperationKind::Rectangle, false}}) {
        const auto op = MakeOperation(kind, canvas.Get(), {});
        ASSERT_EQ(op->SetImagePath(QStringLiteral("/pictures/a.png")), S_OK);
        QString path = QStringLiteral("unchanged");
        ASSERT_EQ(op->GetImagePath(&path), S_OK);
        EXPECT_EQ(path, kept ? QStringLiteral("/pictures/a.png") : QStringLiteral("unchanged"));
    }
}

} // namespace

namespace {

TEST(OperationFont, TextBoxWithAnUnusableFontKeepsItsFrame)
{
    const auto canvas = docuvio_test::MakeCanvas();
    ComPtr<Zivi::IImageOperation> created;
    ASSERT_EQ(Zivi::CreateDrawGeometryOperation(&created), S_OK);
    ComPtr<docuvio_test::IDrawGeometryOperation> op;
    ASSERT_EQ(created.As(&op), S_OK);
    op->SetKind(docuvio_test::OperationKind::TextBox);
    op->SetStrokeWidth(1);
    ASSERT_EQ(op->AddPoint(canvas.Get(), 20, 20), S_OK) << "a zero-sized box builds nothing";
    EXPECT_EQ(op->AddPoint(canvas.Get(), 180, 120), E_INVALIDARG) << "font size 0 cannot be made";
    // Even though the second point was refused, the box's frame is hit near its top edge at (60,
    // 21).
    EXPECT_EQ(op->HitTest(canvas.Get(), 60, 21, 0, nullptr), 1);
}

} // namespace

namespace {

// Pointer input on one thread while the render and snapshot paths read the same operation
// on another: each call sees a whole state, and nothing breaks.
TEST(OperationLocking, EditingAndReadingFromTwoThreads)
{
    const auto canvas = docuvio_test::MakeCanvas();
    const auto readerCanvas = docuvio_test::MakeCanvas();
    const auto op = docuvio_test::MakeOperation(docuvio_test::OperationKind::Rectangle, canvas.Get(),
                                                {{20, 20}, {60, 60}});
    // The writer keeps adding points and changing the stroke width; each reader round takes
    // points, bounds, a hit test and a render on its own canvas.
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            op->AddPoint(canvas.Get(), 60.0f + i % 50, 60.0f + i % 30);
            op->SetStrokeWidth(static_cast<float>(1 + i % 9));
        }
    });
    int consistent = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<docuvio_test::Point> points;
        std::vector<docuvio_test::Point> bounds;
        op->GetPoints(&points);
        op->GetBounds(&bounds);
        op->HitTest(readerCanvas.Get(), 40, 40, 0, nullptr);
        readerCanvas->BeginDraw();
        op->Render(readerCanvas.Get());
        readerCanvas->EndDraw();
        // A round counts only if it saw at least the three starting points and bounds in order.
        if (points.size() >= 3 && bounds.size() == 2 && bounds[0].x <= bounds[1].x) ++consistent;
    }
    writer.join();
    EXPECT_EQ(consistent, 2000);
    // Three starting points, the first given twice, plus 2000 added: none lost.
    EXPECT_EQ(docuvio_test::PointsOf(op.Get()).size(), 2003u);
}

} // namespace
