/*
 * Converts a rectangle in dialog units to pixels by measuring the dialog font: the horizontal base
 * comes from the average letter width and the vertical base is the font's line height. Each edge
 * is scaled and rounded on its own. DialogTemplatePixels fixes the font to the templates' own.
 */
#include "platform/dialog_controls/dialog_units.h"

#include <QFont>
#include <QFontMetricsF>
#include <cmath>

namespace Platform {

RECT DialogUnitsToPixels(const RECT &units, const QString &fontFamily, int pointSize)
{
    QFont font(fontFamily);
    font.setPointSize(pointSize);
    const QFontMetricsF metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52-letter advance over 26 is twice the average width, so (that + 1) / 2 rounds it to one
    // letter; an advance of 364 gives (14 + 1) / 2 = 7.5.
    const double baseX = (metrics.horizontalAdvance(alphabet) / 26.0 + 1.0) / 2.0;
    const double baseY = metrics.height();
    auto x = [&](std::int32_t value) {
        // A horizontal unit is a quarter of baseX: 8 units at baseX 7.5 give lround(15.0) = 15
        // pixels.
        return static_cast<std::int32_t>(std::lround(value * baseX / 4.0));
    };
    auto y = [&](std::int32_t value) {
        return static_cast<std::int32_t>(std::lround(value * baseY / 8.0));
    };
    // Edges are rounded separately, so the pixel width is a difference of two rounded values and
    // can be one off the rounded width.
    return { x(units.left), y(units.top), x(units.right), y(units.bottom) };
}

RECT DialogTemplatePixels(int x, int y, int width, int height)
{
    return DialogUnitsToPixels({ x, y, x + width, y + height },
        QString::fromLatin1(kDialogTemplateFont), kDialogTemplateFontPoints);
}

} // namespace Platform
