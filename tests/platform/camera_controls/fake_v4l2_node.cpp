/*
 * Emulates one V4L2 camera node by defining open, openat, close and ioctl in the test program,
 * each of which reaches the next definition through dlsym(RTLD_NEXT). A single process-wide State,
 * guarded by one mutex, holds the installed node, the descriptors opened at its path, the request
 * log and the bytes stored per extension-unit selector. open and openat run the real call first,
 * then Opened records the descriptor if the path matches. ioctl on a recorded descriptor is
 * answered by Answer, and any other descriptor passes through. Install must come before the node's
 * path is opened, because it forgets every recorded descriptor.
 */
#include "fake_v4l2_node.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace FakeV4l2 {

namespace {

    // openFds holds only descriptors opened at the node's path since the last Install. unitValues
    // maps a (unit, selector) pair to the bytes last set there. All fields are read and written
    // under lock.
    struct State {
        std::mutex lock;
        Node node;
        std::set<int> openFds;
        std::vector<std::string> requests;
        std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint8_t>> unitValues;
    };

    // Never destroyed: the process may open and close files after static destruction.
    State &TheState()
    {
        static State *state = new State;
        return *state;
    }

    template <typename Function> Function Next(const char *name)
    {
        // RTLD_NEXT resolves the definition that follows this object in symbol lookup order, the
        // one these interposed functions shadow.
        return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    }

    std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
    std::string Format(const char *format, ...)
    {
        char text[256];
        va_list args;
        va_start(args, format);
        // Output longer than 255 characters is truncated, and the result always ends with a
        // terminator.
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        return text;
    }

    std::string ControlName(std::uint32_t id)
    {
        switch (id) {
        case V4L2_CID_BRIGHTNESS:
            return "brightness";
        case V4L2_CID_FOCUS_AUTO:
            return "focus_auto";
        case V4L2_CID_FOCUS_ABSOLUTE:
            return "focus_absolute";
        case V4L2_CID_POWER_LINE_FREQUENCY:
            return "power_line_frequency";
        default:
            // Ids without a name are logged in hex, so id 0x1234 appears as "0x1234".
            return Format("0x%x", id);
        }
    }

    // Follows the system-call convention of errno plus -1, so code under test sees a refused ioctl
    // as it would from the driver.
    int Fail(int error)
    {
        errno = error;
        return -1;
    }

    Control *Find(State &state, std::uint32_t id)
    {
        auto &controls = state.node.controls;
        const auto it = std::find_if(
            controls.begin(), controls.end(), [&](const Control &c) { return c.id == id; });
        return it == controls.end() ? nullptr : &*it;
    }

    int QueryControl(State &state, v4l2_queryctrl *query)
    {
        // Logged before the lookup, so refused queries also appear in the record.
        state.requests.push_back("QUERYCTRL " + ControlName(query->id));
        const Control *control = Find(state, query->id);
        if (!control) return Fail(EINVAL);
        query->type = control->type;
        // snprintf cuts the name to the fixed field and always terminates it.
        std::snprintf(reinterpret_cast<char *>(query->name), sizeof query->name, "%s",
            ControlName(control->id).c_str());
        query->minimum = control->minimum;
        query->maximum = control->maximum;
        query->step = control->step;
        query->default_value = control->defaultValue;
        query->flags = control->flags;
        return 0;
    }

    int GetControl(State &state, v4l2_control *request)
    {
        state.requests.push_back("G_CTRL " + ControlName(request->id));
        const Control *control = Find(state, request->id);
        // Disabled controls are refused on get and set, though QueryControl still reports them
        // with their flags.
        if (!control || (control->flags & V4L2_CTRL_FLAG_DISABLED)) return Fail(EINVAL);
        request->value = control->value;
        return 0;
    }

    // As the kernel does: integers are kept to the range and step, menus refuse an item outside
    // it, booleans take 0 or 1.
    int SetControl(State &state, v4l2_control *request)
    {
        state.requests.push_back(
            Format("S_CTRL %s %d", ControlName(request->id).c_str(), request->value));
        Control *control = Find(state, request->id);
        if (!control || (control->flags & V4L2_CTRL_FLAG_DISABLED)) return Fail(EINVAL);
        // Checked after the disabled test, so a control that is both disabled and read-only gives
        // EINVAL.
        if (control->flags & V4L2_CTRL_FLAG_READ_ONLY) return Fail(EACCES);
        std::int32_t value = request->value;
        switch (control->type) {
        case V4L2_CTRL_TYPE_MENU:
            // An out-of-range item leaves the stored value untouched.
            if (value < control->minimum || value > control->maximum) return Fail(ERANGE);
            break;
        case V4L2_CTRL_TYPE_BOOLEAN:
            value = value != 0;
            break;
        default:
            // Clamping then stepping rounds down toward minimum: with minimum 0, maximum 255, step
            // 10, a request of 300 clamps to 255, then 0 + 255/10*10 gives 250.
            value = std::clamp(value, control->minimum, control->maximum);
            if (control->step > 1)
                value
                    = control->minimum + (value - control->minimum) / control->step * control->step;
            break;
        }
        control->value = value;
        return 0;
    }

    std::string Hex(const std::uint8_t *data, std::size_t size)
    {
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text += Format(i ? " %02x" : "%02x", data[i]);
        return text;
    }

