// DrawDevice: the compositing engine of one page. It owns the window's drawing target, a
// fixed-size canvas, the committed annotation layer, the redo list and the current
// operation, the view (flips, zoom, rotation) and the pen properties. It draws the newest
// camera frame (or a background picture) under the annotation into the window, maps window
// positions to canvas positions and posts its state changes to the window.
//
// Threads: frames arrive on a streaming thread (DrawFrameData) while the window thread
// presents, edits and writes files. One recursive lock guards the device; the committed
// layer's lock is taken inside it and an operation's own lock last. The window target hands
// each finished back buffer to the window's present surface, which copies it to the screen
// on the window thread.
//
// Units: window positions (pointer messages, the client size, the destination rectangle) are
// window pixels, the window's device pixels; the window target's back buffer is its client
// area in device pixels (or a 1920-wide one stretched over a wider window) at 96 DPI, so the
// drawing code's units are target pixels; the canvas, the canvas-sized targets, selections
// and everything an operation holds are canvas pixels. None of these depends on the screen's
// device pixel ratio: the window maps the toolkit's logical coordinates into window pixels.
//
// The snapshot and image-file operations are defined in drawing/files (docuvio_drawing_files),
// the tool and editing operations in drawing/tools (docuvio_drawing_tools).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "drawing/device/committed_layer.h"
#include "base/status_notice.h"
#include "drawing/device/view_transform.h"
#include "drawing/text/text_editor.h"
#include "drawing/operations/draw_geometry_operation_interface.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/graphics/imaging_factory.h"
#include "platform/graphics/present_surface.h"
#include "platform/graphics/text_factory.h"
#include "platform/window/messages.h"
#include "platform/window/window_api.h"
#include "base/guid.h"

namespace Zivi {

// Video subtypes of the capture path (the media foundation numbering).
inline constexpr GUID kVideoSubtypeRgb32 = MakeGuid("00000016-0000-0010-8000-00AA00389B71");
inline constexpr GUID kVideoSubtypeRgb24 = MakeGuid("00000014-0000-0010-8000-00AA00389B71");
inline constexpr GUID kVideoSubtypeYuy2 = MakeGuid("32595559-0000-0010-8000-00AA00389B71");
inline constexpr GUID kVideoSubtypeNv12 = MakeGuid("3231564E-0000-0010-8000-00AA00389B71");
inline constexpr GUID kVideoSubtypeMjpg = MakeGuid("47504A4D-0000-0010-8000-00AA00389B71");
inline constexpr HRESULT kInvalidMediaType = MakeStatus(0xC00D36B4u);
// A background picture refused because no canvas of its shape can be made (the imaging
// layer's "image size out of range").
inline constexpr HRESULT kPictureTooLarge = MakeStatus(0x88982F51u);

// Tool numbers the device itself looks at (the others belong to the tool logic).
inline constexpr int kToolFreehand = 1;
inline constexpr int kToolEraser = 3;
inline constexpr int kToolText = 8;
inline constexpr int kToolImportImage = 13;

// Cursor icons that are not program resources: the system arrow and the text beam.
inline constexpr int kStandardArrowCursor = 32512;
inline constexpr int kTextBeamCursor = 32513;

// The text editor's font: the size in canvas pixels (points at kCanvasFontDpi).
FontRecord EditorFont(const FontRecord &font);

class DrawDevice {
public:
    using Target = Platform::RenderTarget;
    using Point = Platform::Point2F;

    DrawDevice();
    virtual ~DrawDevice();
    DrawDevice(const DrawDevice &) = delete;
    DrawDevice &operator=(const DrawDevice &) = delete;

    // --- device resources ---
    // The window target shows through the window's own present surface.
    HRESULT CreateDevice(HWND window);
    // The same with a given surface (a test or off-screen surface); notifications still go
    // to the window, when there is one.
    HRESULT CreateDevice(HWND window, std::shared_ptr<Platform::PresentSurface> surface);
    HRESULT DiscardDeviceResources();
    HRESULT SetVideoSubtype(const GUID &subtype);
    HRESULT SetFrameSize(std::uint32_t width, std::uint32_t height);
    HRESULT SetFormatReady(int ready);
    HRESULT ResetDevice(int force);
    HRESULT OnResize();

