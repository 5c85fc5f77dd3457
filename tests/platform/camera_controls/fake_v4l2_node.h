// An emulated V4L2 camera node for the camera-control tests.
//
// Linked into the test program, it defines open, openat, close and ioctl: the code under
// test makes its ordinary system calls and they reach these definitions first, the way a
// preloaded library would be reached (a preload cannot go before the address sanitizer's
// runtime, this can). A file opened at the node's path becomes the node: its ioctls are
// answered here like a UVC camera's driver would, and each request is recorded. Everything
// else goes on to the C library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace FakeV4l2 {

struct Control {
    std::uint32_t id = 0;
    std::uint32_t type = 0; // V4L2_CTRL_TYPE_*
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;
    std::int32_t defaultValue = 0;
    std::int32_t value = 0;
    std::uint32_t flags = 0; // V4L2_CTRL_FLAG_*
};

struct Node {
    std::string path; // the file that stands for the node; it must exist
    std::vector<Control> controls; // any other control is refused with EINVAL
    std::vector<std::uint8_t> extensionUnits; // unit ids; any control selector is accepted
};

// Makes path the node (replacing any earlier one) and clears the record.
void Install(Node node);
void Remove();

// One line per request, in order:
//   "open 0x<flags>", "close",
//   "QUERYCTRL <control>", "G_CTRL <control>", "S_CTRL <control> <value>",
//   "XU unit=<u> selector=<s> <SET_CUR|GET_CUR|0x..> size=<n> data=<hex bytes>" (data of a
//   set as sent; of a get as answered), "ioctl 0x<request>" for anything else.
// <control> is brightness, focus_auto, focus_absolute, power_line_frequency or 0x<id>.
std::vector<std::string> Requests();
void ClearRequests();

// A control's value as the node holds it now.
std::optional<std::int32_t> ControlValue(std::uint32_t id);

} // namespace FakeV4l2
