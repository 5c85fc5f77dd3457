// The diagnostic log: one formatted line at a time appended to "QuarvelSoftLog.txt" in the
// private temporary folder. Lines carry at most 255 characters; longer ones are cut. Once the
// file has reached kLogFileCap bytes it is renamed to "<name>.1" (replacing the one before)
// and a new file is started, so the log and its one older part stay near twice the cap.
#pragma once

namespace Zivi {

inline constexpr const char *kLogFileName = "QuarvelSoftLog.txt";
inline constexpr int kLogLineCapacity = 256; // terminating zero included
inline constexpr long kLogFileCap = 4L * 1024 * 1024;
inline constexpr const char *kOldLogSuffix = ".1";

// Appends one line. Safe from any thread: each line reaches the file in one append, so
// lines of different threads never mix. A line that cannot be written is lost silently.
void WriteLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Zivi
