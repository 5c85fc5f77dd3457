/*
 * Defines a GStreamer device type and a device provider for the test camera, registered only when
 * the environment variable is set. The provider's Start reads the control file name, adds a device
 * when the camera is plugged in and attaches a timeout source on the thread-default main context.
 * On each change that poll adds a fresh device or removes the listed one, and tells the source
 * element through SetTestCameraPlugged. Each device owns a heap-held shared pointer to its
 * controls, freed in finalize, which TestCameraControls hands out after checking the device's
 * type.
 */
#include "platform/camera/test_camera.h"

#include <gst/gst.h>

#include <cstring>

#include "platform/camera/test_camera_source.h"

namespace Platform {

namespace {

// The GstDevice must come first, because the code casts between the GObject instance and this
// struct.
struct TestCameraDevice {
    GstDevice device;
    // Held by pointer because GObject allocates the instance without running C++ constructors.
    // InitDevice creates it with new and FinalizeDevice deletes it.
    std::shared_ptr<CameraSelfControls> *controls;
};

struct TestCameraProvider {
    GstDeviceProvider provider;
    gchar *controlFile; // null when the camera stays plugged in
    // The state last told to the source element. The poll acts only when the file's reading
    // differs from it.
    gboolean plugged;
    GSource *poll;
};

// Filled when the class initialises, so that finalize can chain to GstDevice's own.
GObjectClass *g_deviceParentClass = nullptr;

GstElement *CreateSourceElement(GstDevice *, const gchar *name)
{
    // Every call makes a new bin, whichever device asks.
    auto *element = GST_ELEMENT(g_object_new(TestCameraSourceType(), nullptr));
    if (name) gst_object_set_name(GST_OBJECT(element), name);
    return element;
}

void FinalizeDevice(GObject *object)
{
    delete reinterpret_cast<TestCameraDevice *>(object)->controls;
    g_deviceParentClass->finalize(object);
}

void InitDeviceClass(gpointer klass, gpointer)
{
    g_deviceParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = FinalizeDevice;
    GST_DEVICE_CLASS(klass)->create_element = CreateSourceElement;
}

void InitDevice(GTypeInstance *instance, gpointer)
{
    using Control = CameraSelfControls::Control;
    // Each device gets its own controls, so the device added after a replug starts again at the
    // defaults.
    reinterpret_cast<TestCameraDevice *>(instance)->controls
        = new std::shared_ptr<CameraSelfControls>(
            std::make_shared<CameraSelfControls>(std::vector<Control> {
                { CameraControl::Brightness, { 0, 255, 1, 128 } },
                { CameraControl::FocusAuto, { 0, 1, 1, 1 } },
            }));
}

GType TestCameraDeviceType()
{
    // Registered on the first call only; the static stops later calls from registering the type
    // name twice.
    static const GType type = g_type_register_static_simple(GST_TYPE_DEVICE,
        "DocuvioTestCameraDevice", sizeof(GstDeviceClass), InitDeviceClass,
        sizeof(TestCameraDevice), InitDevice, static_cast<GTypeFlags>(0));
    return type;
}

GstDevice *NewTestCamera()
{
    GstCaps *caps = gst_caps_from_string(kTestCameraCaps);
    GstStructure *properties = gst_structure_new("docuvio-test-camera", "device.api", G_TYPE_STRING,
        "docuvio-test", "device.vendor.id", G_TYPE_STRING, "1d6b", "device.product.id",
        G_TYPE_STRING, "0102", "device.serial", G_TYPE_STRING, "docuvio-test-camera", nullptr);
    auto *device = GST_DEVICE(g_object_new(TestCameraDeviceType(), "display-name", kTestCameraName,
        "caps", caps, "device-class", "Video/Source", "properties", properties, nullptr));
    // The caps and properties are released here; the device was given them at construction.
    gst_structure_free(properties);
    gst_caps_unref(caps);
    return device;
}

gchar *ControlFileFromEnvironment()
{
    const char *value = g_getenv(kTestCameraVariable);
    // Only a value containing '/' is taken as a file name. A value such as "1" gives null, which
    // means the camera is always plugged in.
    return value && std::strchr(value, '/') ? g_strdup(value) : nullptr;
}

bool IsPlugged(const gchar *controlFile)
{
    gchar *text = nullptr;
    // No file name, or a file that cannot be read, counts as plugged in.
    if (!controlFile || !g_file_get_contents(controlFile, &text, nullptr, nullptr)) return true;
    // Splitting with a limit of 2 cuts off only the first word, after the strip removes leading
    // blanks. An empty file yields no word and so counts as plugged. The comparison ignores case,
    // so "UNPLUGGED" also counts.
    gchar **words = g_strsplit_set(g_strstrip(text), " \t\r\n", 2);
    const bool unplugged = words[0] && g_ascii_strcasecmp(words[0], "unplugged") == 0;
    g_strfreev(words);
    g_free(text);
    return !unplugged;
}

TestCameraProvider *ProviderOf(gpointer object)
{
    return reinterpret_cast<TestCameraProvider *>(object);
}

gboolean PollControlFile(gpointer data)
{
    TestCameraProvider *self = ProviderOf(data);
    GstDeviceProvider *provider = &self->provider;
    const bool plugged = IsPlugged(self->controlFile);
    if (plugged == static_cast<bool>(self->plugged)) return G_SOURCE_CONTINUE;
    self->plugged = plugged;
    SetTestCameraPlugged(plugged);
    if (plugged) {
        // gst_device_provider_device_add takes the new device's floating reference.
        gst_device_provider_device_add(provider, NewTestCamera());
        return G_SOURCE_CONTINUE;
    }
    GstDevice *camera = nullptr;
    GST_OBJECT_LOCK(provider);
    // The first listed device is taken as the camera. The reference taken under the lock keeps it
    // alive until it has been removed.
    if (provider->devices) camera = GST_DEVICE(gst_object_ref(provider->devices->data));
    GST_OBJECT_UNLOCK(provider);
    if (camera) {
        gst_device_provider_device_remove(provider, camera);
        gst_object_unref(camera);
    }
    return G_SOURCE_CONTINUE;
}

GList *Probe(GstDeviceProvider *)
{
    // Reads the environment afresh and uses no provider state. It returns sunk devices that the
    // caller owns.
    gchar *controlFile = ControlFileFromEnvironment();
    GList *devices = nullptr;
    if (IsPlugged(controlFile))
        devices = g_list_append(devices, gst_object_ref_sink(NewTestCamera()));
    g_free(controlFile);
    return devices;
}

gboolean Start(GstDeviceProvider *provider)
{
    TestCameraProvider *self = ProviderOf(provider);
    self->controlFile = ControlFileFromEnvironment();
    self->plugged = IsPlugged(self->controlFile);
    SetTestCameraPlugged(self->plugged);
    if (self->plugged) gst_device_provider_device_add(provider, NewTestCamera());
    if (self->controlFile) {
        // The poll runs on the context of the thread that starts the provider. This struct keeps
        // one reference to it, which Stop drops after destroying the source, so the callback never
        // outlives self.
        self->poll = g_timeout_source_new(kTestCameraPollMilliseconds);
        g_source_set_callback(self->poll, PollControlFile, self, nullptr);
        g_source_attach(self->poll, g_main_context_get_thread_default());
    }
    return TRUE;
}

void Stop(GstDeviceProvider *provider)
{
    TestCameraProvider *self = ProviderOf(provider);
    if (self->poll) {
        g_source_destroy(self->poll);
        g_source_unref(self->poll);
        self->poll = nullptr;
    }
    // Cleared so that a later Start can set the name again from the environment.
    g_clear_pointer(&self->controlFile, g_free);
}

void InitProviderClass(gpointer klass, gpointer)
{
    GstDeviceProviderClass *providerClass = GST_DEVICE_PROVIDER_CLASS(klass);
    providerClass->probe = Probe;
    providerClass->start = Start;
    providerClass->stop = Stop;
    gst_device_provider_class_set_static_metadata(providerClass, "Docuvio test camera provider",
        "Video/Source", "Lists the test camera", "Docuvio Pro");
}

GType TestCameraProviderType()
{
    static const GType type = g_type_register_static_simple(GST_TYPE_DEVICE_PROVIDER,
        "DocuvioTestCameraProvider", sizeof(GstDeviceProviderClass), InitProviderClass,
        sizeof(TestCameraProvider), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

} // namespace

void RegisterTestCameraWhenAsked()
{
    if (!g_getenv(kTestCameraVariable)) return;
    // The static makes registration happen at most once per process. With rank NONE, the element
    // is never chosen by autoplugging; only the device creates it.
    static const bool registered = gst_element_register(nullptr, "docuviotestcamerasrc",
                                       GST_RANK_NONE, TestCameraSourceType())
        && gst_device_provider_register(
            nullptr, "docuviotestcameraprovider", GST_RANK_PRIMARY, TestCameraProviderType());
    static_cast<void>(registered);
}

std::shared_ptr<CameraSelfControls> TestCameraControls(GstDevice *device)
{
    // The type check keeps the cast below away from any other device. A null device also gives
    // null.
    if (!device || !G_TYPE_CHECK_INSTANCE_TYPE(device, TestCameraDeviceType())) return nullptr;
    return *reinterpret_cast<TestCameraDevice *>(device)->controls;
}

} // namespace Platform
