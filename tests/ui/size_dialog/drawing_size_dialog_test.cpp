// The drawing-size list in a real dialog window: what a choice sends to the parent.
#include <gtest/gtest.h>

#include <QComboBox>
#include <vector>

#include "ui/size_dialog/drawing_size_dialog.h"
#include "platform/dialog_controls/combo_box.h"
#include "platform/window/native_window.h"
#include "shell/framework/window_factory.h"

namespace Zivi::Testing {
namespace {

    using namespace WindowApiHelpers;

    // The two parameters of one WM_COMMAND, stored as they arrived.
    struct Received {
        WPARAM wParam;
        LPARAM lParam;
    };

    // The parent: records every WM_COMMAND.
    class RecordingParent : public WindowMessageHandler {
    public:
        using Interfaces = InterfaceList<IWindowMessageHandler>;
        // Records the command and answers S_OK. Commands that are not WM_COMMAND never reach this
        // list.
        HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            commands.push_back({ wParam, lParam });
            return S_OK;
        }
        std::vector<Received> commands;
    };

    // Creates a top-level window with the recording handler and then the dialog under it, so the
    // dialog's commands arrive at the recorder. The list is found among the dialog's children by
    // its object name.
    class DrawingSizeDialog : public testing::Test {
    protected:
        void SetUp() override
        {
            ComPtr<IWindowFactory> factory;
            ASSERT_EQ(GetSharedWindowFactory(factory.Put()), S_OK);
            ASSERT_EQ(SharedObject<RecordingParent>::CreateObject(&parent), S_OK);
            ASSERT_EQ(factory->CreateWindowWithStyle(0, 0, 300, 100, parent.Get(), nullptr,
                          kTopLevelWindowStyle, parentWindow.Put()),
                S_OK);
            ASSERT_EQ(
                CreateDrawingSizeDialog(parentWindow.Get(), dialog.Put(), handler.Put()), S_OK);
            ASSERT_TRUE(dialog);
            dialog->GetWindowHandle(&dialogHandle);
            list = dialogHandle->findChild<QComboBox *>(QStringLiteral("1003"));
            ASSERT_NE(list, nullptr);
        }
        // Keeps only the commands whose low word is the drawing-size command and drops anything
        // else the parent receives.
        std::vector<Received> Commands107()
        {
            std::vector<Received> found;
            for (const Received &r : parent->commands)
                if (LOWORD(r.wParam) == kDrawingSizeCommand) found.push_back(r);
            return found;
        }

        ComPtr<RecordingParent> parent;
        ComPtr<IWindow> parentWindow;
        ComPtr<IWindow> dialog;
        ComPtr<IWindowLayoutChild> handler;
        HWND dialogHandle = nullptr;
        QComboBox *list = nullptr;
    };

    TEST_F(DrawingSizeDialog, ListStartsAtSixteenByNineAndSendsNothingUntilAChoice)
    {
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), QStringLiteral("16:9"));
        EXPECT_EQ(list->itemText(1), QStringLiteral("4:3"));
        EXPECT_EQ(list->currentIndex(), 0);
        // Opening and closing the list without a new choice.
        list->showPopup();
        list->hidePopup();
        EXPECT_TRUE(Commands107().empty());
    }

    TEST_F(DrawingSizeDialog, EachChoiceSendsItsIndexWithTheDialogWindow)
    {
        // Each change of the current index sends one command. Going 1 then 0 gives two commands,
        // whose high words are 1 and 0.
        list->setCurrentIndex(1); // as the user's pick does
        list->setCurrentIndex(0);
        const auto sent = Commands107();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(HIWORD(sent[0].wParam), 1);
        EXPECT_EQ(HIWORD(sent[1].wParam), 0);
        // The lParam carries the dialog's IWindow pointer, not its window handle. Entry 1 of the
        // size table is 1440 high.
        EXPECT_EQ(sent[0].lParam, reinterpret_cast<LPARAM>(dialog.Get()));
        EXPECT_EQ(kDrawingSizes[HIWORD(sent[0].wParam)].height, 1440u);
    }

    TEST_F(DrawingSizeDialog, OtherControlsAndOtherNotificationsSendNothing)
    {
        ComPtr<IWindowMessageHandler> messages;
        // The dialog's own message handler is fetched so its OnCommand can be called directly with
        // chosen codes.
        ASSERT_EQ(dialog->GetMessageHandler(messages.Put()), S_OK);
        auto *sizes = dynamic_cast<DrawingSizeDialogHandler *>(messages.Get());
        ASSERT_NE(sizes, nullptr);
        // Setting the selection this way sends nothing by itself, as the empty list checked before
        // the CBN_SELCHANGE call shows.
        Platform::ComboBoxSetCurSel(dialogHandle, kDrawingSizeList, 1);
        // Every call answers S_OK, even one that leads to no command. Both a different control id
        // and a different notification code are ignored.
        EXPECT_EQ(sizes->OnCommand(MAKEWPARAM(1004, Platform::CBN_SELCHANGE), 0), S_OK);
        EXPECT_EQ(
            sizes->OnCommand(MAKEWPARAM(kDrawingSizeList, 4), 0), S_OK); // a closed-up list, say
        EXPECT_TRUE(Commands107().empty());
        EXPECT_EQ(sizes->OnCommand(MAKEWPARAM(kDrawingSizeList, Platform::CBN_SELCHANGE), 0), S_OK);
        EXPECT_EQ(Commands107().size(), 1u);
        // No selection: nothing.
        Platform::ComboBoxSetCurSel(dialogHandle, kDrawingSizeList, -1);
        sizes->OnCommand(MAKEWPARAM(kDrawingSizeList, Platform::CBN_SELCHANGE), 0);
        EXPECT_EQ(Commands107().size(), 1u);
    }

    TEST_F(DrawingSizeDialog, LayoutHostIsHeldUntilReleased)
    {
        // The layout interface comes from the same object as the handler, so the cast reaches
        // LayoutHost. ReleaseLayout clears the stored host back to nullptr.
        auto *sizes = static_cast<DrawingSizeDialogHandler *>(handler.Get());
        EXPECT_EQ(handler->SetLayoutHost(parentWindow.Get()), S_OK);
        EXPECT_EQ(sizes->LayoutHost(), parentWindow.Get());
        EXPECT_EQ(handler->ReleaseLayout(), S_OK);
        EXPECT_EQ(sizes->LayoutHost(), nullptr);
    }

} // namespace
} // namespace Zivi::Testing
