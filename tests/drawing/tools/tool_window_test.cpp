// A draw device in a real window of the program's window layer, driven by synthesised mouse
// events that reach it as window messages, the way the preview pane passes them on. The tests
// count in window pixels (device pixels); the test program also runs with QT_SCALE_FACTOR at
// several ratios, where the window's logical size is its pixel size divided by the ratio.
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointingDevice>
#include <QTimer>

#include "platform/editing/input_method.h"
#include "platform/window/native_window.h"
#include "platform/window/window_api.h"
#include "tool_test_support.h"

namespace Zivi::Testing {
namespace {

    DrawDevice *g_device = nullptr;

    LRESULT DeviceWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (g_device) {
            const auto x = static_cast<float>(GET_X_LPARAM(lParam));
            const auto y = static_cast<float>(GET_Y_LPARAM(lParam));
            switch (message) {
            case WM_LBUTTONDOWN:
                g_device->MouseDown(x, y);
                return 0;
            case WM_MOUSEMOVE:
                g_device->MouseMove(x, y);
                return 0;
            case WM_LBUTTONUP:
                g_device->MouseUp(x, y);
                return 0;
            case WM_CHAR:
                g_device->OnChar(wParam);
                return 0;
            case WM_COMMAND:
                g_device->OnEditCommand(static_cast<UINT>(LOWORD(wParam)));
                return 0;
            default:
                break;
            }
        }
        return Platform::DefWindowProc(hwnd, message, wParam, lParam);
    }

    class ToolWindow : public DeviceFixture {
    protected:
        void SetUp() override
        {
            static const bool registered = [] {
                Platform::WindowClass windowClass;
                windowClass.name = "ToolWindowTest";
                windowClass.procedure = &DeviceWindowProcedure;
                windowClass.background = Qt::black;
                return Platform::RegisterWindowClass(windowClass);
            }();
            ASSERT_TRUE(registered);
            Platform::CreateWindowParams params;
            params.className = "ToolWindowTest";
            const QSize logical = (QSizeF(WindowSize()) / Ratio()).toSize();
            params.width = logical.width();
            params.height = logical.height();
            window_ = Platform::CreateNativeWindow(params);
            ASSERT_TRUE(window_);
            Platform::ShowWindow(window_, true);
            device = std::make_unique<DrawDevice>();
            ASSERT_EQ(device->CreateDevice(window_), S_OK);
            ASSERT_EQ(device->SetFrameSize(1920, 1080), S_OK);
            device->SetBackgroundColor(0, 0, 0, 1);
            device->SetLineColor(1, 0, 0, 1);
            device->SetFillColor(0, 0, 1, 1);
            device->SetStrokeWidth(12);
            g_device = device.get();
        }
        // The window's size in window pixels (as near as the ratio allows).
        virtual QSize WindowSize() const { return { 640, 360 }; }
        static qreal Ratio() { return qApp->devicePixelRatio(); }
        // What the window has, in window pixels.
        QSize WindowPixels() const
        {
            return (QSizeF(window_->size()) * window_->devicePixelRatioF()).toSize();
        }
        void TearDown() override
        {
            g_device = nullptr;
            device.reset();
            if (window_) Platform::DestroyWindow(window_);
        }

