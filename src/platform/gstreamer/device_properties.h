// What a device monitor's device carries: its display name and its properties as text,
// and a holder that keeps the device.
#pragma once

#include <QString>

#include <initializer_list>
#include <memory>

typedef struct _GstStructure GstStructure;
typedef struct _GstDevice GstDevice;

namespace Platform {

// The first of the keys with a non-empty string value; empty when none has one.
QString StringProperty(const GstStructure *properties, std::initializer_list<const char *> keys);

QString DisplayName(GstDevice *device);

// Holds the device with a new reference, released with the last holder.
std::shared_ptr<GstDevice> HoldDevice(GstDevice *device);

} // namespace Platform
