// A brush of one colour with an opacity.
#pragma once

#include <mutex>

#include "platform/graphics/graphics_types.h"
#include "base/shared_object.h"

namespace Platform {

// Holds a colour and a separate opacity. TextLayout::Draw multiplies the colour's alpha by the
// opacity when it recolours text. Each getter and setter locks on its own, so reading the colour
// and then the opacity can see values from two different updates.
class SolidColorBrush : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("8E1F42A7-6C3B-4D59-A0E2-3B7C9D1E5F12");
    using Interfaces = InterfaceList<SolidColorBrush>;

    explicit SolidColorBrush(const ColorF &color, float opacity = 1.0f)
        : color_(color), opacity_(opacity)
    {
    }

    void SetColor(const ColorF &color)
    {
        std::lock_guard lock(mutex_);
        color_ = color;
    }
    ColorF GetColor() const
    {
        std::lock_guard lock(mutex_);
        return color_;
    }
    void SetOpacity(float opacity)
    {
        std::lock_guard lock(mutex_);
        opacity_ = opacity;
    }
    float GetOpacity() const
    {
        std::lock_guard lock(mutex_);
        return opacity_;
    }

private:
    // Mutable so the const getters can lock it.
    mutable std::mutex mutex_;
    ColorF color_;
    float opacity_;
};

} // namespace Platform
