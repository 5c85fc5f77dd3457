// Value types of the drawing layer: points, sizes, rectangles, colours, the 3x2 transform and
// the drawing modes. Coordinates are device-independent pixels unless a name says "pixel".
#pragma once

#include <cmath>
#include <cstdint>

namespace Platform {

struct Point2F {
    float x = 0;
    float y = 0;
    friend constexpr bool operator==(const Point2F &, const Point2F &) = default;
};

struct SizeF {
    float width = 0;
    float height = 0;
    friend constexpr bool operator==(const SizeF &, const SizeF &) = default;
};

struct SizeU {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend constexpr bool operator==(const SizeU &, const SizeU &) = default;
};

struct PointU {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

// Edges, not origin and size: right and bottom are exclusive.
struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    friend constexpr bool operator==(const RectF &, const RectF &) = default;
};

struct RectU {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t right = 0;
    std::uint32_t bottom = 0;
};

struct Ellipse {
    Point2F center;
    float radiusX = 0;
    float radiusY = 0;
};

// Straight (not premultiplied) colour, each channel 0..1.
struct ColorF {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    friend constexpr bool operator==(const ColorF &, const ColorF &) = default;

    // 0xRRGGBB with the given alpha.
    static constexpr ColorF FromRgb(std::uint32_t rgb, float alpha = 1.0f)
    {
        return ColorF {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                       static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    }
};

// Row-vector affine transform: (x, y) maps to (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy).
// A × B applies A first, then B.
struct Matrix3x2 {
    float m11 = 1, m12 = 0;
    float m21 = 0, m22 = 1;
    float dx = 0, dy = 0;
    friend constexpr bool operator==(const Matrix3x2 &, const Matrix3x2 &) = default;

    static constexpr Matrix3x2 Identity() { return {}; }
    static constexpr Matrix3x2 Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Matrix3x2 Scale(float sx, float sy, Point2F center = {})
    {
        return {sx, 0, 0, sy, center.x - sx * center.x, center.y - sy * center.y};
    }
    // Clockwise on screen (y down) for positive angles, about center.
    static Matrix3x2 Rotation(float degrees, Point2F center = {})
    {
        const double radians = degrees * 3.14159265358979323846 / 180.0;
        const float c = static_cast<float>(std::cos(radians));
        const float s = static_cast<float>(std::sin(radians));
        return {c, s, -s, c, center.x - c * center.x + s * center.y,
                center.y - s * center.x - c * center.y};
    }

    constexpr Matrix3x2 operator*(const Matrix3x2 &o) const
    {
        return {m11 * o.m11 + m12 * o.m21, m11 * o.m12 + m12 * o.m22,
                m21 * o.m11 + m22 * o.m21, m21 * o.m12 + m22 * o.m22,
                dx * o.m11 + dy * o.m21 + o.dx, dx * o.m12 + dy * o.m22 + o.dy};
    }
    constexpr Point2F TransformPoint(Point2F p) const
    {
        return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy};
    }
    constexpr float Determinant() const { return m11 * m22 - m12 * m21; }
    constexpr bool IsInvertible() const { return Determinant() != 0.0f; }
    // False (and the matrix unchanged) when it cannot be inverted.
    constexpr bool Invert()
    {
        const float det = Determinant();
        if (det == 0.0f) return false;
        const Matrix3x2 m = *this;
        m11 = m.m22 / det;
        m12 = -m.m12 / det;
        m21 = -m.m21 / det;
        m22 = m.m11 / det;
        dx = (m.m21 * m.dy - m.m22 * m.dx) / det;
        dy = (m.m12 * m.dx - m.m11 * m.dy) / det;
        return true;
    }
};

// Edge treatment of drawn primitives and of axis-aligned clips.
enum class AntialiasMode { PerPrimitive, Aliased };

enum class BitmapInterpolation { NearestNeighbor, Linear };

enum class CapStyle { Flat, Square, Round, Triangle };
enum class LineJoin { Miter, Bevel, Round, MiterOrBevel };
enum class DashStyle { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

enum class FigureBegin { Filled, Hollow };
enum class FigureEnd { Open, Closed };
enum class FillMode { Alternate, Winding };

} // namespace Platform
