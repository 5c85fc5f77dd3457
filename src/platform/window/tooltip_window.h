// The tooltip pop-up of the class "tooltips_class32": a topmost window that shows the text
// of the first tool registered for its owner when the mouse rests over the owner.
#pragma once

#include <string>

#include <QString>
#include <vector>

#include "platform/window/native_window.h"

namespace Platform {

inline constexpr const char *kToolTipClassName = "tooltips_class32";

class ToolTipWindow final : public NativeWindow {
public:
    ToolTipWindow(const WindowClass &windowClass, NativeWindow *owner);

    void AddTool(const QString &text);
    bool HasTools() const { return !texts_.empty(); }
    // The text it shows: the first tool's.
    QString Text() const { return texts_.empty() ? QString() : texts_.front(); }
    NativeWindow *Owner() const { return owner_; }
    // Sizes the tip to its text and places it below the cursor, before the owner may move it.
    void PrepareAt(QPoint cursor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NativeWindow *owner_;
    std::vector<QString> texts_;
};

// Creates the tip for owner (registering the class on first use); null on failure.
ToolTipWindow *CreateToolTipWindow(HWND owner);
// The window rectangle for a tip's client rectangle; the tip draws no frame, so they match.
bool AdjustToolTipRect(HWND tip, RECT *rect);

} // namespace Platform
