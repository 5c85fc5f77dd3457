// The settings dialog in real (offscreen) windows over a camera list and a microphone list
// made by hand: what it shows, what is saved when chosen and what only with "Start
// Preview", the folder browser, the fitting of its labels, and filling again when a device
// comes while it is open. The dialog is modal: each test's steps run inside its loop.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "audio_fixtures.h"
#include "build_tree_path.h"
#include "fake_camera_list.h"
#include "platform/dialog_controls/combo_box.h"
#include "platform/dialog_controls/dialog_item.h"
#include "platform/dialog_controls/fitted_text.h"
#include "platform/dialog_controls/modal_dialog.h"
#include "platform/window/native_window.h"
#include "private_folders.h"
#include "settings/localisation.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"
#include "settings/text_table.h"
#include "settings_dialog_driver.h"
#include "ui/settings_dialog/settings_dialog.h"
#include "ui/settings_dialog/settings_dialog_template.h"
#include "ui_test_support.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;
using namespace Zivi::WindowApiHelpers;
using audio_fixtures::HandMicrophoneList;
using audio_fixtures::Microphone;

// Hands the dialog a state the tests inspect afterwards, the hand-made camera list and a
// microphone enumerator; microphones stays null until the fixture's SetUp points it at one.
class FakeHost : public ISettingsDialogHost {
public:
    virtual ~FakeHost() = default;
    // The same state object is returned on every call, so whatever the dialog writes there, such
    // as its handle or the chosen device, is what the test reads.
    SettingsDialogState &SettingsState() override { return state; }
    IDeviceEnumerator *CameraList() override { return &cameras; }
    AudioEnumerator *MicrophoneList() override { return microphones; }

    SettingsDialogState state;
    SharedObject<FakeCameraList> cameras;
    AudioEnumerator *microphones = nullptr;
};

class SettingsDialogTest : public MainWindowFixture {
protected:
    // The language tables are loaded before the base SetUp; the host is then wired to the
    // fixture's microphones and given a record folder under the private folder root, which is not
    // created here.
    void SetUp() override
    {
        // The shipped English tables: the built-in texts name only two languages.
        LoadLanguageTables(QString::fromStdString(Zivi::Testing::BuildTreePath(DOCUVIO_TEST_RESOURCES_DIR "/")), 1033);
        MainWindowFixture::SetUp();
        host.microphones = &microphoneEnumerator;
        host.state.recordFolder = folders.Root() + QStringLiteral("/Recordings");
    }

    // Returns the dialog's own result, or 99 when the steps leave it open, because RunDialogSteps
    // ends a dialog that is still open.
    int Run(const std::function<void()> &steps)
    {
        return RunDialogSteps(
            host.state, [this] { return RunSettingsDialog(main.Get(), &host); }, steps);
    }

    // Read afresh on every call; it is null once the dialog has ended, so the helpers below only
    // work inside the steps.
    HWND Dialog() const { return host.state.dialog; }
    // Null when the dialog has no item with that id or the item is not a combo box.
    QComboBox *List(int id) const
    {
        return qobject_cast<QComboBox *>(Platform::FindDialogItem(Dialog(), id));
    }
    QStringList Entries(int id) const { return ListEntries(Dialog(), id); }
    // Gives -1 when no entry is selected, which the frame-rate case with no rates expects.
    int Selected(int id) const { return Platform::ComboBoxGetCurSel(Dialog(), id); }
    void Pick(int id, const QString &text) { PickEntry(Dialog(), id, text); }
    void Press(int id) { PressButton(Dialog(), id); }

    // Two cameras; the second has the formats the tests choose from.
    void AddCameras()
    {
        FakeCamera &first = host.cameras.AddCamera(QStringLiteral("Desk Camera"));
        first.AddFormat(QStringLiteral("MJPG,1920 x 1080"), { 30 });
        FakeCamera &second = host.cameras.AddCamera(QStringLiteral("Document Camera"));
        second.AddFormat(QStringLiteral("MJPG,1920 x 1080"), { 30, 15 });
        second.AddFormat(QStringLiteral("MJPG,1280 x 720"), { 30, 15 });
        second.AddFormat(QStringLiteral("YUY2,640 x 480"), { 30, 15, 5 });
        // Set explicitly because the refused-format test expects formatIndex to still be 0 after
        // the dialog fails to change it.
        second.formatIndex = 0;
    }
    // The second microphone has two formats, which the opening test expects listed as PCM and
    // IEEE_FLOAT; the first has one.
    void AddMicrophones()
    {
        microphoneList.Change(Platform::MicrophoneChange::Added,
            Microphone(QStringLiteral("mic-1"), QStringLiteral("Headset"), { { "S16LE" } }));
        microphoneList.Change(Platform::MicrophoneChange::Added,
            Microphone(QStringLiteral("mic-2"), QStringLiteral("Document Camera Microphone"),
                { { "S16LE" }, { "F32LE" } }));
    }