    int ExtensionUnitQuery(State &state, uvc_xu_control_query *query)
    {
        const std::string name = query->query == UVC_SET_CUR ? std::string("SET_CUR")
            : query->query == UVC_GET_CUR                    ? std::string("GET_CUR")
                                                             : Format("0x%02x", query->query);
        const auto &units = state.node.extensionUnits;
        const bool known = std::find(units.begin(), units.end(), query->unit) != units.end();
        // operator[] creates an empty entry even for unknown units or queries that go on to fail.
        auto &stored = state.unitValues[{ query->unit, query->selector }];
        if (known && query->query == UVC_GET_CUR) {
            // Growing with zeros first means a get before any set answers zeros, and a get shorter
            // than the stored bytes returns their leading bytes.
            stored.resize(std::max<std::size_t>(stored.size(), query->size));
            std::memcpy(query->data, stored.data(), query->size);
        }
        // Logged after a get fills data but before a set is stored, so a get shows the answer and
        // a set shows what was sent.
        state.requests.push_back(Format("XU unit=%u selector=%u %s size=%u data=%s", query->unit,
            query->selector, name.c_str(), query->size, Hex(query->data, query->size).c_str()));
        if (!known) return Fail(ENOENT);
        // A set replaces the stored bytes with exactly size bytes, and a later, longer get pads
        // the rest with zeros.
        if (query->query == UVC_SET_CUR)
            stored.assign(query->data, query->data + query->size);
        else if (query->query != UVC_GET_CUR)
            return Fail(EINVAL);
        return 0;
    }

    // The node's answer, or nullopt when fd is not the node.
    std::optional<int> Answer(int fd, unsigned long request, void *argument)
    {
        State &state = TheState();
        std::lock_guard guard(state.lock);
        // A descriptor not opened at the node's path gives nullopt, so ioctl forwards it
        // unchanged.
        if (!state.openFds.count(fd)) return std::nullopt;
        switch (request) {
        case VIDIOC_QUERYCTRL:
            return QueryControl(state, static_cast<v4l2_queryctrl *>(argument));
        case VIDIOC_G_CTRL:
            return GetControl(state, static_cast<v4l2_control *>(argument));
        case VIDIOC_S_CTRL:
            return SetControl(state, static_cast<v4l2_control *>(argument));
        case UVCIOC_CTRL_QUERY:
            return ExtensionUnitQuery(state, static_cast<uvc_xu_control_query *>(argument));
        default:
            state.requests.push_back(Format("ioctl 0x%lx", request));
            return Fail(ENOTTY);
        }
    }

    // Notes the descriptor when path is the node's.
    int Opened(int fd, const char *path, int flags)
    {
        // Failed opens and null paths are passed back untouched.
        if (fd < 0 || !path) return fd;
        State &state = TheState();
        std::lock_guard guard(state.lock);
        // An exact string compare, so the empty path left by Remove matches nothing.
        if (!state.node.path.empty() && state.node.path == path) {
            state.openFds.insert(fd);
            state.requests.push_back(Format("open 0x%x", static_cast<unsigned>(flags)));
        }
        return fd;
    }

    mode_t ModeArgument(int flags, va_list args)
    {
        // The mode argument is present only with O_CREAT or O_TMPFILE, so reading it otherwise
        // would take an argument never passed. It arrives promoted to int.
        return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    }

} // namespace

void Install(Node node)
{
    State &state = TheState();
    std::lock_guard guard(state.lock);
    // Clearing openFds means descriptors opened before this call no longer reach the node, even if
    // still open.
    state.node = std::move(node);
    state.openFds.clear();
    state.requests.clear();
    state.unitValues.clear();
}

void Remove()
{
    // An empty node has an empty path, which Opened never matches.
    Install({});
}

std::vector<std::string> Requests()
{
    State &state = TheState();
    std::lock_guard guard(state.lock);
    // Returns a copy taken under the lock.
    return state.requests;
}

void ClearRequests()
{
    State &state = TheState();
    std::lock_guard guard(state.lock);
    state.requests.clear();
}

std::optional<std::int32_t> ControlValue(std::uint32_t id)
{
    State &state = TheState();
    std::lock_guard guard(state.lock);
    const Control *control = Find(state, id);
    // Reports the value even for a disabled control; nullopt only when the id is not in the node's
    // list.
    return control ? std::optional(control->value) : std::nullopt;
}

} // namespace FakeV4l2

// The interposed entry points. Relative paths through openat are not matched; the node is
// always given by its full path.
extern "C" {

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = FakeV4l2::ModeArgument(flags, args);
    va_end(args);
    // Resolved once, on the first call, then reused.
    static const auto next = FakeV4l2::Next<int (*)(const char *, int, ...)>("open");
    // The real open runs first, so a file must exist at the node's path for a descriptor to be
    // recorded. The mode is forwarded as 0 when the caller gave none.
    return FakeV4l2::Opened(next(path, flags, mode), path, flags);
}

int openat(int directory, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = FakeV4l2::ModeArgument(flags, args);
    va_end(args);
    static const auto next = FakeV4l2::Next<int (*)(int, const char *, int, ...)>("openat");
    // Only path is compared; directory is ignored, so a path relative to it never matches.
    return FakeV4l2::Opened(next(directory, path, flags, mode), path, flags);
}

int close(int fd)
{
    {
        FakeV4l2::State &state = FakeV4l2::TheState();
        std::lock_guard guard(state.lock);
        // Only the node's descriptors are logged. The lock is released before the real close runs.
        if (state.openFds.erase(fd)) state.requests.push_back("close");
    }
    static const auto next = FakeV4l2::Next<int (*)(int)>("close");
    return next(fd);
}

int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    // Every request's third argument is taken as a pointer, the form all answered requests use.
    void *argument = va_arg(args, void *);
    va_end(args);
    // A node answer, success or failure, is returned without reaching the real ioctl.
    if (const auto answer = FakeV4l2::Answer(fd, request, argument)) return *answer;
    static const auto next = FakeV4l2::Next<int (*)(int, unsigned long, ...)>("ioctl");
    return next(fd, request, argument);
}

} // extern "C"
