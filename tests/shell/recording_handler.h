// A message handler for tests that records what the framework calls on it.
#pragma once

#include <string>
#include <vector>

#include "base/shared_object.h"
#include "shell/framework/window_message_handler.h"

namespace Zivi::Testing {

// Each callback appends a short name to calls, so a test can compare the whole sequence at once.
// Each then returns a result the test may set beforehand.
class RecordingHandler : public WindowApiHelpers::WindowMessageHandler {
public:
    using Interfaces = InterfaceList<WindowApiHelpers::IWindowMessageHandler>;
    using Point2F = Platform::Point2F;

    std::vector<std::string> calls;
    std::vector<Point2F> points;
    std::vector<float> zooms;
    // E_NOTIMPL is the default answer for create and close. The dispatch tests show that with it
    // the window is still created, and WM_CLOSE destroys the window.
    HRESULT createResult = E_NOTIMPL;
    HRESULT closeResult = E_NOTIMPL;
    // Setting these to S_FALSE passes the event on. Buttons go to the parent window, and keys go
    // to the child under the cursor.
    HRESULT buttonResult = S_OK;
    HRESULT keyResult = S_OK;
    HRESULT zoomResult = S_OK;

    HRESULT OnCreate() override { return Record("create", createResult); }
    HRESULT OnDestroy() override { return Record("destroy", S_OK); }
    HRESULT OnClose() override { return Record("close", closeResult); }
    HRESULT OnSize(WORD width, WORD height) override
    {
        return Record("size " + std::to_string(width) + "x" + std::to_string(height), S_OK);
    }
    HRESULT OnMouseEnter(Point2F point) override { return RecordPoint("enter", point, S_OK); }
    HRESULT OnMouseMove(Point2F point) override { return RecordPoint("move", point, S_OK); }
    HRESULT OnMouseLeave() override { return Record("leave", S_OK); }
    HRESULT OnLeftMouseButtonDown(Point2F point) override { return RecordPoint("down", point, buttonResult); }
    HRESULT OnLeftMouseButtonUp(Point2F point) override { return RecordPoint("up", point, buttonResult); }
    HRESULT OnKeyDown(WPARAM key) override { return Record("key " + std::to_string(key), keyResult); }
    HRESULT OnBrowserBack() override { return Record("back", S_OK); }
    HRESULT OnBrowserForward() override { return Record("forward", S_OK); }
    HRESULT OnRender() override { return Record("render", S_OK); }
    HRESULT OnZoom(float factor) override
    {
        // zooms keeps every factor, even one that zoomResult refuses.
        zooms.push_back(factor);
        return Record("zoom", zoomResult);
    }
    // Only the low word of wParam, the command id, is recorded: wParam 41 gives "command 41".
    HRESULT OnCommand(WPARAM wParam, LPARAM) override { return Record("command " + std::to_string(LOWORD(wParam)), S_OK); }

    using WindowMessageHandler::WindowObject;

private:
    HRESULT Record(std::string call, HRESULT result)
    {
        calls.push_back(std::move(call));
        return result;
    }
    // points grows only for enter, move, down and up, so its indices do not line up with those of
    // calls.
    HRESULT RecordPoint(std::string call, Point2F point, HRESULT result)
    {
        points.push_back(point);
        return Record(std::move(call), result);
    }
};

} // namespace Zivi::Testing
