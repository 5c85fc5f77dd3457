// The package's dependencies kept honest without a clean machine: every GStreamer element the
// program creates by name, and every element decodebin uses to play each kind of video the
// open dialog offers (the program's own recording among them), comes from a plug-in file whose
// Debian package the program's package depends on or recommends.
#include <gtest/gtest.h>

#include <gst/gst.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "decode_pipeline.h"
#include "playback_files.h"

#ifndef DOCUVIO_PACKAGE_RELATIONS
#error DOCUVIO_PACKAGE_RELATIONS holds the Depends and Recommends of the package
#endif

namespace {

using Zivi::Testing::MakeVideoFile;
using Zivi::Testing::VideoContainer;
using Zivi::Testing::VideoFileRecipe;

// The package names in a Depends or Recommends field ("a, b (>= 1) | c").
std::set<std::string> DeclaredPackages()
{
    std::set<std::string> names;
    const std::regex name(R"(([a-z0-9][a-z0-9+.-]+)(\s*\([^)]*\))?)");
    const std::string relations = DOCUVIO_PACKAGE_RELATIONS;
    for (auto it = std::sregex_iterator(relations.begin(), relations.end(), name);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// The Debian package that owns `file`, or "" when none does. GStreamer may name a plug-in
// through the /lib link of a merged /usr, where dpkg knows it below /usr.
std::string OwningPackage(std::string file)
{
    if (file.rfind("/lib", 0) == 0) file = "/usr" + file;
    const std::string command = "dpkg -S '" + file + "' 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[1024] = {};
    const bool read = fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    if (!read) return {};
    const std::string text = line;
    const std::size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : text.substr(0, colon);
}

// The plug-in file that provides the element factory `factory`, or "" when none is installed.
std::string PluginFile(const std::string &factory)
{
    GstElementFactory *found = gst_element_factory_find(factory.c_str());
    if (!found) return {};
    std::string file;
    if (GstPlugin *plugin = gst_plugin_feature_get_plugin(GST_PLUGIN_FEATURE(found))) {
        if (const char *name = gst_plugin_get_filename(plugin)) file = name;
        gst_object_unref(plugin);
    }
    gst_object_unref(found);
    return file;
}

// The factories named as string literals in gst_element_factory_make calls of the program's
// sources (the folder DOCUVIO_SOURCE_DIR names).
std::set<std::string> FactoriesNamedInSources()
{
    std::set<std::string> factories;
    const std::regex call(
        R"(gst_element_factory_make\(\s*(?:[^")]*\?\s*)?"([a-z0-9_]+)\"(?:\s*:\s*\"([a-z0-9_]+)\")?)");
    const char *top = std::getenv("DOCUVIO_SOURCE_DIR");
    if (!top) return factories;
    for (const auto &entry :
        std::filesystem::recursive_directory_iterator(std::filesystem::path(top) / "src")) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || (!path.ends_with(".cpp") && !path.ends_with(".c")))
            continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (auto it = std::sregex_iterator(source.begin(), source.end(), call);
             it != std::sregex_iterator(); ++it) {
            factories.insert((*it)[1]);
            if ((*it)[2].matched) factories.insert((*it)[2]);
        }
    }
    return factories;
}

void CollectFactory(GstBin *, GstBin *, GstElement *element, gpointer data)
{
    if (GstElementFactory *factory = gst_element_get_factory(element))
        static_cast<std::set<std::string> *>(data)->insert(
            gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
}

// The factories decodebin uses to play `path` to its end; `error` gets the bus's error, if any.
std::set<std::string> FactoriesThatPlay(const std::string &path, std::string &error)
{
    std::set<std::string> factories;
    GstElement *pipeline = Zivi::Testing::MakeDecodePipeline(path).pipeline;
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(CollectFactory), &factories);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *message = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!message) {
        error = "no end within 20 s";
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError *failure = nullptr;
        gst_message_parse_error(message, &failure, nullptr);
        error = failure ? failure->message : "error";
        g_clear_error(&failure);
    }
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return factories;
}

class PackageDependencies : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }

    // Every factory in `factories` comes from a declared package.
    static void ExpectDeclared(const std::set<std::string> &factories, const std::string &why)
    {
        static const std::set<std::string> declared = DeclaredPackages();
        for (const std::string &factory : factories) {
            const std::string file = PluginFile(factory);
            if (file.empty()) continue; // a bin made in code, not a plug-in's element
            const std::string package = OwningPackage(file);
            ASSERT_FALSE(package.empty()) << factory << " (" << file << ") belongs to no package";
            EXPECT_TRUE(declared.count(package) || package.rfind("libgstreamer1.0-", 0) == 0)
                << why << ": " << factory << " comes from " << package << " (" << file
                << "), which the package neither depends on nor recommends: "
                << DOCUVIO_PACKAGE_RELATIONS;
        }
    }
};

TEST_F(PackageDependencies, TheRelationsNameNoDevelopmentOrBuildPackage)
{
    for (const std::string &name : DeclaredPackages()) {
        EXPECT_EQ(name.find("-dev"), std::string::npos) << name;
        EXPECT_NE(name, "qt6-qpa-plugins") << "holds only the VNC and TUIO platform plug-ins";
    }
}

TEST_F(PackageDependencies, EveryElementTheProgramCreatesByNameIsDeclared)
{
    std::set<std::string> factories = FactoriesNamedInSources();
    ASSERT_TRUE(factories.count("decodebin")) << "the sources were not read";
    // Named through a constant or reached through a device or an automatic sink: the camera
    // decoder, the cameras' and microphones' sources of the device providers, and the sound
    // output autoaudiosink picks on a desktop with a sound server.
    factories.insert({ "jpegdec", "v4l2src", "pulsesrc", "pulsesink" });
    ExpectDeclared(factories, "created by name");
}

TEST_F(PackageDependencies, EveryOfferedKindOfVideoPlaysWithDeclaredPackagesOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Kind {
        const char *name;
        VideoContainer container;
        int framesPerSecond;
        bool sound;
    };
    // The recording's sound is WMA; GStreamer's own WMA encoder crashes in libavcodec, so the
    // ".wmv" it makes is silent.
    const Kind kinds[] = {
        { "recording.wmv", VideoContainer::WmvRecording, 5, true },
        { "clip.wmv", VideoContainer::WmvAsf, 5, false },
        { "clip.avi", VideoContainer::AviMjpg, 5, true },
        { "clip.mp4", VideoContainer::Mp4H264, 5, true },
        { "clip.mpg", VideoContainer::MpegPs, 25, true },
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString path = folder.filePath(QString::fromUtf8(kind.name));
        VideoFileRecipe recipe;
        recipe.container = kind.container;
        recipe.framesPerSecond = kind.framesPerSecond;
        recipe.sound = kind.sound;
        ASSERT_TRUE(MakeVideoFile(path, recipe));
        std::string error;
        const std::set<std::string> factories = FactoriesThatPlay(path.toStdString(), error);
        EXPECT_EQ(error, "");
        EXPECT_GE(factories.size(), kind.sound ? 3u : 2u) << "a demuxer and its decoders";
        ExpectDeclared(factories, std::string("playing ") + kind.name);
    }
}

} // namespace
