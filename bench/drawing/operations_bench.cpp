// Drawing operations under load.
//   addpoint_growth: the cost of one freehand AddPoint at 10,000 points divided by its cost
//     at 100 points. Near 1 when each point draws only its own segment.
//   render_1000_shapes_ms: median time to Render 1,000 mixed shapes on a 1920 × 1080 canvas,
//     beside the time to clear that canvas (the reference).
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "drawing/operations/draw_geometry_operation_interface.h"
#include "platform/graphics/graphics_factory.h"

namespace {

using Clock = std::chrono::steady_clock;
using Zivi::IDrawGeometryOperation;
using Zivi::OperationKind;

// Sorts a copy and takes the element at index size / 2, so an even count gives the upper of the
// two middle values (four values give index 2); the vector must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One 1920 × 1080 offscreen target, shared by the AddPoint and Render measurements in main.
ComPtr<Platform::RenderTarget> Canvas()
{
    ComPtr<Platform::GraphicsFactory> factory;
    Platform::GetGraphicsFactory(&factory);
    ComPtr<Platform::RenderTarget> canvas;
    factory->CreateOffscreenRenderTarget({1920, 1080}, &canvas);
    return canvas;
}

// The factory yields the generic image operation, which is then queried for its geometry
// interface; the font is set on every kind, though only TextBox shapes get text.
ComPtr<IDrawGeometryOperation> NewOperation(OperationKind kind, float width)
{
    ComPtr<Zivi::IImageOperation> created;
    Zivi::CreateDrawGeometryOperation(&created);
    ComPtr<IDrawGeometryOperation> op;
    created.As(&op);
    op->SetKind(kind);
    op->SetLineColor(0.1f, 0.2f, 0.9f, 1);
    op->SetFillColor(1, 0.7f, 0.75f, 1);
    op->SetStrokeWidth(width);
    Zivi::FontRecord font;
    font.SetFamily(QStringLiteral("DejaVu Sans"));
    font.SetLocale(QStringLiteral("en-us"));
    font.size = 14;
    op->SetFont(font);
    return op;
}

// A wandering stroke that never repeats a point, kept inside the canvas.
Platform::Point2F StrokePoint(int i)
{
    // Around the centre (960, 540), a slow swing of 800 by 450 plus a 40-pixel wiggle keeps x
    // within 120–1800 and y within 50–1030.
    const double t = i * 0.05;
    return {static_cast<float>(960 + 800 * std::sin(t * 0.13) + 40 * std::sin(t * 3.1)),
            static_cast<float>(540 + 450 * std::cos(t * 0.17) + 40 * std::cos(t * 2.3))};
}

// Median microseconds of one AddPoint on a stroke that already holds `existing` points.
double AddPointMicros(Platform::RenderTarget *canvas, int existing)
{
    auto op = NewOperation(OperationKind::Freehand, 8);
    int i = 0;
    // The loop starts again at point 0, so before timing the stroke holds existing + 1 points, the
    // first of them twice.
    op->AddPoint(canvas, StrokePoint(0).x, StrokePoint(0).y);
    for (; i < existing; ++i) op->AddPoint(canvas, StrokePoint(i).x, StrokePoint(i).y);
    std::vector<double> samples;
    // i carries on from where the build-up stopped, so the 400 timed points continue the same path
    // rather than revisit it.
    for (int k = 0; k < 400; ++k, ++i) {
        const Platform::Point2F p = StrokePoint(i);
        const auto start = Clock::now();
        op->AddPoint(canvas, p.x, p.y);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return Median(samples);
}

std::vector<ComPtr<IDrawGeometryOperation>> MixedShapes(Platform::RenderTarget *canvas)
{
    const OperationKind kinds[] = {OperationKind::Rectangle, OperationKind::Ellipse, OperationKind::Line,
                                   OperationKind::Arrow, OperationKind::Freehand, OperationKind::TextBox};
    std::vector<ComPtr<IDrawGeometryOperation>> shapes;
    for (int n = 0; n < 1000; ++n) {
        // Kinds cycle every six shapes, and stroke width runs 4 to 15.
        const OperationKind kind = kinds[n % 6];
        auto op = NewOperation(kind, 4 + n % 12);
        // x spans 20–1719 and y spans 20–919; for n = 20, x = 1940 % 1700 + 20 = 260 and y = 1220
        // % 900 + 20 = 340.
        const float x = static_cast<float>((n * 97) % 1700 + 20);
        const float y = static_cast<float>((n * 61) % 900 + 20);
        op->AddPoint(canvas, x, y);
        op->AddPoint(canvas, x, y);
        if (kind == OperationKind::Freehand) {
            // Freehand gets 20 more points, 8 pixels apart with a sine swing; every other kind
            // gets one far corner 60–199 by 40–159 pixels away.
            for (int k = 1; k <= 20; ++k)
                op->AddPoint(canvas, x + k * 8, y + 30 * std::sin(k * 0.7f));
        } else {
            op->AddPoint(canvas, x + 60 + n % 140, y + 40 + n % 120);
        }
        if (kind == OperationKind::TextBox) op->SetText(QStringLiteral("Note %1").arg(n));
        // Every tenth shape (n = 0, 10, …), 100 in all, is drawn selected.
        op->SetSelected(n % 10 == 0);
        op->Finish(canvas);
        shapes.push_back(op);
    }
    return shapes;
}

} // namespace

int main(int argc, char **argv)
{
    // Leaves a platform chosen by the caller in place.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto canvas = Canvas();

    const double at100 = AddPointMicros(canvas.Get(), 100);
    const double at10000 = AddPointMicros(canvas.Get(), 10000);
    std::printf("addpoint_us_at_100: %.2f\n", at100);
    std::printf("addpoint_us_at_10000: %.2f\n", at10000);
    std::printf("addpoint_growth: %.2fx\n", at10000 / at100);

    const auto shapes = MixedShapes(canvas.Get());
    std::vector<double> clear;
    std::vector<double> render;
    // Each of the seven rounds times a bare clear first, then a clear followed by all 1,000
    // shapes, so the render figure includes one clear.
    for (int round = 0; round < 7; ++round) {
        auto start = Clock::now();
        canvas->BeginDraw();
        canvas->Clear(nullptr);
        canvas->EndDraw();
        clear.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        start = Clock::now();
        canvas->BeginDraw();
        canvas->Clear(nullptr);
        for (const auto &op : shapes) op->Render(canvas.Get());
        const HRESULT hr = canvas->EndDraw();
        render.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Only the render pass's EndDraw result is checked; a failure ends the bench with exit
        // code 1.
        if (FAILED(hr)) {
            std::fprintf(stderr, "rendering failed: %x\n", static_cast<unsigned>(hr));
            return 1;
        }
    }
    std::printf("clear_1920x1080_ms: %.2f\n", Median(clear));
    std::printf("render_1000_shapes_ms: %.2f\n", Median(render));
    return 0;
}
