/*
 * Turns a camera device's caps into CameraCapability entries. For each caps structure, SubtypeOf
 * names the format, SizesOf reads the widths and heights, and AddIntervalsOf turns the frame rates
 * into intervals in 100-ns units. Each width and height pair then gets the same intervals.
 * Structures with no subtype, or with width and height lists of different lengths, are skipped.
 */
#include "platform/camera/camera_capabilities.h"

#include <gst/gst.h>

#include <array>
#include <utility>

namespace Platform {

namespace {

// The rates a camera commonly offers, fastest first, tried against a frame-rate range.
constexpr std::array<std::pair<int, int>, 10> kCommonRates = { {
    { 60, 1 },
    { 50, 1 },
    { 30, 1 },
    { 25, 1 },
    { 24, 1 },
    { 20, 1 },
    { 15, 1 },
    { 10, 1 },
    { 15, 2 },
    { 5, 1 },
} };

QString SubtypeOf(const GstStructure *structure)
{
    const QString name = QString::fromUtf8(gst_structure_get_name(structure));
    if (name == u"image/jpeg") return QStringLiteral("MJPG");
    if (name == u"video/x-raw") {
        const char *format = gst_structure_get_string(structure, "format");
        // Raw video whose format is missing or not a single string gives an empty subtype, and the
        // caller skips the structure.
        return format ? QString::fromUtf8(format) : QString();
    }
    // "video/x-h264" becomes "h264" and then "H264"; "video/x-h265" becomes "HEVC"; "video/x-vp8"
    // becomes "VP8".
    QString kind = name.mid(name.lastIndexOf(u'/') + 1);
    if (kind.startsWith(u"x-")) kind.remove(0, 2);
    if (kind == u"h265") return QStringLiteral("HEVC");
    return kind.toUpper();
}

void AddInterval(int numerator, int denominator, std::vector<std::int64_t> *intervals)
{
    // A numerator of 0 (variable rate) or a nonpositive part would give no usable interval, so it
    // is skipped.
    if (numerator <= 0 || denominator <= 0) return;
    // The interval is 10,000,000 × denominator ÷ numerator, rounded down: 30/1 gives 333333 and
    // 15/2 gives 1333333.
    intervals->push_back(
        static_cast<std::int64_t>(gst_util_uint64_scale(kHundredNanosecondsPerSecond,
            static_cast<guint64>(denominator), static_cast<guint64>(numerator))));
}

void AddIntervalsOf(const GValue *rate, std::vector<std::int64_t> *intervals)
{
    if (GST_VALUE_HOLDS_FRACTION(rate)) {
        AddInterval(gst_value_get_fraction_numerator(rate),
            gst_value_get_fraction_denominator(rate), intervals);
    } else if (GST_VALUE_HOLDS_LIST(rate)) {
        // Each item goes through the same dispatch, so a list of fractions adds one interval per
        // fraction, in list order.
        for (guint i = 0; i < gst_value_list_get_size(rate); ++i)
            AddIntervalsOf(gst_value_list_get_value(rate, i), intervals);
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(rate)) {
        const GValue *low = gst_value_get_fraction_range_min(rate);
        const GValue *high = gst_value_get_fraction_range_max(rate);
        const std::size_t before = intervals->size();
        for (const auto &[numerator, denominator] : kCommonRates) {
            GValue common = G_VALUE_INIT;
            g_value_init(&common, GST_TYPE_FRACTION);
            gst_value_set_fraction(&common, numerator, denominator);
            // A common rate is kept when low ≤ rate ≤ high. For example, the range [1/1, 30/1]
            // gives 30, 25, 24, 20, 15, 10, 15/2 and 5, which is eight intervals.
            if (gst_value_compare(&common, low) != GST_VALUE_LESS_THAN
                && gst_value_compare(&common, high) != GST_VALUE_GREATER_THAN)
                AddInterval(numerator, denominator, intervals);
            g_value_unset(&common);
        }
        // A range with no common rate inside it, such as [90/1, 120/1], gives only its upper end:
        // 120 gives 83333.
        if (intervals->size() == before)
            AddInterval(gst_value_get_fraction_numerator(high),
                gst_value_get_fraction_denominator(high), intervals);
    }
}

std::vector<int> SizesOf(const GValue *value)
{
    if (!value) return {};
    if (G_VALUE_HOLDS_INT(value)) return { g_value_get_int(value) };
    // A size range gives only its maximum, so [160, 1920] gives 1920.
    if (GST_VALUE_HOLDS_INT_RANGE(value)) return { gst_value_get_int_range_max(value) };
    std::vector<int> sizes;
    if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue *item = gst_value_list_get_value(value, i);
            // Non-integer items are skipped, which can make the width and height lists differ in
            // length; the caller then drops the structure.
            if (G_VALUE_HOLDS_INT(item)) sizes.push_back(g_value_get_int(item));
        }
    }
    return sizes;
}

} // namespace

std::vector<CameraCapability> CapabilitiesFromCaps(const GstCaps *caps)
{
    std::vector<CameraCapability> capabilities;
    // Null caps give an empty list; ANY caps have no structures to read.
    if (!caps) return capabilities;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure *structure = gst_caps_get_structure(caps, i);
        const QString subtype = SubtypeOf(structure);
        if (subtype.isEmpty()) continue;
        const std::vector<int> widths = SizesOf(gst_structure_get_value(structure, "width"));
        const std::vector<int> heights = SizesOf(gst_structure_get_value(structure, "height"));
        // Widths and heights pair by position: {640, 1280} with {480, 720} give 640×480 and
        // 1280×720, while a fixed width with a list of two heights is skipped.
        if (widths.empty() || widths.size() != heights.size()) continue;
        std::vector<std::int64_t> intervals;
        // A structure without a framerate field still gives entries, with no intervals.
        if (const GValue *rate = gst_structure_get_value(structure, "framerate"))
            AddIntervalsOf(rate, &intervals);
        for (std::size_t size = 0; size < widths.size(); ++size)
            capabilities.push_back({ subtype, widths[size], heights[size], intervals });
    }
    return capabilities;
}

} // namespace Platform
