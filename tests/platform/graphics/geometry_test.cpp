// Geometries: fill containment with both fill modes, hollow figures, stroke containment and
// transforms.
#include <gtest/gtest.h>

#include "platform/graphics/graphics_factory.h"

namespace {

using namespace Platform;

// A five-pointed star drawn in one figure: its centre is inside with winding fill and a hole
// with alternate fill.
ComPtr<Geometry> Star(FillMode mode, FigureBegin begin = FigureBegin::Filled)
{
    ComPtr<GraphicsFactory> factory;
    GetGraphicsFactory(&factory);
    ComPtr<Geometry> path;
    factory->CreatePathGeometry(&path);
    ComPtr<GeometrySink> sink;
    path->Open(&sink);
    sink->SetFillMode(mode);
    // Joining every second corner of a pentagon makes the lines cross, so the centre is circled
    // twice: winding number 2 counts as inside, but an even crossing count leaves a hole under
    // alternate fill.
    const Point2F p[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    sink->BeginFigure(p[0], begin);
    sink->AddLines(p + 1, 4);
    sink->EndFigure(FigureEnd::Closed);
    EXPECT_EQ(sink->Close(), S_OK);
    return path;
}

// inside starts false, so a failing call also reads as not filled while the check records the
// failure.
bool Fills(Geometry *g, Point2F p, const Matrix3x2 *transform = nullptr)
{
    bool inside = false;
    EXPECT_EQ(g->FillContainsPoint(p, transform, kDefaultFlatteningTolerance, &inside), S_OK);
    return inside;
}

TEST(Geometry, WindingFillsTheStarsCentreAlternateLeavesAHole)
{
    EXPECT_TRUE(Fills(Star(FillMode::Winding).Get(), {50, 45}));
    EXPECT_FALSE(Fills(Star(FillMode::Alternate).Get(), {50, 45}));
    // A point of the star is circled only once, so it is filled under either mode.
    EXPECT_TRUE(Fills(Star(FillMode::Alternate).Get(), {50, 10})) << "a point of the star";
}

TEST(Geometry, HollowFiguresAreNeverFilled)
{
    // (50, 10) is filled for a filled figure, so only the hollow start keeps it out.
    EXPECT_FALSE(Fills(Star(FillMode::Winding, FigureBegin::Hollow).Get(), {50, 10}));
}

TEST(Geometry, SinkMisuseIsRefused)
{
    ComPtr<Geometry> path;
    ASSERT_EQ(Geometry::CreatePath(&path), S_OK);
    ComPtr<GeometrySink> sink;
    ASSERT_EQ(path->Open(&sink), S_OK);
    ComPtr<GeometrySink> second;
    // A path can be opened only once, a sink cannot close while a figure is open, and a rectangle
    // cannot be opened at all.
    EXPECT_EQ(path->Open(&second), E_UNEXPECTED) << "a path is opened once";
    sink->BeginFigure({0, 0}, FigureBegin::Filled);
    EXPECT_EQ(sink->Close(), E_UNEXPECTED) << "figure still open";

    ComPtr<Geometry> rectangle;
    ASSERT_EQ(Geometry::CreateRectangle({0, 0, 1, 1}, &rectangle), S_OK);
    EXPECT_EQ(rectangle->Open(&second), E_UNEXPECTED);
}

TEST(Geometry, StrokeContainsPointsWithinHalfTheWidth)
{
    ComPtr<Geometry> line;
    ASSERT_EQ(Geometry::CreatePath(&line), S_OK);
    ComPtr<GeometrySink> sink;
    ASSERT_EQ(line->Open(&sink), S_OK);
    sink->BeginFigure({10, 50}, FigureBegin::Hollow);
    sink->AddLine({90, 50});
    sink->EndFigure(FigureEnd::Open);
    ASSERT_EQ(sink->Close(), S_OK);

    // A width of 10 reaches 5 either side of y = 50, so 54.9 and 45.1 are in and 55.2 is out; (95,
    // 50) is 5 past the end at x = 90 and is out because a flat cap adds no length.
    const std::pair<Point2F, bool> cases[] = {
        {{50, 50}, true}, {{50, 54.9f}, true}, {{50, 45.1f}, true},
        {{50, 55.2f}, false}, {{50, 40}, false}, {{95, 50}, false} /* flat cap */};
    for (const auto &[point, expected] : cases) {
        // inside starts as the wrong answer, so a call that never writes it fails the check.
        bool inside = !expected;
        ASSERT_EQ(line->StrokeContainsPoint(point, 10, nullptr, nullptr, kDefaultFlatteningTolerance, &inside), S_OK);
        EXPECT_EQ(inside, expected) << point.x << "," << point.y;
    }
}

TEST(Geometry, ContainmentFollowsTheTransform)
{
    ComPtr<Geometry> square;
    ASSERT_EQ(Geometry::CreateRectangle({0, 0, 10, 10}, &square), S_OK);
    // The product applies the translation first, then the scale: the square's 0..10 becomes
    // 100..110, then 200..220, as the bounds check shows; (215, 15) maps back to (7.5, 7.5),
    // inside, while (5, 5) maps back to x = -97.5, outside.
    const Matrix3x2 moved = Matrix3x2::Translation(100, 0) * Matrix3x2::Scale(2, 2);
    EXPECT_FALSE(Fills(square.Get(), {5, 5}, &moved));
    EXPECT_TRUE(Fills(square.Get(), {215, 15}, &moved));
    RectF bounds;
    ASSERT_EQ(square->GetBounds(&moved, &bounds), S_OK);
    EXPECT_EQ(bounds, (RectF {200, 0, 220, 20}));
}

TEST(Matrix3x2, InverseUndoesAndRotationTurnsClockwiseOnScreen)
{
    Matrix3x2 m = Matrix3x2::Rotation(30, {5, 7}) * Matrix3x2::Scale(2, 3) * Matrix3x2::Translation(4, -1);
    Matrix3x2 inverse = m;
    ASSERT_TRUE(inverse.Invert());
    const Point2F back = inverse.TransformPoint(m.TransformPoint({11, 13}));
    EXPECT_NEAR(back.x, 11, 1e-3);
    EXPECT_NEAR(back.y, 13, 1e-3);

    // With y pointing down on screen, taking (1, 0) to (0, 1) is a clockwise quarter turn.
    const Point2F turned = Matrix3x2::Rotation(90).TransformPoint({1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    // This matrix is singular, with determinant 1 · 0 − 0 · 2 = 0, so Invert must return false.
    Matrix3x2 flat {1, 0, 2, 0, 0, 0};
    EXPECT_FALSE(flat.Invert());
}

} // namespace