    // --- frames and presenting ---
    // A 32-bit BGRA frame of the video size. stride ≤ 0 marks a bottom-up frame: pixels
    // points at the top picture row and rows follow at decreasing addresses.
    HRESULT DrawFrameData(const std::uint8_t *pixels, std::int32_t stride);
    HRESULT Present();
    HRESULT SetActive(int active, const Platform::ColorF *borderColor, int dropFrames);

    // --- pen properties ---
    HRESULT SetBackgroundColor(float r, float g, float b, float a);
    HRESULT SetBorderColor(float r, float g, float b, float a);
    HRESULT SetLineColor(float r, float g, float b, float a);
    HRESULT SetFillColor(float r, float g, float b, float a);
    HRESULT SetStrokeWidth(float width);
    HRESULT SetTextFont(const FontRecord &font);

    // --- view ---
    HRESULT SetFreeze(int on);
    // Drops the freeze without the tip SetFreeze shows: the camera's pictures show again.
    void ClearFreeze();
    HRESULT SetFlipHorizontal(int on);
    HRESULT SetFlipVertical(int on);
    HRESULT SetSourceFlip(int horizontal, int vertical);
    HRESULT SetRotation(float degrees);
    HRESULT SetZoom(float factor);
    HRESULT HoldZoomOut(int pressed);
    HRESULT HoldZoomIn(int pressed);
    // One tick of the zoom timer: 0.025 out or in, clamped to [1, 8], a notice, Present.
    void StepZoom(bool zoomIn);

    // --- committing, undo and redo ---
    HRESULT CommitOperation(IImageOperation *operation, int clearRedo);
    HRESULT Undo();
    HRESULT Redo();

    // --- coordinates ---
    // A window position clamped into the destination rectangle, in canvas pixels.
    Point WindowToCanvas(float x, float y);
    // A canvas position in pixels of the window target.
    Point CanvasToTarget(Point canvas);

    // --- snapshots and image files (drawing/files) ---
    // mode: the page shown, 0 live, 1 playback, 2 drawing board.
    HRESULT TakeSnapshot(const QString &folder, int mode);
    HRESULT ExportDrawing(const QString &path);
    HRESULT SaveSelection(const QString &path);
    HRESULT InsertImage(const QString &path);
    HRESULT SetBackgroundImage(const QString &path);
    HRESULT SetRecordingSize(std::uint32_t width, std::uint32_t height);
    // The composite of the newest frame and the drawing at the recording size; the buffer
    // stays the device's and is valid until the next call.
    const std::uint8_t *RenderRecordingFrame(std::uint32_t *width, std::uint32_t *height);
    // The path the last snapshot was written to (empty before the first).
    QString LastSnapshotPath();

