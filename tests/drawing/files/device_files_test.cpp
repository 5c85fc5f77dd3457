// Snapshots, exports, selection images, imported and background pictures and the recording
// composite, checked through the files they write.
#include "../device/device_test_support.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "platform/paths/dated_file_names.h"
#include "platform/paths/working_folder.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/graphics/graphics_status.h"

namespace Zivi::Testing {
namespace {

// Colours as red, green, blue and alpha in 0..1; kMagenta reads back from a file as qRgb(255, 0,
// 255).
constexpr Platform::ColorF kMagenta {1, 0, 1, 1};
constexpr Platform::ColorF kCyan {0, 1, 1, 1};
constexpr Platform::ColorF kRed {1, 0, 0, 1};

// A device with a 900 × 500 window and 192 × 108 frames, an offscreen 1920 × 1080 target for
// building shapes in canvas units, and a temporary output folder that goes away with the fixture.
class DeviceFiles : public DeviceFixture {
protected:
    // 192 × 108 frames on a 1920 × 1080 canvas: canvas pixels are a tenth in the snapshot.
    void SetUp() override
    {
        // The window size only sizes the test surface; snapshots follow the frame size, so canvas
        // points scale by 192 / 1920 = 0.1.
        MakeDevice({900, 500}, 192, 108);
        ComPtr<Platform::GraphicsFactory> factory;
        Platform::GetGraphicsFactory(&factory);
        // Shapes are built against this target, so their points are canvas points and not window
        // points.
        factory->CreateOffscreenRenderTarget({1920, 1080}, &canvas);
    }
    QString Path(const QString &name) const { return out.path() + QLatin1Char('/') + name; }
    // Converted to plain ARGB32 so pixel() compares alike whatever format the file decodes to.
    QImage Read(const QString &path) const { return QImage(path).convertToFormat(QImage::Format_ARGB32); }
    void Commit(Platform::Point2F from, Platform::Point2F to, Platform::ColorF colour)
    {
        // Line and fill take one colour, so the whole rectangle reads back as that colour.
        ASSERT_EQ(device->CommitOperation(MakeShape(OperationKind::Rectangle, canvas.Get(), from, to, colour, colour).Get(), 1),
                  S_OK);
    }
    QImage Snapshot()
    {
        // The page argument 0 is the one the camera-page test uses; that test passes 2 to write
        // the drawing board.
        EXPECT_EQ(device->TakeSnapshot(out.path(), 0), S_OK);
        // Reads whatever file the device last reports; after a failed snapshot that path stays
        // empty.
        return Read(device->LastSnapshotPath());
    }
    // A picture file of one colour in the output folder; its path.
    QString SavePicture(const QString &name, int width, int height, QRgb colour) const
    {
        // RGB32 carries no alpha, so the saved picture is fully opaque.
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = Path(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // Hidden files are listed too, so any temporary file left behind would be counted.
    QStringList FilesWritten() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir out;
    ComPtr<Platform::RenderTarget> canvas;
};

TEST_F(DeviceFiles, SnapshotTurnsThePictureAboutItsCentreAndLeavesTheDrawing)
{
    // The quadrants of the 192 × 108 frame split at x 96 and y 54.
    ASSERT_EQ(DrawPicture(*device, QuadrantPicture(192, 108)), S_OK);
    Commit({100, 100}, {500, 400}, kMagenta); // 10..50 × 10..40 in the snapshot

    QImage shot = Snapshot();
    ASSERT_EQ(shot.size(), QSize(192, 108));
    // (80, 45) lies in the red top-left quadrant and (30, 25) inside the magenta rectangle, which
    // stays where it was drawn while the picture turns.
    EXPECT_TRUE(Near(shot.pixel(80, 45), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(shot.pixel(30, 25), qRgb(255, 0, 255)));

    // A horizontal flip with half a turn is a vertical flip of the picture.
    device->SetFlipHorizontal(1);
    // Flip plus 180° keeps x and mirrors y (y to 107 − y): (80, 45) reads (80, 62), the blue
    // bottom-left, and (40, 90) reads the red top-left.
    device->SetRotation(180);
    shot = Snapshot();
    EXPECT_TRUE(Near(shot.pixel(80, 45), qRgb(0, 0, 255)));
    EXPECT_TRUE(Near(shot.pixel(150, 30), qRgb(255, 255, 255)));
    EXPECT_TRUE(Near(shot.pixel(40, 90), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(shot.pixel(30, 25), qRgb(255, 0, 255)));

    // A quarter turn: the picture stands upright in the middle, border colour beside it.
    device->SetFlipHorizontal(0);
    // A quarter-turned 192 × 108 picture is fitted to the 108 height, about 61 wide and centred,
    // leaving black bars at both sides; (5, 80) falls in the left bar.
    device->SetRotation(90);
    shot = Snapshot();
    EXPECT_TRUE(Near(shot.pixel(5, 80), qRgb(0, 0, 0)));
    EXPECT_TRUE(Near(shot.pixel(120, 30), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(shot.pixel(70, 80), qRgb(255, 255, 255)));
    // The drawing is not turned with the picture.
    EXPECT_TRUE(Near(shot.pixel(30, 25), qRgb(255, 0, 255)));
}

TEST_F(DeviceFiles, SnapshotPostsItsNoticeOnlyAfterTheFileIsWritten)
{
    ASSERT_EQ(DrawPicture(*device, QuadrantPicture(192, 108)), S_OK);
    // The target folder does not exist two levels deep: the call fails, posts no notice and
    // remembers no path.
    EXPECT_TRUE(FAILED(device->TakeSnapshot(out.path() + QStringLiteral("/gone/deeper"), 0)));
    EXPECT_TRUE(notes.Values(kNotifyStatusNotice).empty());
    EXPECT_TRUE(device->LastSnapshotPath().isEmpty());

    ASSERT_EQ(device->TakeSnapshot(out.path(), 0), S_OK);
    const auto notices = notes.Values(kNotifyStatusNotice);
    ASSERT_EQ(notices.size(), 1u);
    // The notification value is read as the address of a StatusNotice.
    const auto *notice = reinterpret_cast<const StatusNotice *>(notices[0]);
    // The notice text is the title, a newline, then the file's name without its folder.
    EXPECT_EQ(notice->text, QStringLiteral("Save Image\n") + QFileInfo(device->LastSnapshotPath()).fileName());
    EXPECT_EQ(notice->resourceId, 217);
    QFile file(device->LastSnapshotPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Snapshots are written as JPEG; the first two bytes are checked.
    EXPECT_TRUE(file.read(2).startsWith("\xFF\xD8")); // JPEG
}

TEST_F(DeviceFiles, SnapshotWithoutAPictureOnACameraPageWritesNothing)
{
    // With page 0 and no frame drawn, the call still returns S_OK but writes no file.
    EXPECT_EQ(device->TakeSnapshot(out.path(), 0), S_OK);
    EXPECT_TRUE(FilesWritten().isEmpty());
    // The drawing board is written even without a picture.
    Commit({100, 100}, {500, 400}, kMagenta);
    // With page 2 and a committed shape, exactly one file appears.
    EXPECT_EQ(device->TakeSnapshot(out.path(), 2), S_OK);
    EXPECT_EQ(FilesWritten().size(), 1);
}

TEST_F(DeviceFiles, SnapshotsInTheSameSecondShareTheNameAndReplaceWhole)
{
    ASSERT_EQ(DrawPicture(*device, QuadrantPicture(192, 108)), S_OK);
    QSet<QString> paths;
    // The three snapshots fall into one or two seconds; names carry only the second, so a later
    // one in the same second replaces the earlier file.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(device->TakeSnapshot(out.path(), 0), S_OK);
        paths.insert(device->LastSnapshotPath());
    }
    // One file per distinct second, each complete; no temporary files left behind.
    EXPECT_EQ(FilesWritten().size(), paths.size());
    // Every remaining file decodes at the full frame size, so a replaced file was never left half
    // written.
    for (const QString &path : paths) EXPECT_EQ(QImage(path).size(), QSize(192, 108));
}

TEST_F(DeviceFiles, UncommittedShapeIsMissingFromSnapshotAndWholeExport)
{
    // An all-black frame, so any cyan from the pending shape would stand out.
    ASSERT_EQ(DrawPicture(*device, MakePicture(192, 108, [](int, int) { return qRgb(0, 0, 0); })), S_OK);
    Commit({100, 100}, {500, 400}, kMagenta);
    // The pending cyan rectangle covers 1000..1500 × 500..900 on the canvas, 100..150 × 50..90 in
    // the snapshot; (125, 70) lies inside it.
    const auto pending = MakeShape(OperationKind::Rectangle, canvas.Get(), {1000, 500}, {1500, 900}, kCyan, kCyan);
    device->SetCurrentOperation(pending.Get());
    device->SetToolState({6, 6, OperationKind::Rectangle, 0});
    // The pending shape is drawn to the screen here, yet the snapshot below must not hold it.
    device->Present();

    const QImage shot = Snapshot();
    EXPECT_TRUE(Near(shot.pixel(125, 70), qRgb(0, 0, 0)));
    EXPECT_TRUE(Near(shot.pixel(30, 25), qRgb(255, 0, 255)));

    // ExportDrawing writes the whole 1920 × 1080 canvas, transparent where nothing is committed.
    ASSERT_EQ(device->ExportDrawing(Path(QStringLiteral("drawing.png"))), S_OK);
    QImage drawing = Read(Path(QStringLiteral("drawing.png")));
    ASSERT_EQ(drawing.size(), QSize(1920, 1080));
    // Canvas point (1250, 700), inside the pending rectangle, stays transparent until the shape is
    // committed.
    EXPECT_EQ(qAlpha(drawing.pixel(1250, 700)), 0);
    EXPECT_EQ(drawing.pixel(300, 250), qRgba(255, 0, 255, 255));

    // Once committed, the same point reads opaque cyan in a fresh export.
    ASSERT_EQ(device->CommitOperation(pending.Get(), 1), S_OK);
    ASSERT_EQ(device->ExportDrawing(Path(QStringLiteral("drawing.png"))), S_OK);
    drawing = Read(Path(QStringLiteral("drawing.png")));
    EXPECT_EQ(drawing.pixel(1250, 700), qRgba(0, 255, 255, 255));
}

TEST_F(DeviceFiles, ExportingASelectedArrowWritesOnlyThatArrowOnTransparency)
{
    // Any part of the committed drawing leaking into the file would show as opaque magenta.
    Commit({0, 0}, {1920, 1080}, kMagenta); // would fill everything around the arrow
    const auto arrow = MakeShape(OperationKind::Arrow, canvas.Get(), {300, 300}, {700, 500}, kRed, kRed, 10);
    // With an arrow as the current operation and interaction 2, ExportDrawing writes only that
    // arrow.
    device->SetCurrentOperation(arrow.Get());
    device->SetToolState({2, 2, OperationKind::Arrow, 2});
    device->SetLineColor(1, 0, 0, 1); // the copy written takes the device's colours
    ASSERT_EQ(device->ExportDrawing(Path(QStringLiteral("arrow.png"))), S_OK);

    std::vector<Platform::Point2F> bounds;
    // The file's width and height must equal the arrow's bounds, truncated to whole pixels.
    DrawingOf(arrow.Get())->GetBounds(&bounds);
    ASSERT_EQ(bounds.size(), 2u);
    const QImage image = Read(Path(QStringLiteral("arrow.png")));
    EXPECT_EQ(image.width(), int(std::fabs(bounds[1].x - bounds[0].x)));
    EXPECT_EQ(image.height(), int(std::fabs(bounds[1].y - bounds[0].y)));
    int red = 0, other = 0;
    // Counts strong red pixels and fully opaque pixels of any other colour; partly transparent
    // edge pixels of other tints count as neither.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            if (qRed(p) > 200 && qGreen(p) < 40 && qBlue(p) < 40) ++red;
            else if (qAlpha(p) == 255) ++other; // magenta or handle squares would land here
        }
    // Over 100 red pixels shows the arrow was drawn; zero others shows no magenta and no handles
    // got in.
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
    // The arrow runs from top-left to bottom-right, so the other two corners of its box stay
    // transparent.
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
}

TEST_F(DeviceFiles, ContainerFollowsTheExtension)
{
    Commit({100, 100}, {500, 400}, kMagenta);
    // Well-known file signatures: JPEG for a capitalised .JPG, PNG for .png, a BMP "BM" header for
    // an unknown or missing extension, and "II" or "MM" for TIFF in either byte order.
    const std::pair<const char *, QByteArray> cases[] = {
        {"upper.JPG", QByteArray("\xFF\xD8", 2)}, {"plain.png", QByteArray("\x89PNG", 4)},
        {"unknown.dat", QByteArray("BM")},        {"none", QByteArray("BM")},
        {"tiff.tif", QByteArray("II")}};
    for (const auto &[name, magic] : cases) {
        const QString path = Path(QString::fromUtf8(name));
        ASSERT_EQ(device->ExportDrawing(path), S_OK) << name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // For TIFF the first two bytes are read again from the start and "MM" is also accepted.
        EXPECT_TRUE(file.read(magic.size()) == magic || (magic == "II" && file.seek(0) && file.read(2) == "MM")) << name;
    }
}

TEST_F(DeviceFiles, SelectionImageHoldsTheSelectedPart)
{
    // With nothing selected, SaveSelection fails with kImageEncodeFailed and creates no file.
    EXPECT_EQ(device->SaveSelection(Path(QStringLiteral("none.png"))), Platform::kImageEncodeFailed);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("none.png"))));

    const auto selection = MakeShape(OperationKind::Selection, canvas.Get(), {100, 100}, {300, 200});
    device->SetCurrentOperation(selection.Get());
    // The selection spans 200 × 100 canvas points; the bitmaps given below are a green 200 × 100
    // target, passed as both arguments.
    device->SetSelection({100, 100}, {300, 200});
    device->SetToolState({9, 9, OperationKind::Selection, 2});
    ComPtr<Platform::RenderTarget> part;
    ComPtr<Platform::GraphicsFactory> factory;
    Platform::GetGraphicsFactory(&factory);
    factory->CreateOffscreenRenderTarget({200, 100}, &part);
    part->BeginDraw();
    part->Clear(Platform::ColorF {0, 1, 0, 1});
    ASSERT_EQ(part->EndDraw(), S_OK);
    ComPtr<Platform::Bitmap> bitmap;
    part->GetBitmap(&bitmap);
    device->SetSelectionBitmaps(bitmap.Get(), bitmap.Get());

    // The saved file takes the bitmap's size and colour.
    ASSERT_EQ(device->SaveSelection(Path(QStringLiteral("part.png"))), S_OK);
    const QImage saved = Read(Path(QStringLiteral("part.png")));
    EXPECT_EQ(saved.size(), QSize(200, 100));
    EXPECT_EQ(saved.pixel(100, 50), qRgba(0, 255, 0, 255));
    // An export with the selection active writes the same part.
    ASSERT_EQ(device->ExportDrawing(Path(QStringLiteral("export.png"))), S_OK);
    // ExportDrawing with the selection active gives a file of the selection's size rather than the
    // canvas.
    EXPECT_EQ(Read(Path(QStringLiteral("export.png"))).size(), QSize(200, 100));
}

TEST_F(DeviceFiles, ImportedPicturesShrinkToFitAndKeepSmallSizes)
{
    struct Case { QSize picture; Platform::Point2F topLeft, bottomRight; };
    // 4000 × 3000 shrinks by 1080 / 3000 = 0.36 to 1440 × 1080, centred from x 240 to 1680; 100 ×
    // 100 keeps its size, centred on (960, 540) as 910..1010 × 490..590.
    const Case cases[] = {{{4000, 3000}, {240, 0}, {1680, 1080}}, {{100, 100}, {910, 490}, {1010, 590}}};
    for (const Case &c : cases) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(qRgb(10, 200, 30));
        const QString path = Path(QStringLiteral("import.jpg")); // quick to write and read at 4000 × 3000
        ASSERT_TRUE(picture.save(path));
        // With this tool state InsertImage places the picture; the state {1, 1, None, 0} below
        // places nothing.
        device->SetToolState({13, 13, OperationKind::None, 0});
        // Cleared so only the notices posted by this insert are counted.
        notes.Clear();
        ASSERT_EQ(device->InsertImage(path), S_OK);
        const auto points = device->CurrentPoints();
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front(), c.topLeft) << c.picture.width();
        EXPECT_EQ(points.back(), c.bottomRight) << c.picture.width();
        const auto tools = device->GetToolState();
        // The placed picture becomes the current operation, of kind ImportedImage, with
        // interaction 2.
        EXPECT_EQ(tools.currentKind, OperationKind::ImportedImage);
        EXPECT_EQ(tools.interaction, 2);
        // Exactly one notice of each kind: cut-out and duplicate possible, redo not possible.
        EXPECT_EQ(notes.Values(kNotifyCutOutPossible), (std::vector<LPARAM> {1}));
        EXPECT_EQ(notes.Values(kNotifyDuplicatePossible), (std::vector<LPARAM> {1}));
        EXPECT_EQ(notes.Values(kNotifyRedoPossible), (std::vector<LPARAM> {0}));
    }
    // Another tool: nothing is placed.
    device->SetCurrentOperation(nullptr);
    device->SetToolState({1, 1, OperationKind::None, 0});
    ASSERT_EQ(device->InsertImage(Path(QStringLiteral("import.jpg"))), S_OK);
    EXPECT_FALSE(device->CurrentOperation());
}

TEST_F(DeviceFiles, AnImportedPictureStaysInTheFilesAfterItsFileIsGone)
{
    ASSERT_EQ(DrawPicture(*device, QuadrantPicture(192, 108)), S_OK);
    const QRgb green = qRgb(10, 200, 30);
    const QString path = SavePicture(QStringLiteral("import.png"), 100, 100, green); // 910..1010 × 490..590
    device->SetToolState({13, 13, OperationKind::None, 0});
    ASSERT_EQ(device->InsertImage(path), S_OK);
    const ComPtr<IImageOperation> placed = device->CurrentOperation();
    ASSERT_TRUE(placed);
    // Deselected, committed, then released as the current operation, so the snapshot holds only
    // the committed picture.
    DrawingOf(placed.Get())->SetSelected(0);
    ASSERT_EQ(device->CommitOperation(placed.Get(), 1), S_OK);
    device->SetCurrentOperation(nullptr);
    // Canvas centre (960, 540) maps to (96, 54) in the snapshot, inside the green square.
    ASSERT_TRUE(Near(Snapshot().pixel(96, 54), green));

    // The picture was read when it was placed; the page no longer needs its file.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(Near(Snapshot().pixel(96, 54), green));
    // A 96 × 54 recording halves the frame, so the canvas centre lands at (48, 27).
    ASSERT_EQ(device->SetRecordingSize(96, 54), S_OK);
    std::uint32_t w = 0, h = 0;
    const std::uint8_t *pixels = device->RenderRecordingFrame(&w, &h);
    ASSERT_EQ(w, 96u);
    // The returned buffer is read as 96 × 54 premultiplied ARGB, four bytes per pixel and no row
    // padding.
    const QImage frame(pixels, 96, 54, 96 * 4, QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(Near(frame.pixel(48, 27), green));
}

TEST_F(DeviceFiles, BackgroundPictureSizesTheBoardAndIsTheSnapshotPicture)
{
    ASSERT_EQ(DrawPicture(*device, QuadrantPicture(192, 108)), S_OK);
    const QString path = SavePicture(QStringLiteral("board.png"), 320, 240, qRgb(0, 128, 255));
    // The background picture sets the frame size: video width 320, while the canvas keeps its 1920
    // width and grows to 1920 × 240 / 320 = 1440 high.
    ASSERT_EQ(device->SetBackgroundImage(path), S_OK);
    EXPECT_EQ(device->VideoWidth(), 320u);
    EXPECT_EQ(device->CanvasHeight(), 1440u);
    // The file is deleted before the snapshot, so the device must already hold the picture.
    QDir(out.path()).remove(QStringLiteral("board.png"));
    const QImage shot = Snapshot();
    // The snapshot takes the background picture's size, not the frame's.
    ASSERT_EQ(shot.size(), QSize(320, 240));
    EXPECT_TRUE(Near(shot.pixel(20, 20), qRgb(0, 128, 255))); // not the older camera frame
}

TEST_F(DeviceFiles, APictureNoCanvasCanHoldIsRefusedAndTheBoardStaysAsItWas)
{
    ASSERT_EQ(DrawPicture(*device, QuadrantPicture(192, 108)), S_OK);
    Commit({100, 100}, {500, 400}, kMagenta);
    // 500 × 8000 is 16 times taller than wide: 30720 high at 1920 wide, 20480 at 1280 wide.
    const QString path = SavePicture(QStringLiteral("tall.png"), 500, 8000, qRgb(0, 128, 255));
    // The log as it stood before the call; only lines added after it are counted.
    const std::string logged = folders.ReadLog();

    // The refusal leaves frame and canvas sizes as they were.
    EXPECT_EQ(device->SetBackgroundImage(path), kPictureTooLarge);
    EXPECT_EQ(device->VideoWidth(), 192u);
    EXPECT_EQ(device->VideoHeight(), 108u);
    EXPECT_EQ(device->CanvasWidth(), 1920u);
    EXPECT_EQ(device->CanvasHeight(), 1080u);
    const QImage shot = Snapshot();
    ASSERT_EQ(shot.size(), QSize(192, 108));
    // (150, 20) is the green top-right quadrant of the camera frame.
    EXPECT_TRUE(Near(shot.pixel(150, 20), qRgb(0, 255, 0))); // the camera picture, not the refused one
    EXPECT_TRUE(Near(shot.pixel(30, 25), qRgb(255, 0, 255)));
    // One line says why; nothing goes on in the background.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string log = folders.ReadLog();
    ASSERT_TRUE(log.starts_with(logged));
    // The earlier log must be a prefix of the new one, and lines are counted only after it.
    EXPECT_EQ(std::count(log.begin() + static_cast<std::ptrdiff_t>(logged.size()), log.end(), '\n'), 1)
        << log.substr(logged.size(), 2000);
    // Should the device have taken the picture after all, this ends the resets it runs.
    device->SetFrameSize(192, 108);
}

TEST_F(DeviceFiles, APictureOnlyTheFallbackCanvasCanHoldGetsItBeforeTheCallReturns)
{
    // 12 times taller than wide: a 1920-wide canvas would be 23040 high, a 1280-wide one 15360.
    const QString path = SavePicture(QStringLiteral("tall.png"), 100, 1200, qRgb(0, 128, 255));
    // 1200 / 100 = 12, so the 1280-wide canvas is 1280 × 12 = 15360 high.
    ASSERT_EQ(device->SetBackgroundImage(path), S_OK);
    // The canvas sizes are checked right after the call, with no wait.
    EXPECT_EQ(device->CanvasWidth(), 1280u);
    EXPECT_EQ(device->CanvasHeight(), 15360u);
    // The picture is on the page for snapshots too.
    const QImage shot = Snapshot();
    ASSERT_EQ(shot.size(), QSize(100, 1200));
    EXPECT_TRUE(Near(shot.pixel(50, 600), qRgb(0, 128, 255)));
    // No log line may mention CreateCompatibleRenderTarget.
    EXPECT_EQ(folders.ReadLog().find("CreateCompatibleRenderTarget"), std::string::npos);
}

TEST_F(DeviceFiles, RecordingCompositeHoldsFrameAndDrawingAtTheRecordingSize)
{
    // The recording size is set before any frame is drawn.
    ASSERT_EQ(device->SetRecordingSize(96, 54), S_OK);
    ASSERT_EQ(DrawPicture(*device, QuadrantPicture(192, 108)), S_OK);
    // 96 / 1920 = 0.05: canvas 0..400 becomes 0..20 in the recording frame.
    Commit({0, 0}, {400, 400}, kMagenta); // 0..20 × 0..20 at the recording scale of 0.05
    std::uint32_t w = 0, h = 0;
    const std::uint8_t *pixels = device->RenderRecordingFrame(&w, &h);
    ASSERT_EQ(w, 96u);
    ASSERT_EQ(h, 54u);
    const QImage frame(pixels, 96, 54, 96 * 4, QImage::Format_ARGB32_Premultiplied);
    // The quadrants split at 48 × 27 here: (10, 10) is magenta, (40, 15) the red top-left, (70,
    // 40) the white bottom-right.
    EXPECT_TRUE(Near(frame.pixel(10, 10), qRgb(255, 0, 255)));
    EXPECT_TRUE(Near(frame.pixel(40, 15), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(frame.pixel(70, 40), qRgb(255, 255, 255)));
}

TEST(ImageFileNames, NamesCarryTheLocalTime)
{
    // Snapshot names are year-month-day-hourminutesecond with .jpg; selection names add the
    // milliseconds as three digits and use .png.
    const QDateTime time(QDate(2026, 3, 9), QTime(8, 15, 2, 7));
    EXPECT_EQ(SnapshotFileName(time), QStringLiteral("2026-03-09-081502.jpg"));
    EXPECT_EQ(SnapshotPath(QStringLiteral("/a/b"), time), QStringLiteral("/a/b/2026-03-09-081502.jpg"));
    // A trailing slash on the folder is not doubled.
    EXPECT_EQ(SnapshotPath(QStringLiteral("/a/b/"), time), QStringLiteral("/a/b/2026-03-09-081502.jpg"));
    EXPECT_EQ(SelectionImageFileName(time), QStringLiteral("2026-03-09-081502007.png"));
}

TEST(ImageFileNames, SelectionImagesGoToTheWorkingFolder)
{
    PrivateFolders folders;
    // The path is under the state folder, in a fixed subfolder and then one named by the process
    // id, and that folder exists once the path is made.
    const QString path = SelectionImagePath(QDateTime(QDate(2026, 3, 9), QTime(8, 15, 2, 7)));
    EXPECT_EQ(path,
        folders.StateFolder()
            + QStringLiteral("QuarvelSoftware/%1/2026-03-09-081502007.png").arg(getpid()));
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
}

} // namespace
} // namespace Zivi::Testing
