// Environment variables changed for the life of the object: each is put back as it was when
// the object ends, and one that was unset is unset again.
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>

namespace Zivi::Testing {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment()
    {
        for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
            if (saved->value)
                qputenv(saved->name, *saved->value);
            else
                qunsetenv(saved->name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

    void Set(const char *name, const QByteArray &value)
    {
        Save(name);
        qputenv(name, value);
    }
    void Unset(const char *name)
    {
        Save(name);
        qunsetenv(name);
    }

private:
    void Save(const char *name)
    {
        saved_.push_back({ name,
            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt });
    }

    struct Saved {
        const char *name;
        std::optional<QByteArray> value; // none: the variable was unset
    };
    std::vector<Saved> saved_;
};

} // namespace Zivi::Testing
