/*
 * Converts between COLORREF-packed colours and float ColorF values and runs the platform colour
 * dialog with an opacity control. Its preview callback, called while the user works, stores the
 * opacity in data, sends the colour to the owner as WM_COMMAND with data->command and a pointer to
 * a ColorF on its own stack, and paints data->button's swatch.
 */
#include "ui/dialogs/colour_picker.h"

#include "platform/dialogs/colour_dialog.h"
#include "platform/window/window_api.h"
#include "settings/text_table.h"

namespace Zivi {

using namespace Platform;

std::uint32_t ColorRefOf(const ColorF &color)
{
    // Channels are truncated, not rounded: r 1.0, g 0.5 and b 0 give 255, 127 and 0, packed as
    // 0x007FFF.
    auto byte = [](float value) {
        return static_cast<std::uint32_t>(static_cast<int>(value * 255.0f)) & 0xFF;
    };
    return byte(color.r) | (byte(color.g) << 8) | (byte(color.b) << 16);
}

ColorF PickedColor(std::uint32_t colorRef, int opacity)
{
    // For example 0x0080FF00 gives r 0, g 1.0 and b 128/255 ≈ 0.502, and opacity 255 gives alpha
    // 1.
    return ColorF { static_cast<float>(colorRef & 0xFF) / 255.0f,
        static_cast<float>((colorRef >> 8) & 0xFF) / 255.0f,
        static_cast<float>((colorRef >> 16) & 0xFF) / 255.0f,
        static_cast<float>(opacity) / 255.0f };
}

bool RunColorPicker(
    HWND owner, std::uint32_t *colorRef, CustomColors *customColors, ColorPickerData *data)
{
    // Without colorRef or data no dialog opens.
    if (!colorRef || !data) return false;
    ColourDialogRequest request;
    request.initial = QColor(static_cast<int>(*colorRef & 0xFF),
        static_cast<int>((*colorRef >> 8) & 0xFF), static_cast<int>((*colorRef >> 16) & 0xFF));
    request.opacity = data->opacity;
    request.customColours = customColors;
    request.translate = [](const QString &english) {
        // The keys of "ColorPick.strings" are the English texts themselves.
        const QString text = LookupText(english);
        return text.isEmpty() ? english : text;
    };
    request.preview = [owner, data](QColor colour, int opacity) {
        data->opacity = opacity;
        const std::uint32_t ref = static_cast<std::uint32_t>(colour.red())
            | (static_cast<std::uint32_t>(colour.green()) << 8)
            | (static_cast<std::uint32_t>(colour.blue()) << 16);
        ColorF picked = PickedColor(ref, opacity);
        if (owner)
            SendMessage(owner, WM_COMMAND, static_cast<WPARAM>(data->command),
                reinterpret_cast<LPARAM>(&picked));
        if (data->button) data->button->SetSwatchColor(picked.r, picked.g, picked.b, picked.a);
    };
    QColor chosen;
    int opacity = data->opacity;
    // On cancel false is returned and *colorRef is left as it was.
    if (!RunColourDialog(owner, request, &chosen, &opacity)) return false;
    *colorRef = static_cast<std::uint32_t>(chosen.red())
        | (static_cast<std::uint32_t>(chosen.green()) << 8)
        | (static_cast<std::uint32_t>(chosen.blue()) << 16);
    data->opacity = opacity;
    return true;
}

} // namespace Zivi
