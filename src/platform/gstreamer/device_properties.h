// The properties a device monitor's device carries, read as text.
#pragma once

#include <QString>

#include <initializer_list>

typedef struct _GstStructure GstStructure;

namespace Platform {

// The first of the keys with a non-empty string value; empty when none has one.
QString StringProperty(const GstStructure *properties, std::initializer_list<const char *> keys);

} // namespace Platform
