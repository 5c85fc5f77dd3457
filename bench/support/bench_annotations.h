// Annotations for the benches that draw pages: small committed shapes spread over a
// 1920 x 1080 page, the four kinds in turn.
#pragma once

#include "drawing/device/committed_layer.h"
#include "drawing/operations/draw_geometry_operation_interface.h"
#include "platform/graphics/render_target.h"

namespace BenchSupport {

// The i-th shape: a rectangle, ellipse, line or arrow of 40 x 30 at a place that depends on i.
inline ComPtr<Zivi::IImageOperation> AnnotationShape(Platform::RenderTarget *target, int i)
{
    ComPtr<Zivi::IImageOperation> created;
    Zivi::CreateDrawGeometryOperation(&created);
    const auto op = Zivi::DrawingOf(created.Get());
    const Zivi::OperationKind kinds[] = { Zivi::OperationKind::Rectangle,
        Zivi::OperationKind::Ellipse, Zivi::OperationKind::Line, Zivi::OperationKind::Arrow };
    op->SetKind(kinds[i % 4]);
    op->SetLineColor(0.1f, 0.2f, 0.9f, 1);
    op->SetFillColor(1, 0.7f, 0.75f, 1);
    op->SetScale(1, nullptr);
    op->SetStrokeWidth(6);
    const float x = float((i * 97) % 1700), y = float((i * 53) % 900);
    op->AddPoint(target, x, y);
    op->AddPoint(target, x, y);
    op->AddPoint(target, x + 40, y + 30); // small: the layer's coverage stays modest
    op->SetSelected(0);
    return created;
}

} // namespace BenchSupport
