// One typed value of the per-user settings store: a 32-bit number or a text.
#pragma once

#include <QString>

#include <cstdint>

namespace Platform {

enum class StoreValueType { Dword, String };

struct StoreValue {
    StoreValueType type = StoreValueType::Dword;
    std::uint32_t dword = 0; // when type is Dword
    QString text; // when type is String

    static StoreValue FromDword(std::uint32_t value)
    {
        return { StoreValueType::Dword, value, {} };
    }
    static StoreValue FromString(QString value)
    {
        return { StoreValueType::String, 0, std::move(value) };
    }
    bool operator==(const StoreValue &) const = default;
};

} // namespace Platform
