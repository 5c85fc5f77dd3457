#include "platform/store/value_store.h"

#include "base/private_folder.h"
#include "platform/store/store_file_format.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdlib>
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

    // Replaces `path` with `data`: a temporary file in the same folder, flushed to the disk,
    // renamed over the old file, then the folder entry flushed as well.
    StoreStatus ReplaceFile(
        const QByteArray &folder, const QByteArray &path, const QByteArray &data)
    {
        QByteArray pattern = folder + "/.settings-XXXXXX";
        FileHandle temp(::mkostemp(pattern.data(), O_CLOEXEC));
        if (temp.Get() < 0) return StatusFromErrno(errno);
        const bool written = WriteAll(temp.Get(), data) && ::fchmod(temp.Get(), 0600) == 0
            && ::fsync(temp.Get()) == 0;
        const int writeError = errno;
        if (!written || ::close(temp.Release()) != 0) {
            const int error = written ? errno : writeError;
            ::unlink(pattern.constData());
            return StatusFromErrno(error);
        }
        if (::rename(pattern.constData(), path.constData()) != 0) {
            const int error = errno;
            ::unlink(pattern.constData());
            return StatusFromErrno(error);
        }
        FileHandle directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (directory.Get() >= 0) ::fsync(directory.Get());
        return StoreStatus::Ok;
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
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.first(slash) : QByteArray("/");
    if (!Zivi::MakeFolders(folder.toStdString(), 0700)) return StatusFromErrno(errno);

    const WriterLock lock(path + ".lock");
    if (!lock.Locked()) return StatusFromErrno(lock.Error());

    LoadResult loaded = LoadFile(path);
    const bool damaged
        = (loaded.status != StoreStatus::Ok && loaded.status != StoreStatus::NotFound)
        || loaded.contents.damagedLines > 0;
    if (damaged) {
        // Keep what we could not read for the user; the store itself goes on with the
        // values that were still readable.
        const QByteArray keep = path + ".damaged";
        ::unlink(keep.constData());
        if (::link(path.constData(), keep.constData()) != 0) {
            struct stat info { };
            if (::lstat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
                // Not a file at all (a folder, say): move it aside so the store can exist.
                if (::rename(path.constData(), keep.constData()) != 0)
                    return StatusFromErrno(errno);
            }
        }
    }
    loaded.contents.damagedLines = 0;
    loaded.contents.Set(name, value);
    const QByteArray text = FormatStoreText(loaded.contents);
    // A file that could not be read back would cost every value at the next write.
    if (text.size() > kMaxStoreFileBytes) return StoreStatus::IoError;
    return ReplaceFile(folder, path, text);
}

} // namespace Platform
