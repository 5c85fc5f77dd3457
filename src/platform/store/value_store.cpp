#include "platform/store/value_store.h"

#include "base/log.h"
#include "base/private_folder.h"
#include "platform/store/store_file_format.h"

#include <QByteArray>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {
namespace {

    // A settings file is a few hundred bytes; anything far larger is not ours.
    constexpr off_t kMaxStoreFileBytes = 4 * 1024 * 1024;

    StoreStatus StatusFromErrno(int error)
    {
        switch (error) {
        case ENOENT:
            return StoreStatus::NotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return StoreStatus::AccessDenied;
        default:
            return StoreStatus::IoError;
        }
    }

    // A file descriptor that closes itself.
    class FileHandle {
    public:
        explicit FileHandle(int fd = -1)
            : m_fd(fd)
        {
        }
        ~FileHandle()
        {
            if (m_fd >= 0) ::close(m_fd);
        }
        FileHandle(const FileHandle &) = delete;
        FileHandle &operator=(const FileHandle &) = delete;
        int Get() const { return m_fd; }
        int Release() { return std::exchange(m_fd, -1); }

    private:
        int m_fd;
    };

    struct LoadResult {
        StoreStatus status = StoreStatus::Ok; // NotFound: no file; other failures: unreadable
        StoreContents contents;
    };

