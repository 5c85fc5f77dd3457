// One running copy of the program per user and display. The running copy listens on a local
// socket in the user's runtime folder; a later start finds it there, asks it to bring its
// windows to the front and ends.
#pragma once

#include <memory>

class QLocalServer;

namespace Platform {

// DOCUVIO_ALLOW_SECOND_COPY=1 in the environment lets a copy run beside another (for tests).
inline constexpr char kAllowSecondCopyVariable[] = "DOCUVIO_ALLOW_SECOND_COPY";

class SingleInstance {
public:
    // Takes the running copy's place for this user and display, or null when another copy
    // holds it; that copy has then been asked to come to the front. Needs the UI runtime;
    // the place is held for the life of the object.
    static std::unique_ptr<SingleInstance> Claim();
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

private:
    explicit SingleInstance(std::unique_ptr<QLocalServer> server);

    std::unique_ptr<QLocalServer> server_;
};

} // namespace Platform
