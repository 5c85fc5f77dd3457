// Pen, eraser, touch and mouse presses from the stylus input of the pane's window. Positions
// arrive in 0.01 mm; they become window pixels at the window's DPI.
#include "platform/stylus/himetric.h"
#include "platform/stylus/tablet_registry.h"
#include "base/log.h"
#include "ui/preview/window_preview.h"

namespace Zivi {

namespace {

constexpr const char *kUnit = "WindowPreview";

enum class InputCursor { Mouse, Pen, Touch, Eraser, Other };

// A "Stylus" cursor is told apart by its tablet kind, and a tablet kind other than pen or touch
// gives Other, as does any other cursor name.
InputCursor CursorOf(const Platform::StylusIdentity &identity)
{
    if (identity.cursorName == u"Mouse") return InputCursor::Mouse;
    if (identity.cursorName == u"Eraser") return InputCursor::Eraser;
    if (identity.cursorName == u"Stylus") {
        if (identity.tabletKind == Platform::TabletDeviceKind::Pen) return InputCursor::Pen;
        if (identity.tabletKind == Platform::TabletDeviceKind::Touch) return InputCursor::Touch;
    }
    return InputCursor::Other;
}

} // namespace

Platform::Point2F StylusToPixels(LONG x, LONG y, double dpi)
{
    // A DPI of zero or less falls back to 96.
    if (dpi <= 0) dpi = 96;
    // Positions come in units of 0.01 mm, and an inch is 2540 of them. At 96 DPI a pixel is about
    // 26.46 units, so 2540 gives pixel 96; the int cast cuts off the fraction.
    const double unitsPerPixel = 2540.0 / dpi;
    return {static_cast<float>(static_cast<int>(x / unitsPerPixel)), static_cast<float>(static_cast<int>(y / unitsPerPixel))};
}

Platform::Point2F WindowPreview::StylusPoint(const LONG *values) const
{
    return StylusToPixels(values[Platform::kPacketX], values[Platform::kPacketY], Platform::StylusDpi(PaneHandle()));
}

void WindowPreview::AttachStylus()
{
    HWND hwnd = PaneHandle();
    // Calling this again while a stylus is attached does nothing.
    if (!hwnd || stylus_) return;
    ComPtr<Platform::RealTimeStylus> stylus;
    ComPtr<Platform::CSyncEventHandlerRTS> plugin;
    HRESULT hr = Platform::CSyncEventHandlerRTS::Create(&plugin);
    // Each step runs only if every earlier one succeeded, so hr holds the first failure.
    if (SUCCEEDED(hr)) hr = Platform::RealTimeStylus::Create(&stylus);
    if (SUCCEEDED(hr)) hr = stylus->Attach(hwnd);
    if (SUCCEEDED(hr)) hr = stylus->EnableMultiTouch(true);
    if (SUCCEEDED(hr)) hr = stylus->AddSyncPlugin(0, plugin.Get());
    if (SUCCEEDED(hr)) hr = stylus->SetEnabled(true);
    if (FAILED(hr)) {
        // On failure the window is released and neither member is set, so stylus_ stays null and a
        // later call can try again.
        if (stylus) stylus->Attach(nullptr);
        WriteLog("%s:%d:stylus input not available hr = %x", kUnit, __LINE__, static_cast<unsigned>(hr));
        return;
    }
    // The handler is set only after every step succeeded, so events reach this object only through
    // a fully set-up stylus.
    plugin->SetEventHandler(this);
    stylus_ = std::move(stylus);
    stylusPlugin_ = std::move(plugin);
}

void WindowPreview::DetachStylus()
{
    // The handler is cleared before the stylus is disabled and detached.
    if (stylusPlugin_) stylusPlugin_->SetEventHandler(nullptr);
    if (stylus_) {
        stylus_->SetEnabled(false);
        stylus_->Attach(nullptr);
    }
    stylus_ = nullptr;
    stylusPlugin_ = nullptr;
}

HRESULT WindowPreview::StylusPress(const Platform::StylusInfo &info, ULONG packetValues, const LONG *packet, bool down)
{
    Platform::StylusIdentity identity;
    const HRESULT hr = Platform::IdentifyStylus(info, &identity);
    // At least two values are needed, for x and y. An ignored press returns the identification
    // result, which can be a success.
    if (FAILED(hr) || !current_ || packetValues < 2 || !packet) return hr;
    const Platform::Point2F point = StylusPoint(packet);
    DrawDevice &device = current_->Device();
    // Mouse and touch press the pointer; the pen and its eraser draw with the pen's own calls.
    const InputCursor cursor = CursorOf(identity);
    // Only pen, eraser, mouse and touch get a name, so only those presses are logged.
    const char *name = nullptr;
    switch (cursor) {
    case InputCursor::Mouse:
    case InputCursor::Touch:
        name = cursor == InputCursor::Mouse ? "Mouse" : "Touch";
        if (down)
            device.MouseDown(point.x, point.y);
        else
            device.MouseUp(point.x, point.y);
        break;
    case InputCursor::Pen:
    case InputCursor::Eraser: {
        name = cursor == InputCursor::Pen ? "Pen" : "Eraser";
        const QString kind = QString::fromLatin1(name);
        if (down)
            device.StylusDown(point.x, point.y, kind);
        else
            device.StylusUp(point.x, point.y, kind);
        break;
    }
    case InputCursor::Other:
        break;
    }
    if (name) WriteLog(down ? "%s:%d:StylusDown %s" : "%s:%d:StylusUp %s", kUnit, __LINE__, name);
    return hr;
}

HRESULT WindowPreview::OnStylusDown(const Platform::StylusInfo &info, ULONG packetValues, const LONG *packet)
{
    return StylusPress(info, packetValues, packet, true);
}

HRESULT WindowPreview::OnStylusUp(const Platform::StylusInfo &info, ULONG packetValues, const LONG *packet)
{
    return StylusPress(info, packetValues, packet, false);
}

HRESULT WindowPreview::OnStylusPackets(const Platform::StylusInfo &info, ULONG packetCount, ULONG bufferLength,
                                       const LONG *buffer)
{
    Platform::StylusIdentity identity;
    const HRESULT hr = Platform::IdentifyStylus(info, &identity);
    if (FAILED(hr) || !current_ || packetCount == 0 || !buffer) return hr;
    // Packets lie one after another in the buffer, each with the same number of values. For
    // example 3 packets in 12 values give 4 each, and the last packet starts at value 8.
    const ULONG valuesPerPacket = bufferLength / packetCount;
    if (valuesPerPacket < 2) return hr;
    const ULONG last = (packetCount - 1) * valuesPerPacket;
    // Only the last packet of the batch is used, so the device gets one move per call.
    const Platform::Point2F point = StylusPoint(buffer + last);
    switch (CursorOf(identity)) {
    case InputCursor::Pen:
        current_->Device().StylusMove(point.x, point.y, QStringLiteral("Pen"));
        break;
    case InputCursor::Eraser:
        current_->Device().StylusMove(point.x, point.y, QStringLiteral("Eraser"));
        break;
    default:
        break; // mouse and touch moves come as mouse moves
    }
    return hr;
}

} // namespace Zivi
