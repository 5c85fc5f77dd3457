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
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_annotations.h"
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

// A window that keeps each frame handed to it, as the real one does.
class BenchSurface final : public Platform::PresentSurface {
public:
    QSize PixelSize() const override { return {900, 500}; }
    void PresentImage(const QImage &frame) override { frame_ = frame; }

private:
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
    std::shared_ptr<BenchSurface> surface = std::make_shared<BenchSurface>();
    std::unique_ptr<DrawDevice> device = std::make_unique<DrawDevice>();
    ComPtr<Platform::RenderTarget> canvas;

    explicit Page(int committed)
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
    return 0;
}
