#include "media/playback/playback_source.h"

#include <QFileInfo>

#include "base/log.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"

namespace Zivi {

namespace {

    constexpr std::int64_t kUnitsPerSecond = 10'000'000; // 100-ns units
    constexpr int kOpenFileTipId = 203;

    // Whether playback was running when the position slider was pressed, for its release; one
    // for the process.
    std::atomic<bool> interruptedBySeek { false };

    QString ClockText(std::int64_t seconds)
    {
        return QString::asprintf("%02d:%02d:%02d", static_cast<int>(seconds / 3600),
            static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    }

} // namespace

DShowPlay::DShowPlay(HWND drawWindow, HWND notifyWindow)
    : CPreview(drawWindow, notifyWindow)
    , engine_(Platform::PlaybackEngine::Instance())
{
    std::uint32_t stored = 0;
    if (ReadSettingDword(SettingNames::kVolumeValue, &stored) == kSettingsOk)
        volume_ = static_cast<int>(stored);
}

DShowPlay::~DShowPlay()
{
    if (engine_.Disconnect(this)) engine_.StopGraph();
    decoder_.Quit();
}

void DShowPlay::PostText(WORD code, Text &buffer, const QString &text)
{
    const auto length
        = std::min<std::size_t>(static_cast<std::size_t>(text.size()), buffer.size() - 1);
    std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), length, buffer.begin());
    buffer[length] = u'\0';
    PostNotify(code, reinterpret_cast<LPARAM>(buffer.data()));
}

void DShowPlay::PostPosition(std::int64_t seconds)
{
    PostText(kNotifyPosition, positionTexts_[nextPositionText_++ % positionTexts_.size()],
        ClockText(seconds));
}

HRESULT DShowPlay::OpenFile(const QString &path)
{
    path_ = path;
    const qsizetype dot = path.lastIndexOf(u'.');
    avi_ = dot >= 0 && path.mid(dot).toLower() == QStringLiteral(".avi");
    resetTime_ = true;
    // A decode thread of the previous file ends.
    decoder_.Quit();
    engine_.PausePlayback();
    resync_ = false;
    OnPlayEnd();
    lastSecond_ = -1;

    {
        std::lock_guard guard(lock_);
        engine_.Connect(this);
        delivering_ = false;
        if (!engine_.Open(path.toStdString())) {
            WriteLog("DShowPlay: %s not opened", qUtf8Printable(path));
            // A codec or container that is not installed is named, so the user knows what
            // to install rather than seeing only that the file did not open.
            const QString missing = QString::fromStdString(engine_.MissingPlugins());
            if (missing.isEmpty())
                ShowTip(QStringLiteral("Video not opened"), QFileInfo(path).fileName(),
                    QStringLiteral("button_openfile.png"), kOpenFileTipId);
            else
                ShowTip(QStringLiteral("Missing GStreamer plug-in"),
                    missing + QStringLiteral(" (") + QFileInfo(path).fileName() + u')',
                    QStringLiteral("button_openfile.png"), kOpenFileTipId);
            return E_FAIL;
        }
    }
    delivering_ = true;
    decoder_.Resume();
    engine_.SetVolumeIndex(volume_);
    resync_ = true;
    duration_ = engine_.GetDuration();
    const std::int64_t seconds = duration_ / kUnitsPerSecond;
    PostText(kNotifyDuration, durationText_, ClockText(seconds));
    PostText(kNotifyResolution, resolutionText_, QStringLiteral("%1p").arg(height_.load()));
    PostNotify(kNotifyFileOpened, 0);
    // The engine plays from the open and the bar shows it playing, so the file counts as
    // playing: its end is told (and the bar goes back to Play) without a Play first.
    playing_ = true;
    return S_OK;
}

