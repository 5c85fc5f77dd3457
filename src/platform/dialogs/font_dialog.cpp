/*
 * Turns the text tool's font description into a toolkit font, runs the non-native dialog limited
 * to scalable fonts, and reads the choice back. Face, size, stretch, underline and strikethrough
 * come from the selected font as the dialog gives it. Family, weight and style come from what the
 * system resolved that font to.
 */
#include "platform/dialogs/font_dialog.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>

#include "platform/window/native_window.h"

namespace Platform {

namespace {

// The toolkit's stretch percentages for the nine stretch steps.
constexpr int kStretchPercent[] = {50, 62, 75, 87, 100, 112, 125, 150, 200};

// Maps a toolkit stretch percentage to a step from 1 to 9: the highest step whose percentage is
// reached. So 130 gives 7 (from 125), 200 or more gives 9, and anything from 1 to 49 gives 1.
int StretchStep(int percent)
{
    if (percent <= 0) return 5; // AnyStretch: the normal width
    int step = 1;
    for (int i = 0; i < 9; ++i)
        if (percent >= kStretchPercent[i]) step = i + 1;
    return step;
}

} // namespace

bool RunFontDialog(HWND owner, const FontChoice &initial, FontChoice *chosen)
{
    QFont font(initial.face);
    if (initial.pointSize > 0) font.setPointSizeF(initial.pointSize);
    // Weights outside 100 to 900 are clamped before the cast, so 0 starts the dialog at 100 and
    // 1000 at 900.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(initial.weight, 100, 900)));
    // Both oblique (1) and italic (2) start the dialog as italic.
    font.setItalic(initial.style > 0);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikethrough);

    QFontDialog dialog(font, owner ? owner->window() : nullptr);
    dialog.setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts);
    if (dialog.exec() != QDialog::Accepted) return false;

    const QFont selected = dialog.selectedFont();
    const QFontInfo resolved(selected);
    chosen->face = selected.family();
    chosen->family = resolved.family();
    chosen->pointSize = static_cast<float>(selected.pointSizeF());
    chosen->weight = resolved.weight();
    chosen->stretch = StretchStep(selected.stretch());
    // Italic gives 2, oblique 1 and anything else 0, in FontChoice's style numbers.
    chosen->style = resolved.style() == QFont::StyleItalic ? 2 : resolved.style() == QFont::StyleOblique ? 1 : 0;
    chosen->underline = selected.underline();
    chosen->strikethrough = selected.strikeOut();
    return true;
}

} // namespace Platform
