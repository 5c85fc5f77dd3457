// The draw device under load, each figure beside a reference measured in the same run.
//   drawframe_vs_bare: median DrawFrameData of a 1920 × 1080 frame into a 900 × 500 window
//     with 100 committed operations, divided by the bare work: one copy of the frame and one
//     smooth scale of it into the window size.
//   drawframe_1000ops_vs_0: the same frame with 1,000 committed operations against none.
//   commit_1001st_vs_1st: committing and presenting one operation over 1,000 committed ones
//     against doing it on a layer that starts empty (medians of 21 commits each, taken in
//     turns so both see the same machine load). commit_only_1001st_vs_1st: the same without
//     the Present.
//   snapshot_1080p_ms: median TakeSnapshot of a 1920 × 1080 frame to JPEG, beside the time to
//     encode the same picture once as JPEG with the toolkit (snapshot_reference_jpeg_ms) and to
//     write it through the atomic file writer, which syncs the file before renaming it
//     (snapshot_reference_atomic_write_ms).
//   frame_lock_stall_ms_during_snapshot: while snapshots are taken on one thread (each after a
//     new annotation), camera frames come back to back on another; the longest any of them
//     waited for the device lock. drawframe_alone_ms is a frame's DrawFrameData with no
//     snapshot under way.
//   pointer_move_ms_p50 / _p95: a freehand stroke drawn over a 1920 × 1080 page with 100
//     committed annotations and a camera frame, the time of each MouseMove (it presents).
//   render_for_file_ms: the committed layer drawn for a recorded frame (1920 × 1080, 100 shapes
//     and 10 imported pictures), asked again as the recording does on every frame, beside the
//     same rendering when it must be drawn afresh (render_for_file_fresh_ms).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench_annotations.h"
#include "drawing/device/committed_layer.h"
#include "drawing/device/draw_device.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/imagefile/image_file_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Zivi::DrawDevice;
using Zivi::OperationKind;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Work>
double MedianMs(int runs, Work &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work(i);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(times);
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

// A window that keeps each frame handed to it, as the real one does.
class BenchSurface final : public Platform::PresentSurface {
public:
    explicit BenchSurface(QSize size = {900, 500}) : size_(size) {}
    QSize PixelSize() const override { return size_; }
    void PresentImage(const QImage &frame) override { frame_ = frame; }

private:
    QSize size_;
    QImage frame_;
};

QImage CameraFrame()
{
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < frame.height(); ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            row[x] = 0xFF000000u | (std::uint32_t(x * 255 / 1920) << 16) | (std::uint32_t(y * 255 / 1080) << 8) | 0x40u;
    }
    return frame;
}

struct Page {
    std::shared_ptr<BenchSurface> surface;
    std::unique_ptr<DrawDevice> device = std::make_unique<DrawDevice>();
    ComPtr<Platform::RenderTarget> canvas;

    explicit Page(int committed, QSize window = {900, 500}) : surface(std::make_shared<BenchSurface>(window))
    {
        device->CreateDevice(nullptr, surface);
        device->SetFrameSize(1920, 1080);
        ComPtr<Platform::GraphicsFactory> factory;
        Platform::GetGraphicsFactory(&factory);
        factory->CreateOffscreenRenderTarget({1920, 1080}, &canvas);
        for (int i = 0; i < committed; ++i) device->CommitOperation(BenchSupport::AnnotationShape(canvas.Get(), i).Get(), 1);
        device->Present();
    }
};

double DrawFrameMs(Page &page, const QImage &frame, int runs)
{
    for (int i = 0; i < 5; ++i) page.device->DrawFrameData(frame.constBits(), int(frame.bytesPerLine()));
    return MedianMs(runs, [&](int) { page.device->DrawFrameData(frame.constBits(), int(frame.bytesPerLine())); });
}

double BareMs(const QImage &frame, int runs)
{
    QImage copy(frame.size(), QImage::Format_ARGB32_Premultiplied);
    QImage window(900, 500, QImage::Format_ARGB32_Premultiplied);
    auto once = [&](int) {
        std::memcpy(copy.bits(), frame.constBits(), std::size_t(frame.sizeInBytes()));
        QPainter painter(&window);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(5.5, 0, 889, 500), copy);
    };
    for (int i = 0; i < 5; ++i) once(i);
    return MedianMs(runs, once);
}

