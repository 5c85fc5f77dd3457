/*
 * Registers dialog template 107 by building its controls in code instead of reading them from a
 * resource. Build makes the four group frames first, then one static label and one drop-down list
 * for each kRows entry, then the folder edit, the three push buttons and the restart note.
 * RegisterSettingsTemplate hands Build to Platform::RegisterDialogTemplate under a once flag, so
 * repeated calls register the template only once.
 */
#include "ui/settings_dialog/settings_dialog_template.h"

#include <mutex>

#include "platform/dialog_controls/combo_box.h"
#include "platform/dialog_controls/dialog_units.h"
#include "platform/dialog_controls/edit_box.h"
#include "platform/dialog_controls/group_box.h"
#include "platform/dialog_controls/push_button.h"
#include "platform/dialog_controls/static_text.h"
#include "platform/window/window_api.h"

namespace Zivi {

namespace {

    // Every position and size in this file goes through Platform::DialogTemplatePixels, so all the
    // layout numbers are in the units it takes.
    RECT Pixels(int x, int y, int width, int height)
    {
        return Platform::DialogTemplatePixels(x, y, width, height);
    }

    // A label and its list on one line of a group.
    struct ListRow {
        // Control id of the row's static text.
        int label;
        // Control id of the row's drop-down list.
        int list;
        // Top of the list; the label sits one unit lower so that its 10-high text lines up with
        // the 13-high list.
        int y;
        int listWidth;
    };
    constexpr int kLabelX = 15;
    constexpr int kLabelWidth = 60;
    constexpr int kListX = 80;
    // Rows are 16 apart and fall inside their groups: the camera rows from 20 to 84+13=97 lie in
    // the video group from 7 to 103, and the microphone rows at 128 and 144 lie in the audio group
    // from 115 to 163.
    constexpr ListRow kRows[] = {
        { kVideoDeviceLabel, kVideoDeviceList, 20, 205 },
        { kFormatLabel, kFormatList, 36, 205 },
        { kFrameRateLabel, kFrameRateList, 52, 80 },
        { kQualityLabel, kQualityList, 68, 80 },
        { kFlickerLabel, kFlickerList, 84, 80 },
        { kAudioDeviceLabel, kAudioDeviceList, 128, 205 },
        { kAudioFormatLabel, kAudioFormatList, 144, 205 },
        { kLanguageLabel, kLanguageList, 222, 120 },
    };

    void Build(HWND dialog)
    {
        // The groups first, so that the controls they frame lie on top of them.
        Platform::CreateGroupBox(dialog, kVideoGroup, Pixels(7, 7, 286, 96));
        Platform::CreateGroupBox(dialog, kAudioGroup, Pixels(7, 115, 286, 48));
        Platform::CreateGroupBox(dialog, kSaveLocationGroup, Pixels(7, 169, 286, 34));
        Platform::CreateGroupBox(dialog, kSystemGroup, Pixels(7, 209, 286, 46));
        for (const ListRow &row : kRows) {
            Platform::CreateStaticText(
                dialog, row.label, Pixels(kLabelX, row.y + 1, kLabelWidth, 10));
            Platform::CreateComboBox(dialog, row.list, Pixels(kListX, row.y, row.listWidth, 13));
        }
        Platform::CreateEditBox(dialog, kRecordFolderEdit, Pixels(15, 183, 210, 13), false);
        Platform::CreatePushButton(dialog, kChooseFolderButton, Pixels(230, 182, 55, 15));
        Platform::CreateStaticText(dialog, kRestartNoteLabel, Pixels(15, 239, 270, 10));
        Platform::CreatePushButton(dialog, kCloseButton, Pixels(168, 262, 60, 15));
        Platform::CreatePushButton(dialog, kStartPreviewButton, Pixels(233, 262, 60, 15));
    }

} // namespace

void RegisterSettingsTemplate()
{
    // call_once also keeps concurrent first calls from registering twice.
    static std::once_flag once;
    std::call_once(once, [] {
        // With the origin at 0,0, the rectangle's right and bottom are used as the template's
        // width and height.
        const RECT size = Pixels(0, 0, 300, 284);
        // No WS_CHILD: the dialog is a window of its own, owned by its parent.
        Platform::RegisterDialogTemplate(kSettingsTemplate, size.right, size.bottom, &Build);
    });
}

} // namespace Zivi
