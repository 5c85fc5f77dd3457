// A canvas target and operations set up as the draw device sets them up, for the tests of the
// drawing operations.
#pragma once

#include <gtest/gtest.h>
#include <initializer_list>

#include "drawing/operations/draw_geometry_operation_interface.h"
#include "platform/graphics/graphics_factory.h"

namespace docuvio_test {

using Zivi::IDrawGeometryOperation;
using Zivi::OperationKind;
using Point = Platform::Point2F;

inline ComPtr<Platform::RenderTarget> MakeCanvas(std::uint32_t width = 200, std::uint32_t height = 150)
{
    ComPtr<Platform::GraphicsFactory> factory;
    EXPECT_EQ(Platform::GetGraphicsFactory(&factory), S_OK);
    ComPtr<Platform::RenderTarget> target;
    EXPECT_EQ(factory->CreateOffscreenRenderTarget({width, height}, &target), S_OK);
    return target;
}

// A new operation of the kind, with colours, width and font: the first point given twice (as the device does), then the
// others.
inline ComPtr<IDrawGeometryOperation> MakeOperation(OperationKind kind, Platform::RenderTarget *target,
                                                    std::initializer_list<Point> points,
                                                    float strokeWidth = 10)
{
    ComPtr<Zivi::IImageOperation> created;
    EXPECT_EQ(Zivi::CreateDrawGeometryOperation(&created), S_OK);
    ComPtr<IDrawGeometryOperation> op;
    EXPECT_EQ(created.As(&op), S_OK);
    op->SetKind(kind);
    op->SetLineColor(0, 0, 1, 1);
    op->SetFillColor(1, 0.5f, 0.5f, 1);
    op->SetScale(1, nullptr);
    op->SetStrokeWidth(strokeWidth);
    Zivi::FontRecord font;
    font.SetFamily(QStringLiteral("DejaVu Sans"));
    font.SetLocale(QStringLiteral("en-us"));
    font.size = 18;
    EXPECT_EQ(op->SetFont(font), S_OK);
    bool first = true;
    for (const Point &p : points) {
        if (first) {
            EXPECT_EQ(op->AddPoint(target, p.x, p.y), S_OK);
        }
        first = false;
        EXPECT_EQ(op->AddPoint(target, p.x, p.y), S_OK);
    }
    return op;
}

inline std::vector<Point> PointsOf(IDrawGeometryOperation *op)
{
    std::vector<Point> points;
    op->GetPoints(&points);
    return points;
}

inline std::vector<Point> HandlesOf(IDrawGeometryOperation *op)
{
    std::vector<Point> handles;
    op->GetHandles(&handles);
    return handles;
}

} // namespace docuvio_test
