/*
 * Runs the modal settings dialog over the state an ISettingsDialogHost keeps, reading and changing
 * that state in place. RunSettingsDialog builds the dialog from its template, records its handle
 * in the state and runs it; Fill sets the labels and every list under the state's fillLock, once
 * at start and again whenever NotifySettingsDialogOfDevices sends kMessageDevicesChanged. Picking
 * a quality, flicker rate, language or browsed folder saves it at once. Start Preview saves the
 * folder, the camera with its format and rate and the microphone, then ends with
 * kSettingsStartPreview. End, OnDestroy and EndSettingsDialog clear the recorded handle so later
 * calls find no dialog.
 */
#include "ui/settings_dialog/settings_dialog.h"

#include <QStringList>

#include "base/com_ptr.h"
#include "base/shared_object.h"
#include "media/devices/audio_enumerator.h"
#include "media/devices/device_interfaces.h"
#include "platform/dialog_controls/combo_box.h"
#include "platform/dialog_controls/dialog_item.h"
#include "platform/dialog_controls/fitted_text.h"
#include "platform/dialog_controls/modal_dialog.h"
#include "platform/dialog_controls/push_button.h"
#include "platform/dialogs/folder_dialog.h"
#include "platform/window/window_api.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"
#include "settings/text_table.h"
#include "shell/framework/window_factory.h"
#include "shell/framework/window_message_handler.h"
#include "ui/settings_dialog/language_entries.h"
#include "ui/settings_dialog/settings_dialog_template.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {

    // Labels start at 9 points and shrink to fit their control, but not below this.
    constexpr int kLabelPoints = 9;
    // Passed with kLabelPoints to SetDialogItemTextFitted for every label, so no label text is
    // drawn smaller than 4 points.
    constexpr int kSmallestLabelPoints = 4;
    // The longest folder read from the edit: for the browser, and when saving.
    constexpr int kBrowseFolderCharacters = 259;
    // ChooseFolder reads the edit with the first limit and StartPreview with this one, so the
    // folder saved by Start Preview is read with the shorter limit.
    constexpr int kSavedFolderCharacters = 255;

    struct LabelText {
        int control;
        const char16_t *key;
    };
    // Each control paired with the key of its localised text; Fill sets every one of them on each
    // fill, so a refill also renews the labels.
    constexpr LabelText kLabels[] = {
        { kVideoGroup, u"sgh-ux-r7K.title" },
        { kVideoDeviceLabel, u"7QF-Eh-0OU.title" },
        { kFormatLabel, u"ssg-FQ-RvL.title" },
        { kFrameRateLabel, u"IAb-VO-SKT.title" },
        { kQualityLabel, u"vcV-Ku-baL.title" },
        { kFlickerLabel, u"kVu-yY-Z83.title" },
        { kAudioGroup, u"azu-9g-mAF.title" },
        { kAudioDeviceLabel, u"rCb-sC-LL3.title" },
        { kAudioFormatLabel, u"txs-QC-v8s.title" },
        { kSaveLocationGroup, u"SXd-zj-wCI.title" },
        { kChooseFolderButton, u"sdx-lr-k38.title" },
        { kSystemGroup, u"hkt-E0-x1j.title" },
        { kLanguageLabel, u"jPJ-pY-7W2.title" },
        { kRestartNoteLabel, u"kvB-co-OOI.title" },
        { kCloseButton, u"ukH-2O-3LJ.title" },
        { kStartPreviewButton, u"fcd-X0-Xcd.title" },
    };
    constexpr const char16_t *kCaptionKey = u"F0z-JX-Cv5.title";
    // A quality's position in this list is the value stored as the video quality, and the stored
    // value selects the entry again on the next fill.
    constexpr const char16_t *kQualityKeys[]
        = { u"CUd-dd-bVb.title", u"PCv-Vg-Nw7.title", u"sJO-CK-I5M.title" };
    // Shown as they stand, without lookup; the chosen position (0, 1 or 2) is the flicker value
    // stored and later passed on as the power-line frequency.
    constexpr const char16_t *kFlickerNames[] = { u"Disable", u"50Hz", u"60Hz" };

    // The dialog's message handler; it keeps no settings of its own, and every value it shows or
    // saves goes through the host's state.
    class SettingsDialog : public DialogMessageHandler {
    public:
        using Interfaces = InterfaceList<IWindowMessageHandler>;

        HRESULT OnMessageReceived(
            IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
        HRESULT OnInitDialog(WPARAM wParam) override;
        HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;
        HRESULT OnClose() override;
        HRESULT OnDestroy() override;

    protected:
        explicit SettingsDialog(ISettingsDialogHost *host)
            : host_(host)
        {
        }
        ~SettingsDialog() override = default;

    private:
        HWND Dialog() const { return WindowHandle(); }
        // Fetched from the host on each use, so a change saved here is at once the value the host
        // reads.
        SettingsDialogState &State() const { return host_->SettingsState(); }
        // The camera at the index of the camera list; null when there is none.
        ComPtr<IDeviceInfo> Camera(int index) const;
        AudioEndpoint *Microphone(int index) const;

        // Everything, under the host's lock.
        void Fill();
        void FillVideo();
        void FillFormats(int cameraIndex);
        void FillFrameRates(int cameraIndex, int formatIndex);
        void FillChoice(int list, const QStringList &names, int selected);
        void FillLanguages();
        void FillAudio();
        void FillAudioFormats(int microphoneIndex);

        void OnListChanged(int list);
        void ChooseFolder();
        void StartPreview();
        void End(int result);

        ISettingsDialogHost *host_;
    };

    // The index is checked against the number of video devices first; an out-of-range index or a
    // failed GetDevice gives null, never a partly filled pointer.
    ComPtr<IDeviceInfo> SettingsDialog::Camera(int index) const
    {
        ComPtr<IDeviceInfo> camera;
        IDeviceEnumerator *cameras = host_->CameraList();
        if (!cameras || index < 0 || index >= cameras->GetDeviceCount(kDeviceKindVideo)
            || FAILED(cameras->GetDevice(index, kDeviceKindVideo, camera.Put())))
            return nullptr;
        return camera;
    }

    // No range check here: an index outside the endpoints, such as -1 from an empty selection,
    // relies on GetEndpoint failing, which gives null.
    AudioEndpoint *SettingsDialog::Microphone(int index) const
    {
        AudioEndpoint *endpoint = nullptr;
        AudioEnumerator *microphones = host_->MicrophoneList();
        if (!microphones || FAILED(microphones->GetEndpoint(index, &endpoint))) return nullptr;
        return endpoint;
    }

    // Only the devices-changed message is handled here: the lists are rebuilt from the current
    // camera and microphone lists; every other message goes to the dialog base.
    HRESULT SettingsDialog::OnMessageReceived(
        IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
    {
        if (message != kMessageDevicesChanged)
            return DialogMessageHandler::OnMessageReceived(window, message, wParam, lParam, result);
        Fill();
        *result = 0;
        return S_OK;
    }

    HRESULT SettingsDialog::OnInitDialog(WPARAM)
    {
        Fill();
        return S_OK;
    }

    void SettingsDialog::Fill()
    {
        // The lock covers the whole refill, so a devices-changed refill and a selection's partial
        // refill never interleave.
        std::lock_guard lock(State().fillLock);
        HWND dialog = Dialog();
        Platform::SetWindowText(dialog, LookupText(kCaptionKey));
        for (const LabelText &label : kLabels)
            Platform::SetDialogItemTextFitted(
                dialog, label.control, LookupText(label.key), kLabelPoints, kSmallestLabelPoints);
        FillVideo();
        QStringList qualities;
        for (const char16_t *key : kQualityKeys)
            qualities.append(LookupText(key));
        // The stored quality picks the entry, so the list shows the saved choice.
        FillChoice(kQualityList, qualities, static_cast<int>(State().videoQuality));
        FillLanguages();
        FillAudio();
        // The edit shows the stored record folder, replacing whatever was typed, on every refill.
        Platform::SetDialogItemText(dialog, kRecordFolderEdit, State().recordFolder);
    }

    // Empties the list, adds the names in order and selects the given position, so positions in
    // the list equal positions in names.
    void SettingsDialog::FillChoice(int list, const QStringList &names, int selected)
    {
        HWND dialog = Dialog();
        Platform::ComboBoxResetContent(dialog, list);
        for (const QString &name : names)
            Platform::ComboBoxAddString(dialog, list, name);
        Platform::ComboBoxSetCurSel(dialog, list, selected);
    }

    void SettingsDialog::FillVideo()
    {
        HWND dialog = Dialog();
        IDeviceEnumerator *cameras = host_->CameraList();
        const int count = cameras ? cameras->GetDeviceCount(kDeviceKindVideo) : 0;
        Platform::ComboBoxResetContent(dialog, kVideoDeviceList);
        // With no camera the dependent lists are emptied and the flicker list is left empty too,
        // since it is filled only below.
        if (count <= 0) {
            for (int list : { kFormatList, kFrameRateList, kFlickerList })
                Platform::ComboBoxResetContent(dialog, list);
            return;
        }
        for (int i = 0; i < count; ++i) {
            const ComPtr<IDeviceInfo> camera = Camera(i);
            // A camera that cannot be read still adds an empty entry, so a list position always
            // equals the camera's index in the enumerator.
            Platform::ComboBoxAddString(
                dialog, kVideoDeviceList, camera ? camera->GetFriendlyName() : QString());
        }
        // The stored camera index is selected; the formats shown below are that camera's, not any
        // other selection.
        Platform::ComboBoxSetCurSel(dialog, kVideoDeviceList, State().videoDevice);
        QStringList flickers;
        for (const char16_t *name : kFlickerNames)
            flickers.append(QString::fromUtf16(name));
        FillChoice(kFlickerList, flickers, static_cast<int>(State().videoFlicker));
        FillFormats(State().videoDevice);
    }

    void SettingsDialog::FillFormats(int cameraIndex)
    {
        HWND dialog = Dialog();
        // Both lists are emptied first, so a missing camera leaves formats and rates empty rather
        // than showing another camera's.
        Platform::ComboBoxResetContent(dialog, kFormatList);
        Platform::ComboBoxResetContent(dialog, kFrameRateList);
        const ComPtr<IDeviceInfo> camera = Camera(cameraIndex);
        if (!camera) return;
        for (int i = 0; i < camera->GetFormatCount(); ++i) {
            ComPtr<IFormatInfo> format;
            const bool known = SUCCEEDED(camera->GetFormat(i, format.Put()));
            // A format that cannot be read adds an empty entry so positions keep matching format
            // indices.
            Platform::ComboBoxAddString(
                dialog, kFormatList, known ? format->GetDescription() : QString());
        }
        const int current = camera->GetCurrentFormatIndex();
        Platform::ComboBoxSetCurSel(dialog, kFormatList, current);
        // The rates shown belong to the camera's current format, the one just selected.
        FillFrameRates(cameraIndex, current);
    }

    void SettingsDialog::FillFrameRates(int cameraIndex, int formatIndex)
    {
        HWND dialog = Dialog();
        Platform::ComboBoxResetContent(dialog, kFrameRateList);
        const ComPtr<IDeviceInfo> camera = Camera(cameraIndex);
        ComPtr<IFormatInfo> format;
        if (!camera || FAILED(camera->GetFormat(formatIndex, format.Put())) || !format) return;
        int count = 0;
        // Rates are read until GetFrameRate fails, so count ends as the number of rates; with
        // three rates and a current index of -1, position 2 is selected, and with no rates count -
        // 1 is -1.
        for (int rate = 0; SUCCEEDED(format->GetFrameRate(count, &rate)); ++count)
            Platform::ComboBoxAddString(dialog, kFrameRateList, QString::number(rate));
        // A format with no current rate shows the last one.
        const int current = format->GetFrameRateIndex();
        Platform::ComboBoxSetCurSel(
            dialog, kFrameRateList, current >= 0 && current < count ? current : count - 1);
    }

    void SettingsDialog::FillLanguages()
    {
        QStringList names;
        for (const LanguageEntry &entry : kLanguageEntries)
            if (const QString name = LanguageName(entry); !name.isEmpty()) names.append(name);
        FillChoice(kLanguageList, names, State().languageIndex);
    }

    void SettingsDialog::FillAudio()
    {
        HWND dialog = Dialog();
        AudioEnumerator *microphones = host_->MicrophoneList();
        const int count = microphones ? microphones->GetEndpointCount() : 0;
        Platform::ComboBoxResetContent(dialog, kAudioDeviceList);
        if (count <= 0) {
            Platform::ComboBoxResetContent(dialog, kAudioFormatList);
            return;
        }
        for (int i = 0; i < count; ++i) {
            const AudioEndpoint *endpoint = Microphone(i);
            // An unreadable endpoint adds an empty entry so positions match endpoint indices.
            Platform::ComboBoxAddString(
                dialog, kAudioDeviceList, endpoint ? endpoint->GetEndpointName() : QString());
        }
        // The stored microphone index is selected and its formats are listed.
        Platform::ComboBoxSetCurSel(dialog, kAudioDeviceList, State().audioDevice);
        FillAudioFormats(State().audioDevice);
    }

    void SettingsDialog::FillAudioFormats(int microphoneIndex)
    {
        QStringList names;
        const AudioEndpoint *endpoint = Microphone(microphoneIndex);
        if (endpoint) {
            for (int i = 0; i < endpoint->GetFormatCount(); ++i) {
                const AudioFormatEntry *entry = nullptr;
                names.append(SUCCEEDED(endpoint->GetFormat(i, &entry)) ? entry->name : QString());
            }
        }
        // Without an endpoint the format list is emptied and -1 is passed as the selection.
        FillChoice(kAudioFormatList, names, endpoint ? endpoint->GetFormatIndex() : -1);
    }

    HRESULT SettingsDialog::OnCommand(WPARAM wParam, LPARAM)
    {
        // The low word of wParam is the control and the high word the notification code, as
        // WM_COMMAND packs them.
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        switch (id) {
        case kStartPreviewButton:
            if (code == Platform::BN_CLICKED) StartPreview();
            break;
        case kCloseButton:
            if (code == Platform::BN_CLICKED) End(kSettingsClose);
            break;
        case kChooseFolderButton:
            if (code == Platform::BN_CLICKED) ChooseFolder();
            break;
        default:
            // Any other control counts only on a selection change; OnListChanged ignores lists it
            // does not know.
            if (code == Platform::CBN_SELCHANGE) OnListChanged(id);
            break;
        }
        return S_OK;
    }

    void SettingsDialog::OnListChanged(int list)
    {
        HWND dialog = Dialog();
        SettingsDialogState &state = State();
        const int selected = Platform::ComboBoxGetCurSel(dialog, list);
        switch (list) {
        case kVideoDeviceList: {
            // The pane's camera changes only with "Start Preview".
            std::lock_guard lock(state.fillLock);
            // Only the dialog's format and rate lists follow the new camera; the state keeps its
            // camera until Start Preview.
            FillFormats(selected);
            break;
        }
        case kFormatList: {
            std::lock_guard lock(state.fillLock);
            // The rates are those of the camera now selected in the dialog, which may differ from
            // the stored one.
            FillFrameRates(Platform::ComboBoxGetCurSel(dialog, kVideoDeviceList), selected);
            break;
        }
        case kAudioDeviceList: {
            std::lock_guard lock(state.fillLock);
            // Only the dialog's audio format list changes; the stored microphone stays until Start
            // Preview.
            FillAudioFormats(selected);
            break;
        }
        case kQualityList:
            // A selection of -1, meaning none, is ignored and nothing is saved.
            if (selected < 0) break;
            // Saved at once, so closing without Start Preview keeps the new quality.
            state.videoQuality = static_cast<std::uint32_t>(selected);
            WriteSettingDword(SettingNames::kVideoQuality, state.videoQuality);
            break;
        case kFlickerList:
            if (selected < 0) break;
            state.videoFlicker = static_cast<std::uint32_t>(selected);
            WriteSettingDword(SettingNames::kVideoFlicker, state.videoFlicker);
            break;
        case kLanguageList: {
            if (selected < 0) break;
            // Used at the next start, whichever button closes the dialog.
            const QString name = Platform::ComboBoxGetText(dialog, list, selected);
            for (const LanguageEntry &entry : kLanguageEntries) {
                if (LanguageName(entry) != name) continue;
                WriteSettingDword(SettingNames::kLanguageId, LanguageIdOf(entry));
                state.languageIndex = selected;
                break;
            }
            break;
        }
        default:
            break;
        }
    }

    void SettingsDialog::ChooseFolder()
    {
        HWND dialog = Dialog();
        SettingsDialogState &state = State();
        // The folder in the edit, typed or not, is the browser's starting folder.
        const QString shown
            = Platform::GetDialogItemText(dialog, kRecordFolderEdit, kBrowseFolderCharacters);
        QString chosen;
        // A cancelled browser yields no folder, and nothing changes.
        if (!Platform::RunFolderDialog(dialog, shown, &chosen) || chosen.isEmpty()
            || chosen == state.recordFolder)
            return;
        // A chosen folder is shown, saved and stored at once, without Start Preview.
        Platform::SetDialogItemText(dialog, kRecordFolderEdit, chosen);
        WriteSettingString(SettingNames::kRecordPath, chosen);
        state.recordFolder = chosen;
    }

    void SettingsDialog::StartPreview()
    {
        HWND dialog = Dialog();
        SettingsDialogState &state = State();
        // The edit's text is saved as it stands, even unchanged or empty, before the devices are
        // handled.
        const QString folder
            = Platform::GetDialogItemText(dialog, kRecordFolderEdit, kSavedFolderCharacters);
        WriteSettingString(SettingNames::kRecordPath, folder);
        state.recordFolder = folder;

        // Each step of the camera's choice runs only when the one before succeeded.
        const int cameraIndex = Platform::ComboBoxGetCurSel(dialog, kVideoDeviceList);
        const int formatIndex = Platform::ComboBoxGetCurSel(dialog, kFormatList);
        const int rateIndex = Platform::ComboBoxGetCurSel(dialog, kFrameRateList);
        ComPtr<IDeviceInfo> camera;
        // The camera is taken only when camera, format and rate all have a selection; otherwise no
        // camera setting changes.
        if (cameraIndex >= 0 && formatIndex >= 0 && rateIndex >= 0) camera = Camera(cameraIndex);
        if (camera) {
            // Index and name are saved as soon as the camera is found, even if the format steps
            // below fail.
            state.videoDevice = cameraIndex;
            WriteSettingString(SettingNames::kPreviewDeviceName, camera->GetFriendlyName());
            ComPtr<IFormatInfo> format;
            if (SUCCEEDED(camera->SetCurrentFormatIndex(formatIndex))
                && SUCCEEDED(camera->GetFormat(formatIndex, format.Put())) && format
                && SUCCEEDED(format->SetFrameRateIndex(rateIndex)))
                WriteSettingString(SettingNames::kPreviewResolution, format->GetDescription());
            // The camera is tagged with the flicker position whether or not the format steps
            // succeeded.
            camera->SetTag(static_cast<int>(state.videoFlicker));
        }

        const int microphoneIndex = Platform::ComboBoxGetCurSel(dialog, kAudioDeviceList);
        const int audioFormatIndex = Platform::ComboBoxGetCurSel(dialog, kAudioFormatList);
        // The microphone is stored only when it and one of its formats are selected;
        // SetFormatIndex's result is not checked.
        if (microphoneIndex >= 0 && audioFormatIndex >= 0) {
            state.audioDevice = microphoneIndex;
            if (AudioEndpoint *endpoint = Microphone(microphoneIndex))
                endpoint->SetFormatIndex(audioFormatIndex);
        }
        // The host's OpenSettings sees this result and then opens the camera chosen here.
        End(kSettingsStartPreview);
    }

    void SettingsDialog::End(int result)
    {
        HWND dialog = Dialog();
        // Cleared only while the state still names this dialog, so a handle recorded for another
        // dialog is kept.
        if (State().dialog == dialog) State().dialog = nullptr;
        Platform::EndDialog(dialog, result);
    }

    HRESULT SettingsDialog::OnClose()
    {
        // Closing the window counts as closing the dialog, not as Start Preview.
        End(kSettingsClosed);
        return S_OK;
    }

    HRESULT SettingsDialog::OnDestroy()
    {
        HWND dialog = Dialog();
        // Covers a dialog destroyed without End, so the state never keeps a handle to a destroyed
        // window.
        if (State().dialog == dialog) State().dialog = nullptr;
        return S_OK;
    }

} // namespace

int RunSettingsDialog(IWindow *owner, ISettingsDialogHost *host)
{
    // -1 for a null host and for any failure before the dialog runs; the host's OpenSettings then
    // changes nothing.
    if (!host) return -1;
    RegisterSettingsTemplate();
    ComPtr<SettingsDialog> handler;
    if (FAILED(SharedObject<SettingsDialog>::CreateObject(&handler, host))) return -1;
    ComPtr<IWindowFactory> factory;
    if (FAILED(GetSharedWindowFactory(factory.Put()))) return -1;
    ComPtr<IWindow> window;
    if (FAILED(factory->CreateDialogWindow(kSettingsTemplate, handler.Get(), owner, window.Put())))
        return -1;
    HWND dialog = nullptr;
    window->GetWindowHandle(&dialog);
    // Recorded before the modal loop, so device-change refills and EndSettingsDialog reach the
    // dialog while it runs.
    host->SettingsState().dialog = dialog;
    return Platform::RunModalDialog(dialog);
}

void EndSettingsDialog(ISettingsDialogHost *host)
{
    if (!host) return;
    // The record is cleared before the dialog is ended; with no recorded dialog nothing is ended.
    HWND dialog = host->SettingsState().dialog;
    host->SettingsState().dialog = nullptr;
    if (dialog) Platform::EndDialog(dialog, kSettingsClosed);
}

void NotifySettingsDialogOfDevices(ISettingsDialogHost *host)
{
    if (!host) return;
    HWND dialog = host->SettingsState().dialog;
    // A recorded handle that is no longer a window gets no message.
    if (dialog && Platform::IsWindow(dialog))
        Platform::SendMessage(dialog, kMessageDevicesChanged, 0, 0);
}

} // namespace Zivi
