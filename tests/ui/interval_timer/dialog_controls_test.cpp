// The dialog controls the interval timer is built from, in a real (offscreen) dialog: what
// reaches the dialog's procedure when the user types, clicks and spins, and what the
// program's own changes leave silent.
#include <gtest/gtest.h>

#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "platform/dialog_controls/dialog_item.h"
#include "platform/dialog_controls/edit_box.h"
#include "platform/dialog_controls/progress_bar.h"
#include "platform/dialog_controls/push_button.h"
#include "platform/dialog_controls/spin_control.h"
#include "platform/dialog_controls/static_text.h"
#include "platform/window/window_api.h"
#include "base/shared_object.h"
#include "shell/framework/window_factory.h"
#include "shell/framework/window_message_handler.h"

namespace {

using namespace Zivi;
using namespace Zivi::WindowApiHelpers;

// The template number is passed to both RegisterDialogTemplate and CreateDialogWindow. kEdit to
// kBar are the item numbers the controls are created under and looked up by.
constexpr WORD kTemplate = 60179;
constexpr int kEdit = 11, kSpin = 12, kButton = 13, kText = 14, kBar = 15;

// One message as the dialog's handler received it, kept for the checks below.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingDialog : public DialogMessageHandler {
public:
    using Interfaces = InterfaceList<IWindowMessageHandler>;
    // Entries are added in arrival order. Tests clear the vector to count afresh from a point.
    std::vector<Received> received;

    HRESULT OnMessageReceived(
        IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        // Only command and vertical-scroll messages are recorded. Every message still goes on to
        // the base handler, so the dialog behaves as it would without recording.
        if (message == WM_COMMAND || message == Platform::WM_VSCROLL)
            received.push_back({ message, wParam, lParam });
        return DialogMessageHandler::OnMessageReceived(window, message, wParam, lParam, result);
    }
};

class DialogControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda receives the window built from the template and creates the controls on it.
        // The tests reach those controls through the dialog handle once SetUp has run.
        Platform::RegisterDialogTemplate(kTemplate, 300, 200, [](HWND made) {
            EXPECT_TRUE(Platform::CreateEditBox(made, kEdit, { 10, 10, 80, 30 }, true));
            // A second control under a number already in use is refused, so each item number names
            // at most one control.
            EXPECT_FALSE(Platform::CreateEditBox(made, kEdit, { 10, 40, 80, 60 }, true))
                << "a number is taken once";
            EXPECT_TRUE(Platform::CreateSpinControl(made, kSpin, { 80, 10, 95, 30 }));
            EXPECT_TRUE(Platform::CreatePushButton(made, kButton, { 10, 70, 90, 95 }, u"Go"_qs));
            EXPECT_TRUE(
                Platform::CreateStaticText(made, kText, { 10, 100, 200, 115 }, u"<b>x</b>"_qs));
            EXPECT_TRUE(Platform::CreateProgressBar(made, kBar, { 10, 120, 200, 130 }));
        });
        ASSERT_TRUE(SUCCEEDED(SharedObject<RecordingDialog>::CreateObject(&recorder)));
        ComPtr<IWindowFactory> factory;
        ASSERT_TRUE(SUCCEEDED(GetSharedWindowFactory(factory.Put())));
        ASSERT_TRUE(SUCCEEDED(
            factory->CreateDialogWindow(kTemplate, recorder.Get(), nullptr, window.Put())));
        // The handle is used by every Platform item call in the tests. TearDown destroys that
        // window.
        window->GetWindowHandle(&dialog);
        window->Show(true);
    }
    void TearDown() override { Platform::DestroyWindow(dialog); }

    ComPtr<RecordingDialog> recorder;
    ComPtr<IWindow> window;
    HWND dialog = nullptr;
};

TEST_F(DialogControlsTest, TypingNotifiesAndTheProgramsWritesDoNot)
{
    auto *edit = qobject_cast<QLineEdit *>(Platform::FindDialogItem(dialog, kEdit));
    ASSERT_NE(edit, nullptr);
    // In "4a2" the letter is refused, so two keys are accepted. Each accepted key sends one
    // EN_CHANGE command with the edit's number in wParam and the edit's handle in lParam.
    QTest::keyClicks(edit, u"4a2"_qs);
    EXPECT_EQ(Platform::GetDialogItemText(dialog, kEdit, 16), u"42"_qs) << "digits only";
    ASSERT_EQ(recorder->received.size(), 2u) << "one notice per accepted key";
    for (const Received &r : recorder->received) {
        EXPECT_EQ(r.message, WM_COMMAND);
        EXPECT_EQ(r.wParam, MAKEWPARAM(kEdit, Platform::EN_CHANGE));
        EXPECT_EQ(Platform::DialogItemId(dialog, r.lParam), kEdit);
    }
    recorder->received.clear();
    // Text written by the program raises no EN_CHANGE, unlike typing.
    EXPECT_TRUE(Platform::SetDialogItemText(dialog, kEdit, u"123456"_qs));
    EXPECT_TRUE(recorder->received.empty());
    // The last argument caps the characters read back, so with 4 the text "123456" reads as
    // "1234".
    EXPECT_EQ(Platform::GetDialogItemText(dialog, kEdit, 4), u"1234"_qs);
}