double CommitOnlyMs(Page &page, int runs)
{
    return MedianMs(runs, [&](int i) { page.device->CommitOperation(BenchSupport::AnnotationShape(page.canvas.Get(), 7000 + i).Get(), 1); });
}

double CommitMs(Page &page, int runs)
{
    return MedianMs(runs, [&](int i) {
        page.device->CommitOperation(BenchSupport::AnnotationShape(page.canvas.Get(), 5000 + i).Get(), 1);
        page.device->Present();
    });
}

// Camera frames on a thread of their own while snapshots are taken on another, each after a
// new annotation so that the committed drawing is drawn afresh. The frames come back to back,
// so one arrives at every moment of a snapshot; before each, a call that only takes the
// device lock measures how long the frame waits for it.
void FrameLockStall(const QImage &frame, const QString &folder)
{
    Page page(100);
    page.device->DrawFrameData(frame.constBits(), int(frame.bytesPerLine()));
    std::atomic<bool> snapshotting {false}, done {false};
    std::vector<double> waits, alone;
    std::thread camera([&] {
        while (!done) {
            const bool inSnapshot = snapshotting;
            const auto start = Clock::now();
            page.device->CurrentView(); // takes the lock and gives it back at once
            const auto locked = Clock::now();
            page.device->DrawFrameData(frame.constBits(), int(frame.bytesPerLine()));
            const auto end = Clock::now();
            if (inSnapshot || snapshotting) waits.push_back(std::chrono::duration<double, std::milli>(locked - start).count());
            else alone.push_back(std::chrono::duration<double, std::milli>(end - locked).count());
            if (!snapshotting) std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    for (int i = 0; i < 10; ++i) {
        page.device->CommitOperation(BenchSupport::AnnotationShape(page.canvas.Get(), 9000 + i).Get(), 1);
        snapshotting = true;
        page.device->TakeSnapshot(folder, 0);
        snapshotting = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    done = true;
    camera.join();
    std::printf("drawframe_alone_ms: %.3f\n", Median(alone));
    std::printf("frame_lock_stall_ms_during_snapshot: %.3f\n",
                waits.empty() ? 0.0 : *std::max_element(waits.begin(), waits.end()));
}

// A freehand stroke over a full-HD page with 100 annotations and a camera frame.
void PointerMoves(const QImage &frame)
{
    Page page(100, {1920, 1080});
    page.device->DrawFrameData(frame.constBits(), int(frame.bytesPerLine()));
    page.device->SetTool(Zivi::kToolFreehand);
    std::vector<double> times;
    for (int stroke = 0; stroke < 4; ++stroke) {
        const float y0 = 200.0f + 150.0f * float(stroke);
        page.device->MouseDown(100, y0);
        for (int i = 1; i <= 150; ++i) {
            const float x = 100.0f + 10.0f * float(i);
            const float y = y0 + 60.0f * std::sin(float(i) / 12.0f);
            const auto start = Clock::now();
            page.device->MouseMove(x, y);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        page.device->MouseUp(1600, y0);
    }
    std::printf("pointer_move_ms_p50: %.3f\n", Percentile(times, 0.5));
    std::printf("pointer_move_ms_p95: %.3f\n", Percentile(times, 0.95));
}

// The committed layer of a recorded page: 100 shapes and 10 imported pictures.
void RenderForFile(const QString &folder)
{
    ComPtr<Platform::GraphicsFactory> factory;
    Platform::GetGraphicsFactory(&factory);
    ComPtr<Platform::RenderTarget> screen, first, second;
    factory->CreateOffscreenRenderTarget({1920, 1080}, &screen);
    Zivi::CommittedLayer layer;
    layer.Resize(screen.Get(), 1920, 1080, screen.Get(), 1, 1, 1, false);
    screen->CreateCompatibleRenderTarget({1280, 720}, &first);
    screen->CreateCompatibleRenderTarget({1280, 720}, &second);
    for (int i = 0; i < 100; ++i) layer.Add(BenchSupport::AnnotationShape(screen.Get(), i).Get(), 1);
    for (int i = 0; i < 10; ++i) {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 36, 200, 220));
        const QString path = folder + QStringLiteral("/picture%1.png").arg(i);
        picture.save(path);
        ComPtr<Zivi::IImageOperation> created;
        Zivi::CreateDrawGeometryOperation(&created);
        const auto placed = Zivi::DrawingOf(created.Get());
        placed->SetKind(OperationKind::ImportedImage);
        placed->SetScale(1, nullptr);
        placed->UseScreenBitmap(1);
        placed->SetImagePath(path);
        const float x = float(150 * i), y = float(50 * i);
        placed->AddPoint(screen.Get(), x, y);
        placed->AddPoint(screen.Get(), x + 320, y + 240);
        placed->SetSelected(0);
        layer.Add(created.Get(), 1);
    }
    const float scale = 1280.0f / 1920.0f;
    ComPtr<Platform::Bitmap> bitmap;
    // Afresh: two targets in turn, so each call finds the other's drawing.
    const double fresh = MedianMs(11, [&](int i) { layer.RenderForFile(i % 2 ? first.Get() : second.Get(), &bitmap, scale); });
    const double again = MedianMs(31, [&](int) { layer.RenderForFile(first.Get(), &bitmap, scale); });
    std::printf("render_for_file_fresh_ms: %.3f\n", fresh);
    std::printf("render_for_file_ms: %.3f\n", again);
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8().constData(), 1);
    QGuiApplication app(argc, argv);
    const QImage frame = CameraFrame();
    constexpr int kRuns = 60;

    Page none(0), hundred(100), thousand(1000);
    const double bare = BareMs(frame, kRuns);
    const double with100 = DrawFrameMs(hundred, frame, kRuns);
    const double with0 = DrawFrameMs(none, frame, kRuns);
    const double with1000 = DrawFrameMs(thousand, frame, kRuns);
    std::printf("bare_copy_and_scale_ms: %.3f\n", bare);
    std::printf("drawframe_100ops_ms: %.3f\n", with100);
    std::printf("drawframe_0ops_ms: %.3f\n", with0);
    std::printf("drawframe_1000ops_ms: %.3f\n", with1000);
    std::printf("drawframe_vs_bare: %.2fx\n", with100 / bare);
    std::printf("drawframe_1000ops_vs_0: %.2fx\n", with1000 / with0);

    // Commits on a page that starts empty, against commits on top of 1,000; both pages warm.
    Page empty(0);
    empty.device->DrawFrameData(frame.constBits(), int(frame.bytesPerLine())); // both show a frame
    CommitMs(empty, 1);
    empty.device->Undo();
    std::vector<double> first, later;
    for (int i = 0; i < 3; ++i) CommitMs(thousand, 1);
    for (int i = 0; i < 21; ++i) {
        first.push_back(CommitMs(empty, 1));
        later.push_back(CommitMs(thousand, 1));
    }
    std::printf("commit_1st_ms: %.3f\n", Median(first));
    std::printf("commit_1001st_ms: %.3f\n", Median(later));
    std::printf("commit_1001st_vs_1st: %.2fx\n", Median(later) / Median(first));
    // The commit alone, without presenting: the layer draws just the new operation.
    std::vector<double> firstOnly, laterOnly;
    for (int i = 0; i < 21; ++i) {
        firstOnly.push_back(CommitOnlyMs(empty, 1));
        laterOnly.push_back(CommitOnlyMs(thousand, 1));
    }
    std::printf("commit_only_1001st_vs_1st: %.2fx\n", Median(laterOnly) / Median(firstOnly));

    QTemporaryDir out;
    none.device->DrawFrameData(frame.constBits(), int(frame.bytesPerLine()));
    const double snapshot = MedianMs(15, [&](int) { none.device->TakeSnapshot(out.path(), 0); });
    const double reference = MedianMs(15, [&](int i) { frame.save(out.path() + QStringLiteral("/ref%1.jpg").arg(i), "JPG"); });
    const double atomic = MedianMs(15, [&](int) { Platform::WriteImageFile(out.path() + QStringLiteral("/atomic.jpg"), frame); });
    std::printf("snapshot_reference_jpeg_ms: %.3f\n", reference);
    std::printf("snapshot_reference_atomic_write_ms: %.3f\n", atomic);
    std::printf("snapshot_1080p_ms: %.3f\n", snapshot);

    FrameLockStall(frame, out.path());
    PointerMoves(frame);
    RenderForFile(out.path());
    return 0;
}
