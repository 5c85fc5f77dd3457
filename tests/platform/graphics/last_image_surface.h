// A present surface for tests: it keeps the last frame it was given.
#pragma once

#include <QImage>
#include <QSize>

#include "platform/graphics/present_surface.h"

namespace docuvio_test {

class LastImageSurface : public Platform::PresentSurface {
public:
    explicit LastImageSurface(QSize size) : size_(size) {}
    QSize PixelSize() const override { return size_; }
    void PresentImage(const QImage &frame) override
    {
        last_ = frame;
        ++presented_;
    }

    QImage last_;
    int presented_ = 0;

private:
    QSize size_;
};

} // namespace docuvio_test
