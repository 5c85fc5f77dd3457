// How a monitor's device becomes a listed camera: the upper-case path with the USB
// identifiers from the properties or from sysfs, the name, the node, and one entry for a
// camera that two providers report.
#include "platform/camera/camera_device.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fake_camera_devices.h"

namespace Platform {
namespace {

using fake_camera_devices::MakeDevice;
using fake_camera_devices::Provider;

// One JPEG size at one rate, so every device described from these caps has exactly one capability.
constexpr char kJpegCaps[] = "image/jpeg, width=640, height=480, framerate=30/1";

class CameraDeviceTest : public ::testing::Test {
protected:
    // GStreamer must be initialised before MakeDevice builds device and caps objects; once per
    // suite is enough.
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }

    // A sysfs tree as the kernel lays it out: the node's "device" link names the USB
    // interface, whose parent folder holds the identifiers.
    void AddSysfsNode(const char *node, const char *vendor, const char *product)
    {
        // This is the USB device folder that holds idVendor and idProduct. The interface folder
        // 1-2:1.0 is its child, so the identifiers sit in the parent of the folder the node's link
        // reaches.
        const QString usb = m_sysfs.path() + "/devices/usb1/1-2";
        ASSERT_TRUE(QDir().mkpath(usb + "/1-2:1.0"));
        WriteText(usb + "/idVendor", vendor);
        WriteText(usb + "/idProduct", product);
        const QString nodeFolder = m_sysfs.path() + "/class/video4linux/" + node;
        ASSERT_TRUE(QDir().mkpath(nodeFolder));
        // A relative link resolves from the link's own folder, class/video4linux/<node>. Going up
        // three levels reaches the sysfs root, and from there it goes into
        // devices/usb1/1-2/1-2:1.0.
        ASSERT_TRUE(QFile::link("../../../devices/usb1/1-2/1-2:1.0", nodeFolder + "/device"));
    }

    // Takes over the caller's reference and drops it after describing, so tests can pass
    // MakeDevice's result straight in.
    CameraDevice Describe(GstDevice *device)
    {
        // Passing the temporary folder as the sysfs root makes any sysfs lookup read this test's
        // tree and not the machine's.
        CameraDevice camera = DescribeCameraDevice(device, m_sysfs.path());
        gst_object_unref(device);
        return camera;
    }

    // The folder is new and empty for each test until AddSysfsNode fills it. It is removed when
    // the fixture is destroyed.
    QTemporaryDir m_sysfs;

private:
    static void WriteText(const QString &path, const char *text)
    {
        // Each value is written with a trailing newline, as kernel attribute files have. The
        // expected paths show that the newline does not reach the identifiers.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.write("\n");
    }
};

TEST_F(CameraDeviceTest, UdevIdentifiersAndNodeMakeTheUpperCasePath)
{
    const CameraDevice camera = Describe(MakeDevice(Provider::V4l2, "Document Camera", kJpegCaps,
        { { "device.path", "/dev/video2" }, { "device.vendor.id", "0c45" },
            { "device.product.id", "62e0" } }));
    // The path has the form USB#VID_<vendor>&PID_<product>#<node>, all in upper case: "0c45"
    // becomes "0C45" and "/dev/video2" becomes "/DEV/VIDEO2".
    EXPECT_EQ(camera.path, "USB#VID_0C45&PID_62E0#/DEV/VIDEO2");
    EXPECT_EQ(camera.friendlyName, "Document Camera");
    EXPECT_EQ(camera.nodePath, "/dev/video2");
    EXPECT_TRUE(camera.viaV4l2);
    // A V4L2 device here carries no controls of its own.
    EXPECT_EQ(camera.selfControls, nullptr);
    ASSERT_EQ(camera.capabilities.size(), 1u);
    EXPECT_EQ(camera.capabilities[0].subtype, "MJPG");
    ASSERT_NE(camera.device, nullptr);
}

TEST_F(CameraDeviceTest, PipeWireNodeGivesTheSamePathAsV4l2)
{
    // PipeWire reports the node under api.v4l2.path and the identifiers with a "0x" prefix and in
    // mixed case. Dropping the prefix and upper-casing gives the same path as the V4L2 test above.
    const CameraDevice camera
        = Describe(MakeDevice(Provider::PipeWire, "Document Camera (V4L2)", kJpegCaps,
            { { "api.v4l2.path", "/dev/video2" }, { "device.vendor.id", "0x0c45" },
                { "device.product.id", "0x62E0" } }));
    EXPECT_EQ(camera.path, "USB#VID_0C45&PID_62E0#/DEV/VIDEO2");
    EXPECT_EQ(camera.nodePath, "/dev/video2");
    EXPECT_FALSE(camera.viaV4l2);
}

TEST_F(CameraDeviceTest, MissingIdentifiersAreReadFromSysfsAboveTheNode)
{
    // The device properties carry only the node, so the identifiers must come from this sysfs
    // tree.
    AddSysfsNode("video4", "1d6b", "0a1f");
    const CameraDevice camera = Describe(
        MakeDevice(Provider::V4l2, "Camera", kJpegCaps, { { "device.path", "/dev/video4" } }));
    EXPECT_EQ(camera.path, "USB#VID_1D6B&PID_0A1F#/DEV/VIDEO4");
}

TEST_F(CameraDeviceTest, WithoutIdentifiersOrNodeTheProviderIdentifierNamesTheCamera)
{
    const CameraDevice camera = Describe(MakeDevice(Provider::Other, "Built-in Camera", kJpegCaps,
        { { "object.path", "libcamera:/base/soc/i2c@1/ov5647@36" } }));
    // With no identifiers and no node, the path is "VIDEO#" followed by object.path in upper case,
    // and the camera has no key to merge on.
    EXPECT_EQ(camera.path, "VIDEO#LIBCAMERA:/BASE/SOC/I2C@1/OV5647@36");
    EXPECT_TRUE(camera.nodePath.isEmpty());
    EXPECT_TRUE(camera.sameCameraKey.isEmpty());
}

TEST_F(CameraDeviceTest, SerialNamesACameraWithoutNode)
{
    const CameraDevice camera = Describe(MakeDevice(Provider::Other, "Network Camera", kJpegCaps,
        { { "device.vendor.id", "abcd" }, { "device.product.id", "0001" },
            { "device.serial", "sn-42" } }));
    // With no node, the serial takes the third place in the path, upper-cased like the rest.
    EXPECT_EQ(camera.path, "USB#VID_ABCD&PID_0001#SN-42");
}

// One merge scenario: the devices in report order and the list expected after merging.
struct MergeCase {
    const char *name;
    std::vector<std::pair<Provider, const char *>> devices; // provider and node
    std::vector<std::pair<const char *, bool>> expected; // node and whether V4L2 listed it

