/*
 * Serves byte ranges from a duplicated file descriptor or from a held byte array, within the size
 * fixed at creation; a null file_ selects the memory path.
 */
#include "text_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace qm::ui {

// Shared by copies of a reader and closed with the last; a copied Descriptor would close the same
// fd twice.
struct TextReader::Descriptor {
    int fd;
    explicit Descriptor(int from) : fd(fcntl(from, F_DUPFD_CLOEXEC, 0)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

TextReader TextReader::ofFile(int descriptor, qint64 size)
{
    TextReader reader;
    reader.file_ = std::make_shared<const Descriptor>(descriptor);
    // If duplication failed, size 0 makes read() clamp lengths to 0.
    reader.size_ = reader.file_->fd >= 0 ? size : 0;
    return reader;
}

TextReader TextReader::ofMemory(QByteArray bytes)
{
    TextReader reader;
    // Taken before the move empties `bytes`.
    reader.size_ = bytes.size();
    reader.memory_ = std::move(bytes);
    return reader;
}

qint64 TextReader::read(qint64 offset, char* into, qint64 length) const
{
    // Size 100, offset 90, length 20 gives 10.
    length = std::clamp<qint64>(length, 0, std::max<qint64>(size_ - offset, 0));
    if (!file_) {
        std::memcpy(into, memory_.constData() + offset, static_cast<std::size_t>(length));
        return length;
    }
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(file_->fd, into + done, static_cast<std::size_t>(length - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file or an error keeps what was already read.
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

} // namespace qm::ui
