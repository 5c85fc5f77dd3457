// The commands the preview pane carries out: editing, tools, pictures in and out, the board
// colours, the drawing size, the view and the bar notifications it passes on.
#include <QDateTime>
#include <QFileInfo>

#include "ui/size_dialog/drawing_size_dialog.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/paths/working_folder.h"
#include "platform/window/window_api.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"
#include "settings/text_table.h"
#include "base/log.h"
#include "ui/interval_timer/interval_timer_dialog.h"
#include "ui/preview/window_preview.h"

namespace Zivi {

namespace {

constexpr const char *kUnit = "WindowPreview";
// Commands in this inclusive range are handed to the device unchanged.
constexpr WORD kFirstEditMenuCommand = 0x8003;
constexpr WORD kLastEditMenuCommand = 0x8005;
constexpr int kOpenFileTipId = 203;

const QString kPngFilter = QStringLiteral("PNG File(*.png)");
// The extensions listed here match the ones IsVideoExtension tests, plus the picture types .png,
// .jpg and .bmp.
const QString kOpenFilter = QStringLiteral("All File(*.png;*.jpg;*.bmp;*.avi;*.wmv;*.mpg;*.mp4)");

// The open-file dialog over the owner, starting in the folder.
bool AskForFile(HWND owner, const QString &filter, const QString &folder, QString *path)
{
    Platform::FileDialogRequest request;
    request.filter = filter;
    request.folder = folder;
    // Returns false when no file was chosen, and the callers then return S_FALSE.
    return Platform::RunOpenFileDialog(owner, request, path);
}

bool IsVideoExtension(const QString &extension)
{
    // The extension is compared with its leading dot and must already be lower case, as OpenFile
    // prepares it.
    return extension == u".avi" || extension == u".wmv" || extension == u".mpg" || extension == u".mp4";
}

// The tool a tool command selects: 64..66 give 1..3, 68..72 give 5..9.
int ToolOfCommand(WORD command)
{
    // Only the case labels in OnCommand limit the range: 67 is left out there, so tool 4 is never
    // chosen this way.
    return command - 63;
}

} // namespace

HRESULT WindowPreview::OnCommand(WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = PaneHandle();
    HWND main = MainHandle();
    // Both windows are needed, because notifications are forwarded to the main window and the
    // dialogs are owned by it.
    if (!hwnd || !main) return E_FAIL;
    const WORD command = LOWORD(wParam);
    const WORD value = HIWORD(wParam);

    // The four commands before the current_ check work without a page. Every later command needs
    // current_ and its device.
    if (command == PreviewCommand::kBarNotify) {
        // The notification is forwarded first, so the main window sees it even when the recording
        // is then stopped here.
        Platform::SendMessage(main, WM_COMMAND, wParam, lParam);
        // A recording that ended by itself (a failed write) is stopped here, which
        // finishes its file and says why.
        if (value == kNotifyRecordingStopped && recording_) StopRecording();
        return S_OK;
    }
    if (command == PreviewCommand::kIntervalTimer) {
        OpenIntervalTimer(lParam);
        return S_OK;
    }
    if (command == PreviewCommand::kTextFont) {
        ChooseTextFont();
        return S_OK;
    }
    if (command == PreviewCommand::kOpenFile) {
        OpenFile();
        return S_OK;
    }
    if (!current_) return S_OK;
    DrawDevice &device = current_->Device();

    if (command >= kFirstEditMenuCommand && command <= kLastEditMenuCommand) {
        device.OnEditCommand(command);
        return S_OK;
    }
    switch (command) {
    case PreviewCommand::kUndo:
        device.Undo();
        break;
    case PreviewCommand::kRedo:
        device.Redo();
        break;
    case PreviewCommand::kSnapshot:
        Snapshot();
        break;
    case PreviewCommand::kImportImage:
        ImportImage();
        break;
    case PreviewCommand::kExportImage:
        ExportImage();
        break;
    case PreviewCommand::kFlipHorizontal:
        device.SetFlipHorizontal(value != 0);
        break;
    case PreviewCommand::kFlipVertical:
        device.SetFlipVertical(value != 0);
        break;
    // 64–66 and 68–72 choose tools 1–3 and 5–9. The choice is kept in tool_ so that SetMode can
    // give it back to the next page.
    case 64: case 65: case 66: case 68: case 69: case 70: case 71: case 72:
        tool_ = ToolOfCommand(command);
        device.SetTool(tool_);
        break;
    case PreviewCommand::kEraseAll:
        device.EraseAll();
        break;
    case PreviewCommand::kCutOut:
        // The tool is set before the operation is run; the same order is used with tool 11 for
        // Duplicate and tool 13 for InsertImage.
        device.SetTool(10);
        // A selection picture that cannot be written leaves the page as it was; the device
        // logged why, the tip tells where.
        if (FAILED(device.CutOut())) ReportNotSaved(WorkingFolderPath());
        break;
    case PreviewCommand::kDuplicate:
        device.SetTool(11);
        if (FAILED(device.Duplicate())) ReportNotSaved(WorkingFolderPath());
        break;
    case PreviewCommand::kEndOperation:
        device.EndOperation();
        break;
    case PreviewCommand::kNoTool:
        tool_ = 0;
        device.SetTool(0);
        break;
    case PreviewCommand::kWhiteBoard:
        device.SetBorderColor(1, 1, 1, 1);
        break;
    case PreviewCommand::kBlackBoard:
        device.SetBorderColor(0, 0, 0, 1);
        break;
    case PreviewCommand::kDrawingSize:
        // The index comes from the command's high word and is checked against the table, so an
        // unknown size is ignored.
        if (value < std::size(kDrawingSizes))
            device.SetFrameSize(kDrawingSizes[value].width, kDrawingSizes[value].height);
        break;
    case PreviewCommand::kPlay:
        if (playback_) playback_->Play();
        break;
    case PreviewCommand::kPause:
        if (playback_) playback_->Pause();
        break;
    case PreviewCommand::kSeek:
        // value: the slider's phase; the position in thousandths comes in the second parameter.
        if (playback_) playback_->Seek(value, static_cast<int>(lParam));
        break;
    case PreviewCommand::kVolume:
        if (playback_) playback_->SetVolume(static_cast<int>(lParam));
        break;
    case PreviewCommand::kAutoFocus:
        current_->SetAutoFocus(1);
        break;
    case PreviewCommand::kBrightness:
        current_->SetBrightness(value);
        break;
    case PreviewCommand::kZoomOut:
    case PreviewCommand::kZoomIn: {
        // Only values 2 and 3 act on zoom, with 3 meaning pressed; any other value leaves the zoom
        // as it is.
        if (value != 2 && value != 3) break;
        const bool pressed = value == 3;
        if (command == PreviewCommand::kZoomIn)
            current_->ZoomIn(pressed);
        else
            current_->ZoomOut(pressed);
        break;
    }
    default:
        break;
    }
    return S_OK;
}

HRESULT WindowPreview::Snapshot()
{
    if (!current_) return S_OK;
    // The record folder is made first, so a folder that cannot be made is reported without asking
    // the device for a picture.
    if (!EnsureFolder(settings_.recordFolder)) {
        WriteLog("%s:%d:snapshot folder cannot be made: %s", kUnit, __LINE__, qUtf8Printable(settings_.recordFolder));
        ReportNotSaved(settings_.recordFolder);
        return E_ACCESSDENIED;
    }
    const HRESULT hr = current_->Device().TakeSnapshot(settings_.recordFolder, mode_);
    if (FAILED(hr)) {
        WriteLog("%s:%d:snapshot into %s failed hr = %x", kUnit, __LINE__, qUtf8Printable(settings_.recordFolder),
                 static_cast<unsigned>(hr));
        ReportNotSaved(settings_.recordFolder);
    }
    return hr;
}

void WindowPreview::ReportNotSaved(const QString &where)
{
    if (current_)
        current_->ShowTip(QStringLiteral("Picture not saved"), where, QStringLiteral("button_snapshoot.png"), 217);
}

HRESULT WindowPreview::TakeIntervalSnapshot()
{
    // The interval timer's shots go through the same path as the snapshot command, with the same
    // folder, logging and tip.
    return Snapshot();
}

void WindowPreview::StoreImportExportFolder(const QString &path)
{
    // The folder of the chosen file is kept, not the file itself, both in memory and in the
    // setting. Import and export both update it, so the next dialog of either kind opens there.
    importExportFolder_ = QFileInfo(path).absolutePath();
    WriteSettingString(SettingNames::kImportAndExportPath, importExportFolder_);
}

HRESULT WindowPreview::ImportImage()
{
    QString path;
    if (!AskForFile(MainHandle(), kPngFilter, importExportFolder_, &path)) return S_FALSE;
    StoreImportExportFolder(path);
    if (!current_) return S_OK;
    current_->Device().SetTool(13);
    return current_->Device().InsertImage(path);
}

HRESULT WindowPreview::ExportImage()
{
    const QDateTime now = QDateTime::currentDateTime();
    Platform::FileDialogRequest request;
    request.filter = kPngFilter;
    request.folder = importExportFolder_;
    request.defaultSuffix = QStringLiteral("png");
    // The proposed name is the date and time, with month, day, hour, minute and second each
    // zero-padded to two digits.
    request.fileName = importExportFolder_
                       + QString::asprintf("/%d-%02d-%02d-%02d%02d%02d.png", now.date().year(), now.date().month(),
                                           now.date().day(), now.time().hour(), now.time().minute(),
                                           now.time().second());
    QString path;
    if (!Platform::RunSaveFileDialog(MainHandle(), request, &path)) return S_FALSE;
    StoreImportExportFolder(path);
    if (!current_) return S_OK;
    const HRESULT hr = current_->Device().ExportDrawing(path);
    if (FAILED(hr)) {
        WriteLog("%s:%d:export to %s failed hr = %x", kUnit, __LINE__, qUtf8Printable(path), static_cast<unsigned>(hr));
        ReportNotSaved(path);
    }
    return hr;
}

HRESULT WindowPreview::OpenFile()
{
    QString path;
    if (!AskForFile(MainHandle(), kOpenFilter, settings_.recordFolder, &path)) return S_FALSE;

    const qsizetype dot = path.lastIndexOf(u'.');
    // The extension is taken from the last dot and lower-cased, so "clip.MP4" gives ".mp4". A path
    // without a dot gives an empty extension and is opened as a picture.
    const QString extension = dot < 0 ? QString() : path.mid(dot).toLower();
    HRESULT hr = S_OK;
    QString title = QStringLiteral("Open file");
    if (!IsVideoExtension(extension)) {
        // A picture replaces any video: playback is stopped and the page is told that it shows a
        // still image before the picture becomes its background.
        if (playback_) playback_->StopPlayback();
        if (current_) {
            current_->PostNotify(kNotifyStillImage, 0);
            current_->CloseDevice();
            hr = current_->Device().SetBackgroundImage(path);
            current_->Device().SetFormatReady(0);
            if (FAILED(hr)) {
                // The tip title separates a picture refused for its size from any other failure.
                title = hr == kPictureTooLarge ? QStringLiteral("Picture too large")
                                               : QStringLiteral("Picture not opened");
                WriteLog("%s:%d:picture %s not opened hr = %x", kUnit, __LINE__, qUtf8Printable(path),
                         static_cast<unsigned>(hr));
            }
        }
    } else if (playback_) {
        // A video goes to the playback page only. When there is no playback page, hr stays S_OK
        // and the tip keeps the title "Open file".
        hr = playback_->OpenFile(path);
        playback_->Device().SetFormatReady(1);
        if (FAILED(hr)) {
            title = QStringLiteral("Video not opened");
            WriteLog("%s:%d:video %s not opened", kUnit, __LINE__, qUtf8Printable(path));
        }
    }
    if (current_) {
        // A picture that could not be read, or has no canvas, is told instead of reported as
        // opened.
        current_->ShowTip(title, QFileInfo(path).fileName(), QStringLiteral("button_openfile.png"), kOpenFileTipId);
    }
    return hr;
}

HRESULT WindowPreview::OpenIntervalTimer(LPARAM point)
{
    // Only one dialog is open at a time, so a second request returns S_FALSE and changes nothing.
    if (timer_.dialog) return S_FALSE;
    // A non-null parameter points at two 32-bit values, x and then y. A null one keeps the last
    // position.
    if (const auto *values = reinterpret_cast<const std::int32_t *>(point)) {
        timer_.position.x = values[0];
        timer_.position.y = values[1];
    }
    return OpenIntervalTimerDialog(MainHandle(), this);
}

} // namespace Zivi