    // --- tools and editing (drawing/tools) ---
    // Window pixels unless named otherwise.
    HRESULT SetTool(int tool);
    // The result of making a new operation (S_OK when none was made).
    HRESULT MouseDown(float x, float y);
    HRESULT MouseMove(float x, float y);
    HRESULT MouseUp(float x, float y);
    HRESULT MouseEnter();
    HRESULT MouseLeave();
    // cursorName: "Pen" or "Eraser".
    HRESULT StylusDown(float x, float y, const QString &cursorName);
    HRESULT StylusMove(float x, float y, const QString &cursorName);
    HRESULT StylusUp(float x, float y, const QString &cursorName);
    HRESULT EraseAll();
    HRESULT Duplicate();
    HRESULT CutOut();
    // The current operation's points, kind and image path; untouched without one.
    HRESULT GetCurrentOperation(std::vector<Point> *points, OperationKind *kind, QString *path);
    // Carries an operation over from another page whose canvas was sourceWidth × sourceHeight.
    HRESULT RestoreOperation(std::vector<Point> points, OperationKind kind, int tool, const QString &path,
                             std::uint32_t sourceWidth, std::uint32_t sourceHeight);
    // (x, y) in screen DIPs; 1 when the edit menu was shown.
    int ShowContextMenu(float x, float y);
    HRESULT OnEditCommand(UINT id);
    HRESULT OnChar(WPARAM character);
    HRESULT OnKeyDown(WPARAM key);
    // True while a text box is being edited: its editor then takes the keyboard.
    bool TextBoxHasKeyboard();
    // Ends the shape being drawn or the selection as picking the selected tool again does.
    HRESULT EndOperation();
    // The cursor icon last set: a resource number, kStandardArrowCursor or kTextBeamCursor.
    int CursorIcon();
    ComPtr<TextEditor> Editor();
    int CutCount();
    ComPtr<Platform::Bitmap> ScreenSelectionBitmap();
    ComPtr<Platform::Bitmap> FileSelectionBitmap();
    // The canvas as last composed (committed layer, current operation, text editor).
    ComPtr<Platform::Bitmap> AnnotationBitmap();

    // --- state shared with the tool logic ---
    struct ToolState {
        int effectiveTool = 0;
        int selectedTool = 0;
        OperationKind currentKind = OperationKind::None;
        int interaction = 0;
    };
    ToolState GetToolState();
    void SetToolState(const ToolState &state);
    // The current (still editable) operation; its points and handles are read into the work
    // vectors.
    void SetCurrentOperation(IImageOperation *operation);
    ComPtr<IImageOperation> CurrentOperation();
    std::vector<Point> CurrentPoints();
    void SetSelection(Point start, Point end);
    // Whether the pointer is over the window, and where (window pixels), for the markers.
    void SetPointer(bool inside, float x, float y);
    void SetSelectionBitmaps(Platform::Bitmap *screenSide, Platform::Bitmap *fileSide);

    // --- read-only views ---
    std::uint32_t CanvasWidth();
    std::uint32_t CanvasHeight();
    std::uint32_t VideoWidth();
    std::uint32_t VideoHeight();
    float TargetScale();
    float WindowScale();
    float ShrinkFactor();
    RECT Destination();
    Platform::SizeU TargetPixelSize();
    ViewState CurrentView();
    ViewState AppliedView();
    float StrokeWidth();
    Platform::ColorF LineColor();
    Platform::ColorF FillColor();
    Platform::ColorF BorderColor();
    FontRecord TextFont();
    int CommittedCount();
    int RedoCount();
    CommittedLayer &Layer() { return layer_; }
    const StatusNotice &Notice() const { return notice_; }

private:
    // A new operation of the kind drawn with the current pen: line and fill colour, target
    // scale, font and the given stroke width; no points yet (device lock held).
    HRESULT NewPenOperation(OperationKind kind, float strokeWidth, ComPtr<IImageOperation> *out);
    // Tool logic helpers (drawing/tools).
    Point PointerToCanvas(float x, float y);
    HRESULT SetUpOperation(OperationKind kind, Point start, float strokeWidth, bool withStart = true);
    void ShowCursor(int icon);
    void HoverCursor(Point canvas);
    void PointerUpCursor(Point canvas);
    void FinishTextBox();
    void FollowTextBox();
    void AddPointWithLimit(Point canvas);
    HRESULT CopySelection();
    // Writes the file side of the selection as a picture in the working folder (logged when
    // it cannot be), then places the pasted copy that shows it.
    HRESULT WriteSelectionPicture(QString *path);
    HRESULT PlaceSelectionCopy(const QString &path);
    // After a cut-out or copy that failed: the selection stays current and editable under the
    // tool that made it.
    void KeepSelection();
    HRESULT AddOffsetCopyPoints(IDrawGeometryOperation *operation);
    void PostEditState();
    // The text editor made or refreshed for the canvas (device lock held).
    void PrepareTextEditor(bool created);
    void ClearRedoList();
    void PostNotice(const QString &captionKey, const QString &state, const QString &icon, int number);
    void HoldZoom(bool zoomIn, int pressed);
    bool HasScreen();
    // Draws the screen; with a change (window pixels), only what lies in it and in what the
    // back buffer still lacks from the frame before.
    void DrawScreen(bool withFrame, const QRect *change = nullptr);
    void DrawMarkers();
    // Window pixels of the pen or eraser marker at the pointer; empty when none is drawn.
    QRect MarkerPixels();
    // Composes the annotation again: all of it, or only the canvas pixels of a change, whose
    // pixels in the shown annotation it then gives.
    HRESULT ComposeAnnotation(const QRect *change = nullptr, QRect *shownChange = nullptr);
    // A present after a pointer step of a pen or eraser stroke (canvas pixels; null when only
    // the marker moved): the rest of the screen is left as it is.
    HRESULT PresentChange(const QRect *canvasChange);
    // The canvas pixels that the current pen or eraser stroke changes by going on from its
    // last point to this one; false for other operations.
    bool StrokeStepChange(Point to, QRect *change);
    HRESULT EndWindowDraw();
    Platform::RectF ScreenRect();
    void StartPendingReset();
    std::uint32_t FrameRowBytes() const { return videoWidth_ * 4; }
    // Writes the picture through a fresh imaging bitmap: the file helpers of drawing/files.
    // The pictures a file is made of, composed under the device lock; the callers encode and
    // write them after letting go of it.
    HRESULT ComposeSnapshot(const QString &folder, int mode, QString *path, ComPtr<Platform::ImagingBitmap> *out,
                            ComPtr<Platform::ImagingFactory> *writer);
    HRESULT ComposeExport(ComPtr<Platform::ImagingBitmap> *source, ComPtr<Platform::ImagingFactory> *writer);
    HRESULT ComposeSelection(ComPtr<Platform::ImagingBitmap> *source, ComPtr<Platform::ImagingFactory> *writer);
    HRESULT ExportCurrentOperation(ComPtr<Platform::ImagingBitmap> *out);

