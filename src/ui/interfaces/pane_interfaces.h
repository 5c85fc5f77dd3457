// What the application asks of its panes: the preview pane's operations and the bars'
// mode switch.
#pragma once

#include "platform/graphics/graphics_types.h"
#include "base/unknown.h"

namespace Zivi {

// Modes of the preview pane and the bars.
inline constexpr int kModeLive = 0;
inline constexpr int kModePlayback = 1;
inline constexpr int kModeDrawing = 2;

struct IWindowPreview : IUnknown {
    static constexpr IID kIid = MakeGuid("CAE8CC49-4215-4732-BE2A-743DFA8D8A4E");

    virtual HRESULT OpenSettings() = 0;
    virtual HRESULT StartRecording() = 0;
    virtual HRESULT StopRecording() = 0;
    virtual HRESULT SetRotation(float degrees) = 0;
    virtual HRESULT SetZoom(float factor) = 0;
    virtual HRESULT SetFillColor(const Platform::ColorF &color) = 0;
    virtual HRESULT SetLineColor(const Platform::ColorF &color) = 0;
    virtual HRESULT SetStrokeWidth(float width) = 0;
    // Non-zero refuses to leave the current mode.
    virtual int ConfirmLeave() = 0;
    virtual HRESULT SetMode(int mode) = 0;
    virtual HRESULT SetFreeze(bool freeze) = 0;
    virtual HRESULT Reserved() = 0; // a slot with no effect
    virtual HRESULT ApplySettings() = 0;
};

struct IWindowBar : IUnknown {
    static constexpr IID kIid = MakeGuid("4A5C7370-FE1A-4651-B2C9-CEDF9DF10B00");

    virtual HRESULT SetMode(int mode) = 0;
};

} // namespace Zivi