TEST_F(DialogControlsTest, ButtonAndSpinReportThemselves)
{
    // Messages arrive in this order. The click comes first as BN_CLICKED. The two spin steps
    // follow as WM_VSCROLL, with SB_LINEUP and then SB_LINEDOWN in the low word and the spin's
    // handle in lParam.
    qobject_cast<QPushButton *>(Platform::FindDialogItem(dialog, kButton))->click();
    ASSERT_TRUE(Platform::ClickSpinArrow(dialog, kSpin, true));
    ASSERT_TRUE(Platform::ClickSpinArrow(dialog, kSpin, false));
    ASSERT_EQ(recorder->received.size(), 3u);
    EXPECT_EQ(recorder->received[0].message, WM_COMMAND);
    EXPECT_EQ(recorder->received[0].wParam, MAKEWPARAM(kButton, Platform::BN_CLICKED));
    EXPECT_EQ(Platform::DialogItemId(dialog, recorder->received[0].lParam), kButton);
    EXPECT_EQ(recorder->received[1].message, Platform::WM_VSCROLL);
    EXPECT_EQ(LOWORD(recorder->received[1].wParam), Platform::SB_LINEUP);
    EXPECT_EQ(LOWORD(recorder->received[2].wParam), Platform::SB_LINEDOWN);
    EXPECT_EQ(Platform::DialogItemId(dialog, recorder->received[2].lParam), kSpin);

    // Once disabled, the spin makes ClickSpinArrow return false and posts no message.
    Platform::EnableDialogItem(dialog, kSpin, false);
    EXPECT_FALSE(Platform::ClickSpinArrow(dialog, kSpin, true));
    EXPECT_EQ(recorder->received.size(), 3u) << "a disabled spin sends nothing";
}

TEST_F(DialogControlsTest, HandlesAndNumbersOfOtherThingsAreRefused)
{
    int local = 0;
    // An lParam that is not the handle of one of this dialog's items yields item number 0. That
    // covers both a pointer to a local int and zero. An unknown item number yields handle 0.
    EXPECT_EQ(Platform::DialogItemId(dialog, reinterpret_cast<LPARAM>(&local)), 0);
    EXPECT_EQ(Platform::DialogItemId(dialog, 0), 0);
    EXPECT_EQ(Platform::DialogItemHandle(dialog, 999), 0);
    EXPECT_FALSE(Platform::SetDialogItemText(dialog, 999, u"x"_qs));
    // Setting text fails for an unknown number and for the progress bar. The static text reads
    // back with its markup exactly as it was given.
    EXPECT_FALSE(Platform::SetDialogItemText(dialog, kBar, u"x"_qs)) << "a bar holds no text";
    EXPECT_EQ(Platform::GetDialogItemText(dialog, kText, 100), u"<b>x</b>"_qs);
}

TEST_F(DialogControlsTest, ProgressHoldsItsPositionWithinTheRange)
{
    // A new bar starts at 0. Positions outside its range are clamped to the ends: 140 becomes 100
    // and -3 becomes 0.
    EXPECT_EQ(Platform::ProgressBarPosition(dialog, kBar), 0);
    Platform::SetProgressBarPosition(dialog, kBar, 40);
    EXPECT_EQ(Platform::ProgressBarPosition(dialog, kBar), 40);
    Platform::SetProgressBarPosition(dialog, kBar, 140);
    EXPECT_EQ(Platform::ProgressBarPosition(dialog, kBar), 100);
    Platform::SetProgressBarPosition(dialog, kBar, -3);
    EXPECT_EQ(Platform::ProgressBarPosition(dialog, kBar), 0);
    // A range whose low end is above its high end is refused.
    EXPECT_FALSE(Platform::SetProgressBarRange(dialog, kBar, 10, 5));
}

} // namespace