    LoadResult LoadFile(const QByteArray &path)
    {
        LoadResult result;
        FileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (file.Get() < 0) {
            result.status = StatusFromErrno(errno);
            return result;
        }
        struct stat info { };
        if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)
            || info.st_size > kMaxStoreFileBytes) {
            result.status = StoreStatus::IoError;
            return result;
        }
        QByteArray text;
        char buffer[8192];
        for (;;) {
            const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
            if (count == 0) break;
            if (count < 0) {
                if (errno == EINTR) continue;
                result.status = StatusFromErrno(errno);
                return result;
            }
            text.append(buffer, count);
            if (text.size() > kMaxStoreFileBytes) {
                result.status = StoreStatus::IoError;
                return result;
            }
        }
        result.contents = ParseStoreText(text);
        return result;
    }

    bool WriteAll(int fd, const QByteArray &data)
    {
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t count = ::write(fd, data.constData() + done, data.size() - done);
            if (count < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += count;
        }
        return true;
    }

    // Exclusive lock on "<file>.lock" for the read-modify-write. flock belongs to the open
    // file description, so two threads of one process exclude each other as two processes do.
    class WriterLock {
    public:
        explicit WriterLock(const QByteArray &lockPath)
            : m_file(::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
        {
            if (m_file.Get() < 0) {
                m_error = errno;
                return;
            }
            while (::flock(m_file.Get(), LOCK_EX) != 0) {
                if (errno != EINTR) {
                    m_error = errno;
                    return;
                }
            }
            m_locked = true;
        }
        ~WriterLock()
        {
            if (m_locked) ::flock(m_file.Get(), LOCK_UN);
        }
        WriterLock(const WriterLock &) = delete;
        WriterLock &operator=(const WriterLock &) = delete;
        bool Locked() const { return m_locked; }
        int Error() const { return m_error; }

    private:
        FileHandle m_file;
        bool m_locked = false;
        int m_error = 0;
    };

    QByteArray FolderOf(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        return slash > 0 ? path.first(slash) : QByteArray("/");
    }

    // As many links as the kernel follows in one path.
    constexpr int kMaxLinks = 40;

    // Follows `path` through a chain of symbolic links to the file a write replaces, so a
    // settings file kept elsewhere through a link is updated there and the link stays. Returns
    // 0 with `path` set to that file (the path itself when it is no link or not there yet),
    // or the error: ENOENT for a dangling link, ELOOP for an endless chain, EISDIR or EINVAL
    // for a link to a folder or to anything else that is not a file.
    int FollowLinks(QByteArray *path)
    {
        for (int hops = 0;; ++hops) {
            struct stat info { };
            if (::lstat(path->constData(), &info) != 0) {
                // Without a link the steps of the write report what is wrong with the path.
                return hops == 0 ? 0 : errno;
            }
            if (!S_ISLNK(info.st_mode)) {
                if (hops == 0 || S_ISREG(info.st_mode)) return 0;
                return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            }
            if (hops == kMaxLinks) return ELOOP;
            char buffer[PATH_MAX];
            const ssize_t length = ::readlink(path->constData(), buffer, sizeof buffer);
            if (length < 0) return errno;
            if (length == sizeof buffer) return ENAMETOOLONG;
            QByteArray target(buffer, length);
            // A relative link counts from the folder that holds it.
            if (!target.startsWith('/')) target.prepend(FolderOf(*path) + '/');
            *path = target;
        }
    }

    // 0 when the existing file at `path` may be written, else why not. The mode bits decide
    // for every user, root included, whom the kernel would let write anything: a file set up
    // without write rights is kept as it is.
    int WriteRefusal(const QByteArray &path)
    {
        struct stat info { };
        if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
        if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0) return errno;
        return 0;
    }

    // Replaces `path` with `data`: a temporary file in `folder` (the one that holds `path`),
    // flushed to the disk, renamed over the old file, then the folder entry flushed as well.
    // Returns 0 or the errno of the failing step.
    int ReplaceFile(const QByteArray &folder, const QByteArray &path, const QByteArray &data)
    {
        QByteArray pattern = folder + "/.settings-XXXXXX";
        FileHandle temp(::mkostemp(pattern.data(), O_CLOEXEC));
        if (temp.Get() < 0) return errno;
        const bool written = WriteAll(temp.Get(), data) && ::fchmod(temp.Get(), 0600) == 0
            && ::fsync(temp.Get()) == 0;
        const int writeError = errno;
        if (!written || ::close(temp.Release()) != 0) {
            const int error = written ? errno : writeError;
            ::unlink(pattern.constData());
            return error != 0 ? error : EIO;
        }
        if (::rename(pattern.constData(), path.constData()) != 0) {
            const int error = errno;
            ::unlink(pattern.constData());
            return error;
        }
        FileHandle directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (directory.Get() >= 0) ::fsync(directory.Get());
        return 0;
    }

    // The steps of a write, each a kind of failure the log reports once.
    enum class WriteStep : unsigned {
        Folder,
        Lock,
        Link,
        ReadOnly,
        Damaged,
        Size,
        Replace,
    };

    const char *StepText(WriteStep step)
    {
        switch (step) {
        case WriteStep::Folder:
            return "its folder cannot be made";
        case WriteStep::Lock:
            return "it cannot be locked";
        case WriteStep::Link:
            return "its link cannot be followed";
        case WriteStep::ReadOnly:
            return "it may not be written";
        case WriteStep::Damaged:
            return "its damaged form cannot be moved aside";
        case WriteStep::Size:
            return "it would be too large";
        case WriteStep::Replace:
            return "it cannot be replaced";
        }
        return "";
    }

    struct WriteResult {
        StoreStatus status = StoreStatus::Ok;
        WriteStep step = WriteStep::Folder; // when the status is not Ok
        int error = 0; // the errno of the failure
    };

    WriteResult Failed(WriteStep step, int error, StoreStatus status)
    {
        return { status, step, error };
    }

    WriteResult Failed(WriteStep step, int error)
    {
        return Failed(step, error, StatusFromErrno(error));
    }

    // The kinds of failure already in the log; a successful write clears them, so a failure
    // that comes back after one is reported again.
    std::atomic<unsigned> g_loggedFailures { 0 };

    // One log line for the first failure of each kind, naming the reason and the file.
    void ReportWrite(const QByteArray &path, const QByteArray &target, const WriteResult &result)
    {
        if (result.status == StoreStatus::Ok) {
            g_loggedFailures.store(0, std::memory_order_relaxed);
            return;
        }
        const unsigned bit = 1u << static_cast<unsigned>(result.step);
        if (g_loggedFailures.fetch_or(bit, std::memory_order_relaxed) & bit) return;
        // The reason first: a long path is what the line's limit cuts.
        if (target == path) {
            Zivi::WriteLog("Settings not written, %s (%s): %s", StepText(result.step),
                std::strerror(result.error), path.constData());
        } else {
            Zivi::WriteLog("Settings not written, %s (%s): %s -> %s", StepText(result.step),
                std::strerror(result.error), path.constData(), target.constData());
        }
    }

    // The locked read-modify-write of one value. `target` receives the file that is
    // replaced: `path` itself, or the end of the chain of links `path` starts.
    WriteResult WriteValue(
        const QByteArray &path, QByteArray *target, QStringView name, const StoreValue &value)
    {
        if (!Zivi::MakeFolders(FolderOf(path).toStdString(), 0700))
            return Failed(WriteStep::Folder, errno);

        const WriterLock lock(path + ".lock");
        if (!lock.Locked()) return Failed(WriteStep::Lock, lock.Error());

        if (const int error = FollowLinks(target)) {
            // A dangling link is no missing value: the write fails.
            return Failed(WriteStep::Link, error,
                error == ENOENT ? StoreStatus::IoError : StatusFromErrno(error));
        }
        if (const int error = WriteRefusal(*target)) return Failed(WriteStep::ReadOnly, error);

        LoadResult loaded = LoadFile(*target);
        const bool damaged
            = (loaded.status != StoreStatus::Ok && loaded.status != StoreStatus::NotFound)
            || loaded.contents.damagedLines > 0;
        if (damaged) {
            // Keep what we could not read for the user; the store itself goes on with the
            // values that were still readable.
            const QByteArray keep = *target + ".damaged";
            ::unlink(keep.constData());
            if (::link(target->constData(), keep.constData()) != 0) {
                struct stat info { };
                if (::lstat(target->constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
                    // Not a file at all (a folder, say): move it aside so the store can exist.
                    if (::rename(target->constData(), keep.constData()) != 0)
                        return Failed(WriteStep::Damaged, errno);
                }
            }
        }
        loaded.contents.damagedLines = 0;
        loaded.contents.Set(name, value);
        const QByteArray text = FormatStoreText(loaded.contents);
        // A file that could not be read back would cost every value at the next write.
        if (text.size() > kMaxStoreFileBytes)
            return Failed(WriteStep::Size, EFBIG, StoreStatus::IoError);
        // The temporary file goes beside the file it replaces, so the rename stays on one
        // file system and a link to the store keeps pointing at the new file.
        if (const int error = ReplaceFile(FolderOf(*target), *target, text))
            return Failed(WriteStep::Replace, error);
        return {};
    }

    QString HomeFolder()
    {
        const QByteArray home = qgetenv("HOME");
        if (!home.isEmpty()) return QString::fromLocal8Bit(home);
        if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            return QString::fromLocal8Bit(entry->pw_dir);
        return QStringLiteral("/");
    }

    QString SafeFolderName(QStringView component)
    {
        QString name = component.toString();
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        name.replace(QChar(0), QLatin1Char('_'));
        if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QLatin1Char('_'));
        return name;
    }

} // namespace