    PrivateFolders folders;
    HandMicrophoneList microphoneList;
    // Built over microphoneList, so it must be declared after it: members are constructed in
    // declaration order.
    AudioEnumerator microphoneEnumerator { microphoneList };
    // Declared last; SetUp points it at microphoneEnumerator and under folders.
    FakeHost host;
};

TEST_F(SettingsDialogTest, OpeningShowsTheLocalisedLabelsAndThePaneChoices)
{
    AddCameras();
    AddMicrophones();
    // Every preset index is non-zero, so each selection checked below shows the dialog followed
    // the state rather than defaulting to the first entry.
    host.state.videoDevice = 1;
    host.state.videoQuality = 2;
    host.state.videoFlicker = 1;
    host.state.audioDevice = 1;
    host.cameras.cameras[1]->formatIndex = 2;
    host.cameras.cameras[1]->formats[2]->rateIndex = 1;
    microphoneEnumerator.GetEndpointCount(); // filled before the endpoint's format is set
    AudioEndpoint *endpoint = nullptr;
    ASSERT_EQ(microphoneEnumerator.GetEndpoint(1, &endpoint), S_OK);
    // Endpoint 1 is given format 1, which the dialog is expected to show as IEEE_FLOAT selected.
    endpoint->SetFormatIndex(1);

    const int result = Run([&] {
        EXPECT_EQ(Platform::GetWindowText(Dialog()), QStringLiteral("Setting"));
        EXPECT_EQ(Platform::GetDialogItemText(Dialog(), kVideoGroup, 100), QStringLiteral("Video"));
        EXPECT_EQ(Platform::GetDialogItemText(Dialog(), kRestartNoteLabel, 100),
            QStringLiteral("(You must restart the application to take effect.)"));
        EXPECT_EQ(Platform::GetDialogItemText(Dialog(), kStartPreviewButton, 100),
            QStringLiteral("Start Preview"));
        EXPECT_EQ(Entries(kVideoDeviceList),
            QStringList({ QStringLiteral("Desk Camera"), QStringLiteral("Document Camera") }));
        EXPECT_EQ(Selected(kVideoDeviceList), 1);
        EXPECT_EQ(Entries(kFormatList).size(), 3);
        EXPECT_EQ(Selected(kFormatList), 2);
        // The rates come from the selected format 2, whose three rates differ from format 0's two,
        // with rateIndex 1 picking 15.
        EXPECT_EQ(Entries(kFrameRateList),
            QStringList({ QStringLiteral("30"), QStringLiteral("15"), QStringLiteral("5") }));
        EXPECT_EQ(Selected(kFrameRateList), 1);
        EXPECT_EQ(Entries(kQualityList),
            QStringList(
                { QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low") }));
        EXPECT_EQ(Selected(kQualityList), 2);
        EXPECT_EQ(Entries(kFlickerList),
            QStringList(
                { QStringLiteral("Disable"), QStringLiteral("50Hz"), QStringLiteral("60Hz") }));
        EXPECT_EQ(Selected(kFlickerList), 1);
        EXPECT_EQ(Entries(kAudioDeviceList),
            QStringList(
                { QStringLiteral("Headset"), QStringLiteral("Document Camera Microphone") }));
        EXPECT_EQ(Selected(kAudioDeviceList), 1);
        EXPECT_EQ(Entries(kAudioFormatList),
            QStringList({ QStringLiteral("PCM"), QStringLiteral("IEEE_FLOAT") }));
        EXPECT_EQ(Selected(kAudioFormatList), 1);
        EXPECT_EQ(Entries(kLanguageList).size(), 9);
        // This test leaves languageIndex as the state starts, and the first of the nine entries is
        // expected selected.
        EXPECT_EQ(Selected(kLanguageList), 0);
        EXPECT_EQ(
            Platform::GetDialogItemText(Dialog(), kRecordFolderEdit, 300), host.state.recordFolder);
        Press(kCloseButton);
    });
    EXPECT_EQ(result, kSettingsClose);
    // The dialog clears state.dialog when it ends, so later calls from the host see it closed.
    EXPECT_EQ(host.state.dialog, nullptr);
}

TEST_F(SettingsDialogTest, AHostGoingAwayEndsTheDialogAsAClose)
{
    AddCameras();
    const int result = Run([&] {
        Pick(kQualityList, QStringLiteral("Low"));
        // The dialog is ended from inside its own loop; state.dialog is already null afterwards,
        // so RunDialogSteps skips its 99 fallback and the dialog's own result comes back.
        EndSettingsDialog(&host);
        EXPECT_EQ(host.state.dialog, nullptr);
    });
    EXPECT_EQ(result, kSettingsClosed);
    // Ending this way stores no camera, although a quality was picked first.
    EXPECT_EQ(StoredString(SettingNames::kPreviewDeviceName), std::nullopt);
}

// rates and current go to one format through AddFormat; shown is the row expected selected in the
// frame-rate list.
struct RateCase {
    const char *name;
    std::vector<int> rates;
    int current;
    int shown;

    friend void PrintTo(const RateCase &c, std::ostream *os) { *os << c.name; }
};

class FrameRateTest : public SettingsDialogTest, public ::testing::WithParamInterface<RateCase> { };

// A valid current index is selected, -1 or an index past the end selects the last rate, and no
// rates select nothing.
TEST_P(FrameRateTest, TheCurrentRateIsSelectedElseTheLast)
{
    FakeCamera &camera = host.cameras.AddCamera(QStringLiteral("Camera"));
    camera.AddFormat(QStringLiteral("MJPG,1280 x 720"), GetParam().rates, GetParam().current);
    Run([&] {
        EXPECT_EQ(Entries(kFrameRateList).size(), static_cast<int>(GetParam().rates.size()));
        EXPECT_EQ(Selected(kFrameRateList), GetParam().shown);
        Press(kCloseButton);
    });
}

// For example, with rates {30, 15} and current 7 there is no row 7, so the last row, index 1, is
// expected.
const RateCase kRateCases[] = {
    { "CurrentFirst", { 30, 15, 5 }, 0, 0 },
    { "CurrentMiddle", { 30, 15, 5 }, 1, 1 },
    { "NoneCurrentShowsTheLast", { 30, 15, 5 }, -1, 2 },
    { "AnIndexPastTheListShowsTheLast", { 30, 15 }, 7, 1 },
    { "NoRatesSelectsNothing", {}, -1, -1 },
};
// Each case is named by its name field, so a failure reports the case and not a number.
INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest, ::testing::ValuesIn(kRateCases),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(SettingsDialogTest, WithoutACameraStartPreviewSavesOnlyTheFolderAndTheMicrophone)
{
    AddMicrophones();
    const QString typed = folders.Root() + QStringLiteral("/Typed");
    const int result = Run([&] {
        // With no camera the flicker list stays empty as well, not only the lists that come from a
        // camera.
        EXPECT_TRUE(Entries(kVideoDeviceList).isEmpty());
        EXPECT_TRUE(Entries(kFormatList).isEmpty());
        EXPECT_TRUE(Entries(kFrameRateList).isEmpty());
        EXPECT_TRUE(Entries(kFlickerList).isEmpty());
        // Typed into the edit rather than chosen with the browser, so Start Preview must read the
        // edit's text to store it.
        Platform::SetDialogItemText(Dialog(), kRecordFolderEdit, typed);
        Pick(kAudioDeviceList, QStringLiteral("Document Camera Microphone"));
        Pick(kAudioFormatList, QStringLiteral("IEEE_FLOAT"));
        Press(kStartPreviewButton);
    });
    EXPECT_EQ(result, kSettingsStartPreview);
    EXPECT_EQ(host.state.dialog, nullptr);
    EXPECT_EQ(StoredString(SettingNames::kRecordPath), typed);
    EXPECT_EQ(host.state.recordFolder, typed);
    EXPECT_EQ(host.state.audioDevice, 1);
    AudioEndpoint *endpoint = nullptr;
    ASSERT_EQ(microphoneEnumerator.GetEndpoint(1, &endpoint), S_OK);
    EXPECT_EQ(endpoint->GetFormatIndex(), 1);
    // Nothing is stored for the camera, and videoDevice below keeps its starting 0.
    EXPECT_EQ(StoredString(SettingNames::kPreviewDeviceName), std::nullopt);
    EXPECT_EQ(StoredString(SettingNames::kPreviewResolution), std::nullopt);
    EXPECT_EQ(host.state.videoDevice, 0);
}

TEST_F(SettingsDialogTest, StartPreviewSavesTheChosenCameraFormatAndRate)
{
    AddCameras();
    // Flicker 2 is preset so that camera.tag below shows it was passed to the chosen camera
    // through SetTag.
    host.state.videoFlicker = 2;
    const int result = Run([&] {
        Pick(kVideoDeviceList, QStringLiteral("Document Camera"));
        // The formats follow the camera picked; the pane's camera changes only on saving.
        EXPECT_EQ(Entries(kFormatList).size(), 3);
        EXPECT_EQ(host.state.videoDevice, 0);
        // Picking YUY2 and then the 1280 x 720 format checks that the rate list is rebuilt for
        // each format: three rates, then two.
        Pick(kFormatList, QStringLiteral("YUY2,640 x 480"));
        EXPECT_EQ(Entries(kFrameRateList).size(), 3);
        Pick(kFormatList, QStringLiteral("MJPG,1280 x 720"));
        EXPECT_EQ(
            Entries(kFrameRateList), QStringList({ QStringLiteral("30"), QStringLiteral("15") }));
        Pick(kFrameRateList, QStringLiteral("15"));
        Press(kStartPreviewButton);
    });
    EXPECT_EQ(result, kSettingsStartPreview);
    FakeCamera &camera = *host.cameras.cameras[1].Get();
    EXPECT_EQ(host.state.videoDevice, 1);
    // Format 1 and its rate index 1 (the rate 15) reach the camera only on Start Preview, through
    // SetCurrentFormatIndex and SetFrameRateIndex.
    EXPECT_EQ(camera.formatIndex, 1);
    EXPECT_EQ(camera.formats[1]->rateIndex, 1);
    EXPECT_EQ(camera.tag, 2);
    EXPECT_EQ(StoredString(SettingNames::kPreviewDeviceName), QStringLiteral("Document Camera"));
    EXPECT_EQ(StoredString(SettingNames::kPreviewResolution), QStringLiteral("MJPG,1280 x 720"));
}

TEST_F(SettingsDialogTest, AFormatTheCameraRefusesStopsTheRestOfTheCameraSaving)
{
    AddCameras();
    // Every SetCurrentFormatIndex call now fails, so formatIndex stays at its 0 from AddCameras.
    host.cameras.cameras[1]->refuseFormat = true;
    Run([&] {
        Pick(kVideoDeviceList, QStringLiteral("Document Camera"));
        Pick(kFormatList, QStringLiteral("MJPG,1280 x 720"));
        Pick(kFrameRateList, QStringLiteral("15"));
        Press(kStartPreviewButton);
    });
    FakeCamera &camera = *host.cameras.cameras[1].Get();
    EXPECT_EQ(host.state.videoDevice, 1);
    EXPECT_EQ(StoredString(SettingNames::kPreviewDeviceName), QStringLiteral("Document Camera"));
    EXPECT_EQ(camera.formatIndex, 0);
    // Format 1 keeps the rateIndex 0 that AddFormat gave it, so the picked 15 was not applied.
    EXPECT_EQ(camera.formats[1]->rateIndex, 0) << "the rate was chosen after a failed format";
    EXPECT_EQ(StoredString(SettingNames::kPreviewResolution), std::nullopt);
    // Tag 0 rather than the fake's starting -1 shows that the flicker call still reached the
    // camera.
    EXPECT_EQ(camera.tag, 0) << "the flicker goes to the camera obtained";
}

TEST_F(SettingsDialogTest, QualityAndFlickerAreSavedWhenChosenEvenWhenClosed)
{
    AddCameras();
    const int result = Run([&] {
        Pick(kQualityList, QStringLiteral("Medium"));
        // The stored values are the list positions: Medium is row 1 and 60Hz, picked next, is row
        // 2, both stored before the dialog closes.
        EXPECT_EQ(StoredDword(SettingNames::kVideoQuality), 1u);
        Pick(kFlickerList, QStringLiteral("60Hz"));
        EXPECT_EQ(StoredDword(SettingNames::kVideoFlicker), 2u);
        Press(kCloseButton);
    });
    EXPECT_EQ(result, kSettingsClose);
    EXPECT_EQ(host.state.videoQuality, 1u);
    EXPECT_EQ(host.state.videoFlicker, 2u);
    EXPECT_EQ(StoredString(SettingNames::kPreviewDeviceName), std::nullopt);
}

TEST_F(SettingsDialogTest, EscapeClosesTheDialog)
{
    AddCameras();
    const int result = Run([&] {
        QWidget *list = Platform::FindDialogItem(host.state.dialog, kQualityList);
        ASSERT_NE(list, nullptr);
        list->setFocus();
        // Escape on a focused list ends the dialog with the same result as the Close button.
        QTest::keyClick(list, Qt::Key_Escape);
    });
    EXPECT_EQ(result, kSettingsClose);
}

// language is the entry's text in the list; stored is the value expected under the language
// setting; result is the dialog's expected return.
struct LanguageCase {
    const char *name;
    const char *language; // the name listed
    std::uint32_t stored;
    bool closeButton; // else the window's close request
    int result;

    friend void PrintTo(const LanguageCase &c, std::ostream *os) { *os << c.name; }
};

class LanguageChoiceTest : public SettingsDialogTest,
                           public ::testing::WithParamInterface<LanguageCase> { };

TEST_P(LanguageChoiceTest, TheLanguageChosenIsStoredHoweverTheDialogCloses)
{
    const LanguageCase &c = GetParam();
    const int result = Run([&] {
        Pick(kLanguageList, QString::fromUtf8(c.language));
        if (c.closeButton)
            Press(kCloseButton);
        else
            Dialog()->close();
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(host.state.dialog, nullptr);
    EXPECT_EQ(StoredDword(SettingNames::kLanguageId), c.stored);
}

// One case per way of closing, plus a third language; the stored values are those the test expects
// for each listed name.
const LanguageCase kLanguageCases[] = {
    { "JapaneseThenClose", "日本語", 1041, true, kSettingsClose },
    { "GermanThenClosingTheWindow", "Deutsch", 7, false, kSettingsClosed },
    { "TraditionalChineseThenClose", "繁體中文", 3076, true, kSettingsClose },
};
INSTANTIATE_TEST_SUITE_P(Languages, LanguageChoiceTest, ::testing::ValuesIn(kLanguageCases),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(SettingsDialogTest, TheSystemDefaultLanguageIsStoredAsTheUsersLanguage)
{
    // Starting from index 3 makes picking index 0 a real change of selection.
    host.state.languageIndex = 3;
    Run([&] {
        List(kLanguageList)->setCurrentIndex(0);
        Press(kCloseButton);
    });
    // The first entry stores the user's language id instead of a fixed value.
    EXPECT_EQ(StoredDword(SettingNames::kLanguageId), std::uint32_t { UserLanguageId() });
}

TEST_F(SettingsDialogTest, AFolderChosenIsSavedAtOnceAndACancelledBrowserChangesNothing)
{
    const QString start = host.state.recordFolder;
    const QString chosen = folders.Root() + QStringLiteral("/Chosen");
    ASSERT_TRUE(QDir().mkpath(start));
    ASSERT_TRUE(QDir().mkpath(chosen));
    QString browsingFrom;
    // The timer step is queued before the press because the browser runs modally: the press
    // returns only after that step accepts or rejects it, and the step records the folder the
    // browser opened on.
    const auto browse = [&](bool accept) {
        QTimer::singleShot(0, [&, accept] {
            auto *browser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(browser, nullptr) << "no folder browser";
            const QStringList selected = browser->selectedFiles();
            browsingFrom = selected.isEmpty() ? QString() : selected.front();
            if (accept) {
                browser->selectFile(chosen);
                static_cast<QDialog *>(browser)->accept(); // the file dialog's own, as OK does
            } else {
                browser->reject();
            }
        });
        Press(kChooseFolderButton);
    };
    const int result = Run([&] {
        browse(false);
        EXPECT_EQ(browsingFrom, start);
        EXPECT_EQ(Platform::GetDialogItemText(Dialog(), kRecordFolderEdit, 300), start);
        // A cancelled browser leaves the edit, the stored setting and the state as they were.
        EXPECT_EQ(StoredString(SettingNames::kRecordPath), std::nullopt);
        EXPECT_EQ(host.state.recordFolder, start);

        browse(true);
        EXPECT_EQ(Platform::GetDialogItemText(Dialog(), kRecordFolderEdit, 300), chosen);
        // An accepted folder is stored at once, while the dialog is still open.
        EXPECT_EQ(StoredString(SettingNames::kRecordPath), chosen);
        EXPECT_EQ(host.state.recordFolder, chosen);

        // The browser starts at the folder in the edit, typed or chosen.
        browse(false);
        EXPECT_EQ(browsingFrom, chosen);
        Press(kCloseButton);
    });
    EXPECT_EQ(result, kSettingsClose);
    EXPECT_EQ(StoredString(SettingNames::kRecordPath), chosen);
}

TEST_F(SettingsDialogTest, DevicesThatComeWhileTheDialogIsOpenAreListed)
{
    Run([&] {
        EXPECT_TRUE(Entries(kVideoDeviceList).isEmpty());
        EXPECT_TRUE(Entries(kAudioDeviceList).isEmpty());
        AddCameras();
        AddMicrophones();
        NotifySettingsDialogOfDevices(&host);
        EXPECT_EQ(Entries(kVideoDeviceList).size(), 2);
        // The newly filled lists select the first camera, so only its single format and single
        // rate are listed.
        EXPECT_EQ(Selected(kVideoDeviceList), 0);
        EXPECT_EQ(Entries(kFormatList), QStringList({ QStringLiteral("MJPG,1920 x 1080") }));
        EXPECT_EQ(Entries(kFrameRateList), QStringList({ QStringLiteral("30") }));
        // The flicker list fills once a camera exists, and empties again below when none is left.
        EXPECT_EQ(Entries(kFlickerList).size(), 3);
        EXPECT_EQ(Entries(kAudioDeviceList).size(), 2);
        EXPECT_EQ(Entries(kAudioFormatList), QStringList({ QStringLiteral("PCM") }));

        // And go: the lists empty again.
        host.cameras.cameras.clear();
        NotifySettingsDialogOfDevices(&host);
        EXPECT_TRUE(Entries(kVideoDeviceList).isEmpty());
        EXPECT_TRUE(Entries(kFormatList).isEmpty());
        EXPECT_TRUE(Entries(kFrameRateList).isEmpty());
        EXPECT_TRUE(Entries(kFlickerList).isEmpty());
        Press(kCloseButton);
    });
}

// widthAtNine is the label text's width at 9 points as a multiple of the label's width; points is
// the size the label is expected to end at.
struct FitCase {
    const char *name;
    double widthAtNine; // the text's width at 9 points, in control widths
    int points;

    friend void PrintTo(const FitCase &c, std::ostream *os) { *os << c.name; }
};

class LabelFitTest : public SettingsDialogTest, public ::testing::WithParamInterface<FitCase> { };

TEST_P(LabelFitTest, ALabelTooWideShrinksByTheRatioOfTheWidths)
{
    Run([&] {
        QWidget *label = Platform::FindDialogItem(Dialog(), kFrameRateLabel);
        ASSERT_NE(label, nullptr);
        const int dpi = label->logicalDpiY();
        auto widthAt = [&](const QString &text, int points) {
            QFont font = label->font();
            font.setPixelSize(Platform::FontPixelHeight(points, dpi));
            return QFontMetrics(font).horizontalAdvance(text);
        };
        // A text of the wanted width at 9 points, grown a letter at a time.
        const int wanted = static_cast<int>(GetParam().widthAtNine * label->width());
        QString text = QStringLiteral("R");
        while (widthAt(text, 9) < wanted)
            text += u'r';
        // Growing a letter at a time overshoots the wanted width by at most one letter's width.
        ASSERT_LE(widthAt(text, 9), wanted + widthAt(QStringLiteral("r"), 9));
        SetText(QStringLiteral("IAb-VO-SKT.title"), text);
        // The notify sets the labels again, so the new text is fitted here without reopening the
        // dialog.
        NotifySettingsDialogOfDevices(&host); // the labels are set again with the rest
        EXPECT_EQ(Platform::GetDialogItemText(Dialog(), kFrameRateLabel, 1000), text);
        // Twice as wide gives 9 × 1/2 = 4.5 points by the ratio and 4 is expected; six times would
        // give 1.5, yet 4 is expected, so 4 is the smallest size used.
        EXPECT_EQ(label->font().pixelSize(), Platform::FontPixelHeight(GetParam().points, dpi));
        Press(kCloseButton);
    });
}

const FitCase kFitCases[] = {
    { "HalfAsWideKeepsNinePoints", 0.5, 9 },
    { "TwiceAsWideIsShownAtFourPoints", 2.0, 4 },
    { "FarTooWideStopsAtTheSmallestSize", 6.0, 4 },
};
INSTANTIATE_TEST_SUITE_P(Labels, LabelFitTest, ::testing::ValuesIn(kFitCases),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
