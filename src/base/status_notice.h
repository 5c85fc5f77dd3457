// A notice a pane shows on the top bar: a text of two lines (localised caption, line feed,
// state) and a picture. It travels on the notification channel from the panes to the bars
// (WM_COMMAND with low word 144) as code 6, by address; the top bar copies it during the call.
#pragma once

#include <QString>
#include <cstdint>

namespace Zivi {

inline constexpr std::uint16_t kNotifyStatusNotice = 6;

struct StatusNotice {
    QString text;
    QString iconFile; // a picture file, for example the "Resources" folder's "tip_preview.png"
    int resourceId = 0; // the same picture among the program's resources; not used by the bar
};

} // namespace Zivi
