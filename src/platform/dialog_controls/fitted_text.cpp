/*
 * Chooses a point size that makes a text narrower than its control and applies it. FitPointSize
 * iterates with a measurement the caller supplies, FontPixelHeight turns points into pixels at the
 * control's DPI, and SetDialogItemTextFitted ties the two to the control's font, setting the font
 * before the text.
 */
#include "platform/dialog_controls/fitted_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "platform/dialog_controls/dialog_item.h"

namespace Platform {

int FitPointSize(
    int startPoints, int smallestPoints, int controlWidth, const TextWidthAtPoints &widthAt)
{
    // A smallest size above the start wins, so the loop never starts below smallestPoints.
    int size = std::max(startPoints, smallestPoints);
    for (;;) {
        const int textWidth = widthAt(size);
        if (textWidth < controlWidth || size <= smallestPoints) return size;
        const auto scaled
            = static_cast<std::int64_t>(size) * std::max(controlWidth, 0) / std::max(textWidth, 1);
        // The upper clamp forces progress: a text 201 wide in a 200-pixel control gives 12 × 200 /
        // 201 = 11, the same as size - 1.
        size = static_cast<int>(std::clamp<std::int64_t>(scaled, smallestPoints, size - 1));
    }
}

int FontPixelHeight(int points, int dpiY)
{
    const std::int64_t product = static_cast<std::int64_t>(points) * dpiY;
    // Half of 72 is added or subtracted before dividing: 9 points at 96 DPI give (864 + 36) / 72 =
    // 12 pixels.
    const std::int64_t rounded = product >= 0 ? (product + 36) / 72 : (product - 36) / 72;
    return static_cast<int>(rounded);
}

int SetDialogItemTextFitted(
    HWND dialog, int id, const QString &text, int startPoints, int smallestPoints)
{
    QWidget *item = FindDialogItem(dialog, id);
    if (!item) return 0;
    auto fontAt = [item](int points) {
        QFont font = item->font();
        // A pixel size follows the control's own logical DPI; it is kept at least 1 pixel.
        font.setPixelSize(std::max(1, FontPixelHeight(points, item->logicalDpiY())));
        return font;
    };
    const int points = FitPointSize(startPoints, smallestPoints, item->width(),
        [&](int size) { return QFontMetrics(fontAt(size)).horizontalAdvance(text); });
    SetDialogItemFont(dialog, id, fontAt(points));
    SetDialogItemText(dialog, id, text);
    return points;
}

} // namespace Platform
