// Pen properties read from the settings: stored values are taken, values no control can
// set (a damaged or hand-edited file) leave the defaults and are logged.
#include <gtest/gtest.h>

#include "private_folders.h"
#include "drawing/device/pen_settings.h"
#include "settings/localisation.h"
#include "settings/settings_store.h"

namespace {

using namespace Zivi;

// One row per case: the raw width and font string written to the settings, then the stroke width,
// font size and family that ReadPenSettings is expected to return.
struct PenCase {
    std::uint32_t storedWidth;
    const char16_t *storedFont;
    float width;
    float fontSize;
    const char16_t *family;
};

TEST(PenSettings, StoredValuesAreTakenAndImpossibleOnesKeepTheDefaults)
{
    // The last three rows store a zero width, an out-of-range width or an unparsable font; each
    // falls back to the defaults of 15, 48 and Calibri, while the width 7 beside a font without a
    // size is kept.
    const PenCase cases[] = {
        {20, u"Arial,36", 20.0f, 36.0f, u"Arial"},
        {50, u"Noto Sans,1000", 50.0f, 1000.0f, u"Noto Sans"},
        {0, u"Arial,0", 15.0f, 48.0f, u"Calibri"},
        {4000000000u, u"Arial,2147483647", 15.0f, 48.0f, u"Calibri"},
        {7, u"Arial", 7.0f, 48.0f, u"Calibri"},
    };
    for (const PenCase &pen : cases) {
        // A fresh private folder for each row, so each read sees only that row's settings and that
        // row's log.
        Testing::PrivateFolders folders;
        LoadBundleInfo(QStringLiteral("/nonexistent/"));
        ASSERT_EQ(WriteSettingDword(u"StrokeWidth", pen.storedWidth), kSettingsOk);
        ASSERT_EQ(WriteSettingString(u"TextFont", QString::fromUtf16(pen.storedFont)), kSettingsOk);
        const PenSettings read = ReadPenSettings();
        EXPECT_EQ(read.strokeWidth, pen.width) << pen.storedWidth;
        EXPECT_EQ(read.fontSize, pen.fontSize) << QString::fromUtf16(pen.storedFont).toStdString();
        EXPECT_EQ(read.fontFamily, QString::fromUtf16(pen.family));
        // Only a rejected width gives 15 in these rows, so the log is searched for the setting's
        // name only then.
        if (pen.width == 15.0f) EXPECT_NE(folders.ReadLog().find("StrokeWidth"), std::string::npos);
    }
}

} // namespace