QString UserStoreFile(QStringView keyPath)
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base-directory rules ignore a relative value.
    if (base.isEmpty() || !base.startsWith(QLatin1Char('/')))
        base = HomeFolder() + QStringLiteral("/.config");
    QList<QStringView> components = keyPath.split(QLatin1Char('\\'));
    if (!components.isEmpty()
        && components.front().compare(u"Software", Qt::CaseInsensitive) == 0) {
        components.removeFirst();
    }
    QString path = base;
    for (QStringView component : components)
        path += u'/' + SafeFolderName(component);
    return path + QStringLiteral("/settings.conf");
}

StoreStatus ValueStore::Read(QStringView name, StoreValue *value) const
{
    const LoadResult loaded = LoadFile(QFile::encodeName(m_filePath));
    if (loaded.status != StoreStatus::Ok) return loaded.status;
    const StoreEntry *entry = loaded.contents.Find(name);
    if (!entry) return StoreStatus::NotFound;
    *value = entry->value;
    return StoreStatus::Ok;
}

StoreStatus ValueStore::Write(QStringView name, const StoreValue &value) const
{
    const QByteArray path = QFile::encodeName(m_filePath);
    QByteArray target = path;
    const WriteResult result = WriteValue(path, &target, name, value);
    ReportWrite(path, target, result);
    return result.status;
}

} // namespace Platform
