// The program's private per-user folder, which stands in for the user's temporary folder:
// it holds the log, the crash dump and the working folder. It sits in the bottom layer
// because the log writes into it.
#pragma once

#include <optional>
#include <string>

namespace Zivi {

// $XDG_STATE_HOME/docuvio-pro/ (default ~/.local/state/docuvio-pro/), with a closing "/".
// It is created with mode 0700 when missing and refused (nullopt) when it is a symbolic
// link, not a folder, or owned by another user, so another user cannot plant files or
// links in it. A folder of ours with wider rights is narrowed to 0700.
std::optional<std::string> PrivateTempFolder();

// Creates path and its missing parents with the given mode; true when it exists as a
// real folder afterwards.
bool MakeFolders(const std::string &path, unsigned mode);

} // namespace Zivi
