// A draw device on a test surface (see the device tests) driven through its tool operations
// in window pixels.
#pragma once

#include "../device/device_test_support.h"

namespace Zivi::Testing {

class ToolFixture : public DeviceFixture {
protected:
    void SetUp() override { MakeDevice({ 960, 540 }); }

    // A press, moves along the way in steps, and the release (window pixels).
    void Drag(Platform::Point2F from, Platform::Point2F to, int steps = 4)
    {
        device->MouseDown(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            device->MouseMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }
        device->MouseUp(to.x, to.y);
    }
    Platform::Point2F Canvas(float x, float y) { return device->WindowToCanvas(x, y); }
    OperationKind CurrentKind()
    {
        OperationKind kind = OperationKind::None;
        if (const auto current = DrawingOf(device->CurrentOperation().Get()))
            current->GetKind(&kind);
        return kind;
    }
    std::vector<Platform::Point2F> CurrentPoints()
    {
        std::vector<Platform::Point2F> points;
        device->GetCurrentOperation(&points, nullptr, nullptr);
        return points;
    }
    QImage Annotation() { return device->AnnotationBitmap()->Image(); }
};

inline bool NearPoint(Platform::Point2F a, Platform::Point2F b, float tolerance = 1.5f)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

} // namespace Zivi::Testing
