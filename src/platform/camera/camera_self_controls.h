// Controls a camera answers itself, for a camera without a V4L2 device node (the test
// camera): named integer values with a range, kept by the camera object. The control
// code uses them when a camera has no node to send control ioctls to.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The names follow the V4L2 controls they stand for.
inline constexpr char kControlBrightness[] = "brightness";
inline constexpr char kControlFocusAuto[] = "focus_auto"; // 1 = automatic focus on

struct CameraControlRange {
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
};

class CameraSelfControls {
public:
    struct Control {
        std::string name;
        CameraControlRange range;
    };

    // Every control starts at its default value.
    explicit CameraSelfControls(std::vector<Control> controls);

    // False when the camera has no control of that name.
    bool QueryRange(std::string_view name, CameraControlRange *range) const;
    bool Get(std::string_view name, int *value) const;
    // False, changing nothing, for an unknown control or a value outside its range.
    bool Set(std::string_view name, int value);

private:
    struct Entry {
        Control control;
        int value;
    };
    const Entry *Find(std::string_view name) const;

    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
};

} // namespace Platform
