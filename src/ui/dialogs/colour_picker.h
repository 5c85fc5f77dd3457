// The colour picker of the line and fill colours: the colour dialog with opacity, every text
// from "ColorPick.strings", and a live preview that sends the colour to the main window and
// shows it on the bar's colour button while the user works.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics/graphics_types.h"
#include "platform/window/messages.h"
#include "base/com_ptr.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

struct ColorPickerData {
    int opacity = 255; // 0 to 255
    int command = 0; // 100 line colour, 101 fill colour
    ComPtr<IButton> button;
};

using CustomColors = std::array<unsigned, 16>;

// A COLORREF (red in bits 0 to 7, green 8 to 15, blue 16 to 23) for a colour, each channel
// truncated from value × 255.
std::uint32_t ColorRefOf(const Platform::ColorF &color);

// The colour the preview sends: the channels / 255 and alpha = opacity / 255.
Platform::ColorF PickedColor(std::uint32_t colorRef, int opacity);

// Runs the modal dialog owned by owner. On OK, *colorRef and data->opacity hold the choice.
bool RunColorPicker(
    HWND owner, std::uint32_t *colorRef, CustomColors *customColors, ColorPickerData *data);

} // namespace Zivi