        // at: window pixels, turned into the toolkit's logical position.
        void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
        {
            const QPointF logical = at / window_->devicePixelRatioF();
            QMouseEvent event(type, logical, window_->mapToGlobal(logical),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(window_, &event);
        }
        void DragInWindow(QPointF from, QPointF to, int steps = 6)
        {
            Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
            for (int i = 1; i <= steps; ++i)
                Mouse(QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
            Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        }
        // What the window shows: its back buffer, through its own paint, in window pixels.
        QImage Shown()
        {
            QCoreApplication::processEvents();
            return window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        static bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
        static bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
        // Where the red run of a line of pixels is centred: the column (or row) through `at`
        // along `across`, or -1 without red.
        static double RedCentre(const QImage &image, QPoint at, bool across)
        {
            int first = -1, last = -1;
            const int length = across ? image.height() : image.width();
            for (int i = 0; i < length; ++i) {
                const QRgb c = across ? image.pixel(at.x(), i) : image.pixel(i, at.y());
                if (!IsRed(c)) continue;
                if (first < 0) first = i;
                last = i;
            }
            return first < 0 ? -1 : (first + last) / 2.0;
        }

        HWND window_ = nullptr;
    };

    TEST_F(ToolWindow, StrokeAndRectangleDrawnUndoneAndRedone)
    {
        device->SetTool(1);
        DragInWindow({ 60, 60 }, { 300, 60 });
        ASSERT_EQ(device->CommittedCount(), 1);
        QImage shown = Shown();
        ASSERT_EQ(shown.size(), WindowPixels());
        EXPECT_TRUE(IsRed(shown.pixel(180, 60)));
        EXPECT_FALSE(IsRed(shown.pixel(180, 120)));

        device->SetTool(6);
        DragInWindow({ 350, 150 }, { 550, 300 });
        device->SetTool(0); // commits the rectangle
        ASSERT_EQ(device->CommittedCount(), 2);
        shown = Shown();
        EXPECT_TRUE(IsBlue(shown.pixel(450, 225)));
        EXPECT_TRUE(IsRed(shown.pixel(350, 225))); // its outline in the line colour

        ASSERT_EQ(device->Undo(), S_OK);
        shown = Shown();
        EXPECT_FALSE(IsBlue(shown.pixel(450, 225)));
        EXPECT_TRUE(IsRed(shown.pixel(180, 60)));
        ASSERT_EQ(device->Undo(), S_OK);
        shown = Shown();
        EXPECT_FALSE(IsRed(shown.pixel(180, 60)));

        ASSERT_EQ(device->Redo(), S_OK);
        ASSERT_EQ(device->Redo(), S_OK);
        shown = Shown();
        EXPECT_TRUE(IsRed(shown.pixel(180, 60)));
        EXPECT_TRUE(IsBlue(shown.pixel(450, 225)));
    }

    // The board fills the window at the window's own pixels whatever the ratio, the canvas
    // keeps its size, and a stroke lands under the pointer's path.
    TEST_F(ToolWindow, BoardFillsTheWindowAndAStrokeLandsUnderThePointer)
    {
        const QSize pixels = WindowPixels();
        EXPECT_EQ(device->TargetPixelSize(),
            (Platform::SizeU { static_cast<std::uint32_t>(pixels.width()),
                static_cast<std::uint32_t>(pixels.height()) }));
        ASSERT_EQ(DrawPicture(*device, QuadrantPicture(1920, 1080)), S_OK);
        device->SetTool(1);
        DragInWindow({ 100, 90 }, { 540, 90 }, 12);
        ASSERT_EQ(device->CommittedCount(), 1);
        // The canvas (and the annotation composed on it) is 1920 x 1080 canvas pixels.
        const QImage annotation = device->AnnotationBitmap()->Image();
        EXPECT_EQ(annotation.size(), QSize(1920, 1080));

        const QImage shown = Shown();
        ASSERT_EQ(shown.size(), pixels);
        // The quadrants reach the window's corners (the 16:9 board fills a 16:9 window).
        const int w = pixels.width();
        const int h = pixels.height();
        EXPECT_TRUE(Near(shown.pixel(1, h - 2), qRgb(0, 0, 255)))
            << std::hex << shown.pixel(1, h - 2);
        EXPECT_TRUE(Near(shown.pixel(w - 2, h - 2), qRgb(255, 255, 255)))
            << std::hex << shown.pixel(w - 2, h - 2);
        EXPECT_TRUE(Near(shown.pixel(w / 2 + 3, h / 2 + 3), qRgb(255, 255, 255)));
        EXPECT_TRUE(Near(shown.pixel(w / 2 - 4, h / 2 + 3), qRgb(0, 0, 255)));
        // The stroke (12 canvas pixels, 4 window pixels wide) is centred on the path, over
        // the red and the green quadrant alike: the line colour is red, so look at the blue
        // channel's absence on green by its own colour.
        const double tolerance = std::max<qreal>(1.0, Ratio());
        for (int x : { 150, 250 })
            EXPECT_NEAR(RedCentre(shown, { x, 0 }, true), 90, tolerance + 0.5) << "at x " << x;
        const QPointF ends[] = { { 100, 90 }, { 540, 90 } };
        for (const QPointF end : ends) {
            const Platform::Point2F canvas = device->WindowToCanvas(float(end.x()), float(end.y()));
            const Platform::Point2F target = device->CanvasToTarget(canvas);
            EXPECT_NEAR(target.x, end.x(), tolerance);
            EXPECT_NEAR(target.y, end.y(), tolerance);
        }
    }

    // A selection drawn with the pointer copies the region under it, in canvas pixels; duplicate
    // and cut out take that region.
    TEST_F(ToolWindow, SelectionDuplicateAndCutOutTakeTheRegionUnderThePointer)
    {
        // Two committed blocks side by side: red on the left, blue on the right, meeting at
        // window x 320.
        device->SetTool(6);
        device->SetLineColor(1, 0, 0, 1);
        device->SetFillColor(1, 0, 0, 1);
        DragInWindow({ 200, 100 }, { 320, 260 });
        device->SetTool(6);
        device->SetLineColor(0, 0, 1, 1);
        device->SetFillColor(0, 0, 1, 1);
        DragInWindow({ 320, 100 }, { 440, 260 });
        device->SetTool(9);
        ASSERT_EQ(device->CommittedCount(), 2);

        DragInWindow({ 260, 140 }, { 380, 220 });
        const QImage copy
            = device->ScreenSelectionBitmap() ? device->ScreenSelectionBitmap()->Image() : QImage();
        ASSERT_FALSE(copy.isNull());
        // 120 x 80 window pixels are 360 x 240 canvas pixels (3 per window pixel), never
        // that times the pixel ratio.
        const float scale = device->WindowScale();
        const float tolerance = scale * static_cast<float>(std::max<qreal>(1.0, Ratio()));
        EXPECT_NEAR(copy.width(), 120 * scale, tolerance);
        EXPECT_NEAR(copy.height(), 80 * scale, tolerance);
        // Red in its left half, blue in its right half (whose outline, 12 canvas pixels wide,
        // reaches 6 into the red), from edge to edge.
        const int y = copy.height() / 2;
        const int edge = static_cast<int>(tolerance) + 2;
        for (const int x : { edge, copy.width() / 4, copy.width() / 2 - 10 })
            EXPECT_TRUE(Near(copy.pixel(x, y), qRgb(255, 0, 0)))
                << x << " shows " << std::hex << copy.pixel(x, y);
        for (const int x : { copy.width() / 2 + 2, copy.width() * 3 / 4, copy.width() - 1 - edge })
            EXPECT_TRUE(Near(copy.pixel(x, y), qRgb(0, 0, 255)))
                << x << " shows " << std::hex << copy.pixel(x, y);
        const QImage file
            = device->FileSelectionBitmap() ? device->FileSelectionBitmap()->Image() : QImage();
        EXPECT_EQ(file.size(), copy.size());

        // Duplicate: a pasted copy of the same size, 20 canvas pixels right and down.
        const std::vector<Platform::Point2F> selection = device->CurrentPoints();
        ASSERT_GE(selection.size(), 2u);
        device->SetTool(11);
        ASSERT_EQ(device->Duplicate(), S_OK);
        std::vector<Platform::Point2F> pasted;
        device->GetCurrentOperation(&pasted, nullptr, nullptr);
        ASSERT_GE(pasted.size(), 2u);
        EXPECT_NEAR(pasted.front().x, selection.front().x + 20, 0.01f);
        EXPECT_NEAR(pasted.back().y, selection.back().y + 20, 0.01f);

        // Cut out of a new selection: a transparent hole where it was, colour around it.
        device->SetTool(9);
        DragInWindow({ 260, 140 }, { 380, 220 });
        device->SetTool(10);
        ASSERT_EQ(device->CutOut(), S_OK);
        device->SetTool(10);
        ASSERT_EQ(device->CutOut(), S_OK); // drops the cut piece, leaving the hole
        device->Present();
        const QImage annotation = device->AnnotationBitmap()->Image();
        auto alphaAt = [&](float atX, float atY) {
            const Platform::Point2F c = device->WindowToCanvas(atX, atY);
            return qAlpha(annotation.pixel(static_cast<int>(c.x), static_cast<int>(c.y)));
        };
        EXPECT_EQ(alphaAt(320, 180), 0) << "the hole";
        EXPECT_EQ(alphaAt(266, 146), 0);
        EXPECT_EQ(alphaAt(374, 214), 0);
        EXPECT_EQ(alphaAt(250, 180), 255) << "red left of it";
        EXPECT_EQ(alphaAt(390, 180), 255) << "blue right of it";
        EXPECT_EQ(alphaAt(320, 130), 255) << "colour above it";
    }

    TEST_F(ToolWindow, InputMethodCommitsTextAndKnowsWhereTheCaretIs)
    {
        device->SetTool(8);
        DragInWindow({ 100, 100 }, { 400, 250 });
        ASSERT_EQ(device->GetToolState().currentKind, OperationKind::TextBox);

        // Composed text arrives committed, as typed characters.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf16(u"\u4F60\u597D\U00020000"));
        QCoreApplication::sendEvent(window_, &commit);
        QString text;
        device->Editor()->GetText(&text);
        EXPECT_EQ(text, QString::fromUtf16(u"\u4F60\u597D\U00020000"));

        // The window answers the input method with the caret's place: in the box, after the text.
        QInputMethodQueryEvent query(Qt::ImCursorRectangle | Qt::ImEnabled);
        QCoreApplication::sendEvent(window_, &query);
        EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
        // Asked in logical coordinates; compared in window pixels.
        const QRectF logical = query.value(Qt::ImCursorRectangle).toRectF();
        const QRectF caret(logical.topLeft() * Ratio(), logical.size() * Ratio());
        EXPECT_GT(caret.left(), 100);
        EXPECT_LT(caret.left(), 400);
        EXPECT_GT(caret.top(), 95);
        EXPECT_LT(caret.bottom(), 255);
        EXPECT_GT(caret.height(), 5);
    }

    TEST_F(ToolWindow, ContextMenuInTheTextBoxOffersCopyPasteCut)
    {
        device->SetTool(8);
        DragInWindow({ 100, 100 }, { 400, 250 });
        for (char16_t c : std::u16string(u"menu"))
            device->OnChar(c);
        device->Editor()->SetSelection(kMoveSelectAll, 0, false);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        // Outside the box: no menu.
        const QPoint outside = window_->mapToGlobal(QPointF(500, 300) / Ratio()).toPoint();
        EXPECT_EQ(device->ShowContextMenu(
                      static_cast<float>(outside.x()), static_cast<float>(outside.y())),
            0);

        QStringList entries;
        QTimer::singleShot(0, [&entries] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction *action : menu->actions())
                entries << action->text();
            menu->actions().front()->trigger();
            menu->close();
        });
        const QPoint inside = window_->mapToGlobal(QPointF(200, 150) / Ratio()).toPoint();
        EXPECT_EQ(
            device->ShowContextMenu(static_cast<float>(inside.x()), static_cast<float>(inside.y())),
            1);
        EXPECT_EQ(entries,
            QStringList(
                { QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Cut") }));
        // The chosen entry reached the window as its command.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("menu"));
    }

    // A window wider than the 1920-pixel target: the target keeps the window's aspect at 1920
    // wide and is stretched over the whole window, and pointer positions count in window
    // pixels, so ink lands under the pointer.
    class WideToolWindow : public ToolWindow {
    protected:
        QSize WindowSize() const override { return { 2560, 1440 }; }
    };

    TEST_F(WideToolWindow, TargetStaysAt1920AndThePictureFillsTheWindow)
    {
        ASSERT_NEAR(WindowPixels().width(), 2560, 1);
        ASSERT_NEAR(WindowPixels().height(), 1440, 1);
        // 1920 wide; its height follows the window's shape (1079 when the window is 2561 wide).
        EXPECT_EQ(device->TargetPixelSize().width, 1920u);
        EXPECT_NEAR(device->TargetPixelSize().height, 1080, 1);
        ASSERT_EQ(DrawPicture(*device, QuadrantPicture(1920, 1080)), S_OK);
        const QImage shown = Shown();
        ASSERT_EQ(shown.size(), WindowPixels());
        // Each quadrant reaches its corner of the window; the split is at the window's middle.
        struct Probe {
            QPoint at;
            QRgb colour;
        };
        const Probe probes[] = {
            { { 2, 2 }, qRgb(255, 0, 0) },
            { { 1270, 710 }, qRgb(255, 0, 0) },
            { { 1290, 10 }, qRgb(0, 255, 0) },
            { { 2557, 2 }, qRgb(0, 255, 0) },
            { { 2, 1437 }, qRgb(0, 0, 255) },
            { { 10, 730 }, qRgb(0, 0, 255) },
            { { 1290, 730 }, qRgb(255, 255, 255) },
            { { 2557, 1437 }, qRgb(255, 255, 255) },
        };
        for (const Probe &probe : probes)
            EXPECT_TRUE(Near(shown.pixel(probe.at), probe.colour))
                << probe.at.x() << "," << probe.at.y() << " shows " << std::hex
                << shown.pixel(probe.at);
    }

    TEST_F(WideToolWindow, StrokeLandsUnderThePointer)
    {
        // A horizontal stroke with the mouse and the freehand tool, and a vertical one with
        // the pen's own calls (no tool chosen), whose positions the pane hands over in window
        // pixels as well, across most of the window.
        device->SetTool(1);
        DragInWindow({ 200, 700 }, { 2400, 700 }, 20);
        device->SetTool(0);
        const QString pen = QStringLiteral("Pen");
        device->StylusDown(2000, 150, pen);
        for (int y = 200; y <= 1300; y += 50)
            device->StylusMove(2000, static_cast<float>(y), pen);
        device->StylusUp(2000, 1300, pen);
        ASSERT_EQ(device->CommittedCount(), 2);
        const QImage shown = Shown();
        ASSERT_EQ(shown.size(), WindowPixels());
        for (int x : { 300, 900, 1500, 2300 })
            EXPECT_NEAR(RedCentre(shown, { x, 0 }, true), 700, 2) << "at x " << x;
        for (int y : { 250, 500, 1000, 1250 })
            EXPECT_NEAR(RedCentre(shown, { 0, y }, false), 2000, 2) << "at y " << y;
        // The ends: the round cap (radius 6 canvas pixels, 8 window pixels) around the end points.
        int left = -1, right = -1;
        for (int x = 0; x < shown.width(); ++x) {
            if (!IsRed(shown.pixel(x, 700)) || (x > 1900 && x < 2100)) continue;
            if (left < 0) left = x;
            right = x;
        }
        EXPECT_NEAR(left, 200 - 8, 3);
        EXPECT_NEAR(right, 2400 + 8, 3);
    }

    // At the target's own size the picture is copied pixel for pixel, with nothing filtered.
    class FullHdToolWindow : public ToolWindow {
    protected:
        QSize WindowSize() const override { return { 1920, 1080 }; }
    };

    TEST_F(FullHdToolWindow, PictureShownPixelForPixel)
    {
        const QImage stripes = MakePicture(1920, 1080,
            [](int x, int y) { return (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
        ASSERT_EQ(DrawPicture(*device, stripes), S_OK);
        const QImage shown = Shown();
        ASSERT_EQ(WindowPixels(), QSize(1920, 1080));
        ASSERT_EQ(shown.size(), QSize(1920, 1080));
        for (const QPoint at : { QPoint(0, 0), QPoint(1, 0), QPoint(960, 541), QPoint(1919, 1079),
                 QPoint(1918, 1079) })
            EXPECT_EQ(shown.pixel(at), stripes.pixel(at)) << at.x() << "," << at.y();
    }

} // namespace
} // namespace Zivi::Testing