    // Sizes (canvas pixels unless named otherwise).
    std::uint32_t canvasWidth_ = 0;
    std::uint32_t canvasHeight_ = 0;
    std::uint32_t videoWidth_ = 1920;
    std::uint32_t videoHeight_ = 1080;
    std::uint32_t recordingWidth_ = 0;
    std::uint32_t recordingHeight_ = 0;
    int freeze_ = 0;
    HWND window_ = nullptr;
    std::shared_ptr<Platform::PresentSurface> surface_;
    std::uint32_t lastVideoWidth_ = 0;
    std::uint32_t lastVideoHeight_ = 0;
    std::uint32_t lastCanvasWidth_ = 0;
    std::uint32_t lastCanvasHeight_ = 0;
    std::uint32_t configuredWidth_ = 1920;
    std::uint32_t configuredHeight_ = 1080;
    RECT destination_ {};
    int clientWidth_ = 0;
    int clientHeight_ = 0;

    // The frame copy: the newest frame, upright, rows top-down. The buffers take turns so
    // that a bitmap still showing an earlier frame keeps its pixels.
    static constexpr int kFrameBuffers = 3;
    QImage frameBuffers_[kFrameBuffers];
    int frameIndex_ = -1; // the buffer holding the newest frame; -1 without one
    std::vector<std::uint8_t> resizeBuffer_;

    int mouseDown_ = 0;
    int stylusDown_ = 0;
    int pointerInside_ = 0;
    int cutCount_ = 0;
    int formatReady_ = 0;
    int active_ = 1;

