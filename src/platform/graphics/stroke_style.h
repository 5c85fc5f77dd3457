// How lines are stroked: caps, join, miter limit and dashes.
#pragma once

#include <vector>

#include "platform/graphics/graphics_types.h"
#include "base/shared_object.h"

namespace Platform {

struct StrokeStyleProperties {
    CapStyle startCap = CapStyle::Flat;
    CapStyle endCap = CapStyle::Flat;
    CapStyle dashCap = CapStyle::Flat;
    LineJoin lineJoin = LineJoin::Miter;
    float miterLimit = 10.0f;
    DashStyle dashStyle = DashStyle::Solid;
    // In stroke widths, as the dash pattern is.
    float dashOffset = 0.0f;
};

class StrokeStyle : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("5A0C6B3E-2F0D-4B8E-9C55-7E6A1D2B9F01");
    using Interfaces = InterfaceList<StrokeStyle>;

    // Custom dashes (lengths in stroke widths, dash then gap) are used with DashStyle::Custom.
    StrokeStyle(const StrokeStyleProperties &properties, std::vector<float> dashes)
        : properties_(properties), dashes_(std::move(dashes))
    {
    }

    const StrokeStyleProperties &Properties() const { return properties_; }
    const std::vector<float> &Dashes() const { return dashes_; }

private:
    StrokeStyleProperties properties_;
    std::vector<float> dashes_;
};

} // namespace Platform