    friend void PrintTo(const MergeCase &c, std::ostream *os) { *os << c.name; }
};

class MergeSameCamerasTest : public ::testing::TestWithParam<MergeCase> {
protected:
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
};

TEST_P(MergeSameCamerasTest, ListsEachCameraOnce)
{
    std::vector<CameraDevice> devices;
    for (const auto &[provider, node] : GetParam().devices) {
        // V4L2 devices report their node under device.path and others under api.v4l2.path. Every
        // device here has the same identifiers, so only the node tells two cameras apart.
        GstDevice *device = MakeDevice(provider, "Camera", kJpegCaps,
            { { provider == Provider::V4l2 ? "device.path" : "api.v4l2.path", node },
                { "device.vendor.id", "0c45" }, { "device.product.id", "62e0" } });
        // The default sysfs root is used; the identifiers are in the properties, so nothing needs
        // to be read from sysfs.
        devices.push_back(DescribeCameraDevice(device));
        gst_object_unref(device);
    }
    // MergeSameCameras takes the vector by move; devices is not used after this.
    const std::vector<CameraDevicePtr> merged = MergeSameCameras(std::move(devices));
    ASSERT_EQ(merged.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i]->nodePath, GetParam().expected[i].first);
        EXPECT_EQ(merged[i]->viaV4l2, GetParam().expected[i].second);
    }
}

// A V4L2 entry wins over PipeWire for the same node. When PipeWire comes first, the later V4L2
// entry takes its place at index 0 and is not appended. Two nodes with equal identifiers stay two
// cameras.
const MergeCase kMergeCases[] = {
    { "V4l2FirstIsKept",
        { { Provider::V4l2, "/dev/video0" }, { Provider::PipeWire, "/dev/video0" } },
        { { "/dev/video0", true } } },
    { "V4l2SecondReplacesInPlace",
        { { Provider::PipeWire, "/dev/video0" }, { Provider::V4l2, "/dev/video2" },
            { Provider::V4l2, "/dev/video0" } },
        { { "/dev/video0", true }, { "/dev/video2", true } } },
    { "TwoCamerasOfOneModelStayTwo",
        { { Provider::V4l2, "/dev/video0" }, { Provider::V4l2, "/dev/video2" } },
        { { "/dev/video0", true }, { "/dev/video2", true } } },
};

INSTANTIATE_TEST_SUITE_P(Providers, MergeSameCamerasTest, ::testing::ValuesIn(kMergeCases),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace Platform
