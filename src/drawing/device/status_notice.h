// The tip record that a draw device or a capture object posts with notification code 6: a
// localised caption and state on two lines, and the picture the top bar shows beside it.
#pragma once

#include <QString>

namespace Zivi {

struct StatusNotice {
    QString text;      // caption, "\n", state
    QString iconPath;  // the program folder followed by "Resources/..."
    int iconNumber = 0; // picture resource number
};

} // namespace Zivi