    ComPtr<Platform::Layer> layerResource_;
    ComPtr<Platform::GraphicsFactory> factory_;
    ComPtr<Target> windowTarget_;
    ComPtr<Platform::SolidColorBrush> whiteBrush_;
    ComPtr<Platform::SolidColorBrush> borderBrush_;
    ComPtr<Platform::StrokeStyle> dashedStyle_;
    ComPtr<Platform::Bitmap> frameBitmap_;
    ComPtr<Platform::Bitmap> shownFrameBitmap_;
    ComPtr<Platform::Bitmap> annotationBitmap_;
    ComPtr<Platform::ImagingBitmap> imagingBitmap_;
    ComPtr<Platform::ImagingFactory> imagingFactory_;
    ComPtr<Platform::Bitmap> frozenFrameBitmap_;
    ComPtr<Platform::Bitmap> fileSelectionBitmap_;
    ComPtr<Platform::Bitmap> screenSelectionBitmap_;
    ComPtr<Platform::Bitmap> fileBackgroundBitmap_;
    ComPtr<Platform::Bitmap> screenBackgroundBitmap_;
    ComPtr<Target> imagingTarget_; // "m_pWicDRT"
    ComPtr<Target> fileTarget_;
    ComPtr<Target> canvasTarget_;  // "m_pHwndCRT"
    // The annotation at the size it is shown, remade when the annotation changes, so a frame
    // blends it without scaling.
    ComPtr<Target> shownAnnotationTarget_;
    // The committed drawing at the frame's size for snapshots, kept so that a snapshot with
    // nothing drawn since the last one draws nothing again.
    ComPtr<Target> snapshotAnnotationTarget_;
    ComPtr<Platform::Bitmap> shownAnnotationBitmap_;

    float targetScale_ = 1;
    float windowScale_ = 1;
    float shrink_ = 1;
    float ratioX_ = 1;
    float ratioY_ = 1;
    float videoScale_ = 1;
    float recordingScale_ = 1;

    Point pointerWindowScaled_ {};
    Point pointerCanvas_ {};
    Point selectionStart_ {};
    Point selectionEnd_ {};
    std::vector<Point> currentPoints_;
    std::vector<Point> currentHandles_;
    std::vector<Point> lastPoints_;

    Platform::ColorF lineColor_;
    Platform::ColorF fillColor_;
    Platform::ColorF backgroundColor_ {0, 0, 0, 1};
    Platform::ColorF borderColor_;

    ComPtr<Platform::TextFactory> textFactory_;
    ComPtr<Platform::TextFormat> textFormat_;

    ComPtr<TextEditor> editor_;
    ComPtr<TextRenderTarget> textRenderTarget_;
    int cursorIcon_ = 0;

    ComPtr<IImageOperation> currentOperation_;
    // The operation the pointer set up last and its stroke width, for the change a step makes.
    const IImageOperation *penOperation_ = nullptr;
    float penWidth_ = 0;
    // What the window shows besides the frame: the marker's pixels at the last present, and
    // the change that present drew (none when it drew everything).
    QRect shownMarker_;
    std::optional<QRect> lastScreenChange_;
    // What the canvas was last composed from: a change is composed over it only while both
    // are the same.
    unsigned composedVersion_ = 0;
    const IImageOperation *composedOperation_ = nullptr;
    std::vector<ComPtr<IImageOperation>> redoList_;
    ToolState tools_;

    std::recursive_mutex lock_;
    CommittedLayer layer_;

    ViewState view_;
    ViewState appliedView_;

    float strokeWidth_ = 15;
    float fontSize_ = 48;
    QString fontFamily_ = QStringLiteral("Calibri");
    FontRecord font_ {};

    // Windowless platform timers that repeat a held zoom button; 0 while released.
    std::uintptr_t zoomOutTimer_ = 0;
    std::uintptr_t zoomInTimer_ = 0;
    StatusNotice notice_;

    QString lastImportPath_;
    QString lastSnapshotPath_;

    // Recording composite.
    ComPtr<Platform::ImagingBitmap> recordingBitmap_;
    ComPtr<Target> recordingTarget_;
    ComPtr<Target> recordingCompatibleTarget_;
    std::vector<std::uint8_t> recordingBuffer_;

    bool recovering_ = false; // a lost window target is being rebuilt

    struct PendingReset {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex threadsLock_;
    std::vector<PendingReset> pendingResets_;
};

} // namespace Zivi
