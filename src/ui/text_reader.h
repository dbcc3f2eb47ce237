#pragma once
#include <QByteArray>

#include <memory>

namespace qm::ui {

// Reads the bytes of a shown text from any thread: a file through a handle
// of its own (positioned reads, so nobody else's reading is disturbed), or a
// text held in memory. Copies share nothing that changes.
class TextReader {
public:
    TextReader() = default;
    // The first `size` bytes of the open file `descriptor` (which is
    // duplicated; the caller keeps its own).
    static TextReader ofFile(int descriptor, qint64 size);
    static TextReader ofMemory(QByteArray bytes);

    qint64 size() const { return size_; }
    // Up to `length` bytes from `offset` into `into`; how many were read
    // (fewer at the end, or where the file has shrunk).
    qint64 read(qint64 offset, char* into, qint64 length) const;

private:
    struct Descriptor;
    std::shared_ptr<const Descriptor> file_;
    QByteArray memory_;
    qint64 size_ = 0;
};

} // namespace qm::ui
