// The interfaces of the bar widgets: buttons, sliders and text labels. A bar creates a
// widget, gives it a child window and talks to it only through these.
#pragma once

#include <QString>

#include "platform/graphics/graphics_types.h"
#include "base/unknown.h"

namespace Zivi {

enum class ButtonState : int {
    Disabled = 1, // icon at 30 % opacity; no hover, press or click
    Normal = 2,
    Pushed = 3,
    Selected = 4, // "on" toggles, the current tool or mode
    Inert = 5, // drawn normally but takes no hover or click (a label icon)
};

struct IButton : IUnknown {
    static constexpr IID kIid = MakeGuid("6B1E0C52-7A43-4F0E-9D1C-2E5F8A3B7C61");

    virtual HRESULT SetIconResource(int id) = 0;
    virtual HRESULT GetIconResource(int *id) = 0;
    virtual HRESULT SetIconFile(const QString &path) = 0;
    virtual HRESULT GetIconFile(QString *path) = 0;
    virtual HRESULT SetCaption(const QString &text, float x, float y) = 0;
    virtual HRESULT SetState(ButtonState state) = 0;
    virtual HRESULT GetState(ButtonState *state) = 0;
    virtual HRESULT SetBorderColor(float r, float g, float b, float a) = 0;
    virtual HRESULT SetTextColor(float r, float g, float b, float a) = 0;
    virtual HRESULT SetSwatchColor(float r, float g, float b, float a) = 0;
    virtual HRESULT SetHover(int hover) = 0;
    virtual HRESULT DrawClientArea() = 0;
    virtual HRESULT CreateDeviceResources() = 0;
    virtual HRESULT CreateFactory() = 0;
    virtual HRESULT DiscardDeviceResources() = 0;
    virtual HRESULT LoadIconFromResource() = 0;
    virtual HRESULT LoadIconFromFile() = 0;
    virtual HRESULT CreateCaptionLayout() = 0;
};

// Slider notifications to the parent: the low word of the command's first parameter.
inline constexpr int kSliderPress = 0;
inline constexpr int kSliderRelease = 1;
inline constexpr int kSliderDrag = 2;

struct ISlider : IUnknown {
    static constexpr IID kIid = MakeGuid("0D7C4E19-95B2-4A8F-B3E6-71C2D9F04A58");

    virtual HRESULT SetIconResource(int id) = 0;
    virtual HRESULT SetTitle(const QString &text) = 0;
    virtual HRESULT SetIconFile(const QString &path) = 0;
    virtual HRESULT SetMinimum(int minimum) = 0;
    virtual HRESULT SetMaximum(int maximum) = 0;
    virtual HRESULT SetValue(int value) = 0;
    virtual HRESULT GetValue(int *value) = 0;
    virtual HRESULT SetTicks(bool tickMode, int count) = 0;
    virtual HRESULT LoadIconFromResource() = 0;
    virtual HRESULT LoadIconFromFile() = 0;
};

struct IText : IUnknown {
    static constexpr IID kIid = MakeGuid("A45F2C8E-1B6D-4E73-8C09-5D3A7E2B1F94");

    virtual HRESULT SetIconResource(int id) = 0;
    virtual HRESULT SetIconFile(const QString &path) = 0;
    virtual HRESULT SetText(const QString &text) = 0;
    // Shows the text for three seconds, then clears text and icon.
    virtual HRESULT ShowText(const QString &text, int lines) = 0;
    virtual HRESULT SetBorderColor(float r, float g, float b, float a) = 0;
    virtual HRESULT SetTextColor(float r, float g, float b, float a) = 0;
    virtual HRESULT SetTextFormat(const QString &family, const QString &collection, int weight,
        int style, int stretch, float size, const QString &locale)
        = 0;
    virtual HRESULT DrawClientArea() = 0;
    virtual HRESULT CreateDeviceResources() = 0;
    virtual HRESULT CreateFactories() = 0;
    virtual HRESULT DiscardDeviceResources() = 0;
    virtual HRESULT LoadIconFromResource() = 0;
    virtual HRESULT LoadIconFromFile() = 0;
    virtual HRESULT CreateTextLayout() = 0;
};

} // namespace Zivi
