/*
 * Scales a picture in two separable passes: horizontal taps turn every source row into a float row
 * of the new width, then vertical taps combine those rows into the result. MakeTaps computes, once
 * per axis, each destination index's first source index and its normalised Keys weights. Source
 * indices that fall outside the picture are clamped to the edge pixel where the taps are used.
 */
#include "platform/graphics/cubic_resize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform {

namespace {

// Keys cubic kernel with a = -0.5: it is 1 at 0 and 0 at ±1 and ±2, dips slightly below 0 between
// 1 and 2, and is 0 from 2 on.
double Keys(double x)
{
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// For each destination index, the first source index and the normalised weights.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights; // count[i] weights per index, at i × stride
    int stride = 0;
};

Taps MakeTaps(int sourceSize, int destinationSize)
{
    // When shrinking, the kernel is stretched by 1/scale so that it covers that many source
    // pixels; when enlarging, it keeps its width of 2. Example 100 to 50: scale 0.5, support 4,
    // stride 10; destination 0 has centre 0.5, taps -3..4, each weighted at Keys((s - 0.5) × 0.5).
    const double scale = static_cast<double>(destinationSize) / sourceSize;
    const double filterScale = std::min(scale, 1.0);
    const double support = 2.0 / filterScale;
    Taps taps;
    taps.stride = static_cast<int>(std::ceil(support * 2)) + 2;
    taps.first.resize(static_cast<std::size_t>(destinationSize));
    taps.count.resize(static_cast<std::size_t>(destinationSize));
    taps.weights.assign(static_cast<std::size_t>(destinationSize) * taps.stride, 0.0f);
    for (int i = 0; i < destinationSize; ++i) {
        // Maps the destination pixel centre into source index space.
        const double centre = (i + 0.5) / scale - 0.5;
        const int first = static_cast<int>(std::floor(centre - support)) + 1;
        const int last = static_cast<int>(std::floor(centre + support));
        double total = 0;
        std::vector<double> w;
        for (int s = first; s <= last; ++s) {
            const double weight = Keys((s - centre) * filterScale);
            w.push_back(weight);
            total += weight;
        }
        const int n = std::min(static_cast<int>(w.size()), taps.stride);
        taps.first[static_cast<std::size_t>(i)] = first;
        taps.count[static_cast<std::size_t>(i)] = n;
        // Dividing by the total makes the weights sum to 1, so a flat colour stays flat.
        for (int k = 0; k < n; ++k)
            taps.weights[static_cast<std::size_t>(i) * taps.stride + k]
                = static_cast<float>(total != 0 ? w[static_cast<std::size_t>(k)] / total : 0);
    }
    return taps;
}

} // namespace

QImage ResizeCubic(const QImage &input, int width, int height)
{
    if (width <= 0 || height <= 0 || input.isNull()) return {};
    // Filtering premultiplied values keeps the colour of transparent pixels from bleeding into
    // their neighbours.
    const QImage source = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = source.width();
    const int sh = source.height();
    const Taps horizontal = MakeTaps(sw, width);
    const Taps vertical = MakeTaps(sh, height);

    // Pass 1: rows of the source to the new width, four float channels each.
    std::vector<float> rows(static_cast<std::size_t>(sh) * width * 4);
    // Floats keep the kernel's overshoot and undershoot until the final rounding.
    for (int y = 0; y < sh; ++y) {
        const uchar *line = source.constScanLine(y);
        float *out = rows.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            const int first = horizontal.first[static_cast<std::size_t>(x)];
            const float *w = horizontal.weights.data() + static_cast<std::size_t>(x) * horizontal.stride;
            for (int k = 0; k < horizontal.count[static_cast<std::size_t>(x)]; ++k) {
                const uchar *p = line + std::clamp(first + k, 0, sw - 1) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += w[k] * p[c];
            }
            std::copy(sum, sum + 4, out + x * 4);
        }
    }

    // Pass 2: columns to the new height, clamped so that no colour exceeds its alpha.
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) return {};
    for (int y = 0; y < height; ++y) {
        uchar *out = result.scanLine(y);
        const int first = vertical.first[static_cast<std::size_t>(y)];
        const float *w = vertical.weights.data() + static_cast<std::size_t>(y) * vertical.stride;
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < vertical.count[static_cast<std::size_t>(y)]; ++k) {
                const float *p = rows.data()
                    + (static_cast<std::size_t>(std::clamp(first + k, 0, sh - 1)) * width + x) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += w[k] * p[c];
            }
            // Memory order is B, G, R, A.
            const float alpha = std::clamp(std::round(sum[3]), 0.0f, 255.0f);
            // Alpha is rounded and clamped to 0..255 first; each colour is then clamped to
            // 0..alpha, which keeps the premultiplied invariant after the kernel's overshoot.
            for (int c = 0; c < 3; ++c)
                out[x * 4 + c] = static_cast<uchar>(std::clamp(std::round(sum[c]), 0.0f, alpha));
            out[x * 4 + 3] = static_cast<uchar>(alpha);
        }
    }
    return result;
}

} // namespace Platform
