// Whether the program can open a display before the toolkit tries: without one the toolkit
// aborts, and an ordinary start-up failure would look like a crash.
#pragma once

#include <string>

namespace Platform {

// Empty when a display can be opened, or when the toolkit is told to use a platform that needs
// none (QT_QPA_PLATFORM or -platform naming offscreen, vnc, ...); otherwise what is wrong, for
// example "cannot open the display \":7\"".
std::string DisplayProblem(int argc, char **argv);

} // namespace Platform