void DShowPlay::OnVideoFormat(Platform::PlaybackVideoKind kind, int width, int height)
{
    // Decoded frames come top row first, so the picture is never flipped here; the decode
    // thread hands over 32-bit pictures as well.
    const GUID subtype
        = kind == Platform::PlaybackVideoKind::Jpeg ? kVideoSubtypeMjpg : kVideoSubtypeRgb32;
    formatWidth_ = 0;
    formatHeight_ = 0;
    if (kind != Platform::PlaybackVideoKind::None && SUCCEEDED(Device().SetVideoSubtype(subtype))) {
        Device().SetFrameSize(
            static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        Device().SetFormatReady(1);
        formatWidth_ = width;
        formatHeight_ = height;
    }
    width_ = width;
    height_ = height;
    decoder_.Allocate(avi_ ? width : 0, avi_ ? height : 0);
}

void DShowPlay::OnFrame(const Platform::PlaybackFrame &frame)
{
    if (!delivering_) return;
    const auto now = std::chrono::steady_clock::now();
    double time = frame.time;
    if (resync_.exchange(false)) {
        originClock_ = now;
        originTime_ = time;
    }
    if (resetTime_.exchange(false)) time = 0;
    width_ = frame.width;
    height_ = frame.height;

    const auto second = static_cast<std::int64_t>(time);
    if (second != lastSecond_ && !seeking_) {
        lastSecond_ = second;
        // A file shorter than a second is all in its last second.
        const std::int64_t whole = duration_ / kUnitsPerSecond;
        progress_ = whole > 0 ? static_cast<int>(second * 1000 / whole) : 1000;
        PostNotify(kNotifyProgress, progress_);
        PostPosition(second);
        ended_ = false;
    }

    if (!avi_) {
        const auto elapsed
            = std::chrono::duration_cast<std::chrono::seconds>(now - originClock_).count();
        if (static_cast<double>(elapsed) - (time - originTime_) > 0) {
            resync_ = true; // late: skipped, and the clock starts again from the next
            return;
        }
        // The device reads a whole picture of the size it was told: a frame of another size
        // (a stream whose size changes) is not drawn.
        if (frame.kind == Platform::PlaybackVideoKind::Bgrx && frame.width == formatWidth_
            && frame.height == formatHeight_
            && frame.length >= static_cast<std::size_t>(frame.width) * frame.height * 4)
            Device().DrawFrameData(frame.data, frame.width * 4);
        return;
    }
    decoder_.Queue(frame.data, frame.length);
    decoder_.Wake();
}

void DShowPlay::Play()
{
    if (ended_) {
        engine_.SetPosition(resumePosition_);
        ended_ = false;
        delivering_ = true;
    }
    engine_.Run();
    playing_ = true;
}

void DShowPlay::Pause()
{
    engine_.PausePlayback();
    resync_ = false;
}

void DShowPlay::StopPlayback()
{
    engine_.StopGraph();
}

void DShowPlay::Seek(int phase, int position)
{
    const std::int64_t target = static_cast<std::int64_t>(position) * duration_ / 1000;
    resumePosition_ = target;
    engine_.SetPosition(target);
    PostPosition(target / kUnitsPerSecond);
    if (phase == kSeekPressed) seeking_ = true;
    if (phase == kSeekReleased) seeking_ = false;
    resync_ = true;
    if (ended_) {
        engine_.PausePlayback();
        ended_ = false;
    }
    // Playback paused by the user stays paused when the slider is let go.
    if (phase == kSeekPressed && playing_ && engine_.Playing()) {
        engine_.PausePlayback();
        interruptedBySeek = true;
    } else if (phase == kSeekReleased && interruptedBySeek) {
        engine_.Run();
        interruptedBySeek = false;
    } else {
        engine_.PausePlayback();
    }
}

void DShowPlay::SetVolume(int index)
{
    volume_ = index;
    WriteSettingDword(SettingNames::kVolumeValue, static_cast<std::uint32_t>(index));
    engine_.SetVolumeIndex(index);
}

void DShowPlay::OnPlayEnd()
{
    if (playing_) PostNotify(kNotifyPlaybackEnded, 0);
    ended_ = true;
    playing_ = false;
    resumePosition_ = 0;
}

} // namespace Zivi
