// The pen properties a draw device keeps in the settings: stroke width, line, fill and border
// colours, and the text font.
#pragma once

#include <QString>

#include "platform/graphics/graphics_types.h"

namespace Zivi {

struct PenSettings {
    float strokeWidth = 15;
    Platform::ColorF lineColor = Platform::ColorF::FromRgb(0x0000FF);
    Platform::ColorF fillColor = Platform::ColorF::FromRgb(0xFFB6C1);
    Platform::ColorF borderColor = Platform::ColorF::FromRgb(0x000000);
    QString fontFamily = QStringLiteral("Calibri");
    float fontSize = 48;
};

// The stored values, each missing or unreadable one replaced by its default.
PenSettings ReadPenSettings();

void WriteStrokeWidthSetting(float width); // truncated to an integer
void WriteLineColorSetting(const Platform::ColorF &color);
void WriteFillColorSetting(const Platform::ColorF &color);
void WriteBorderColorSetting(const Platform::ColorF &color);

} // namespace Zivi
