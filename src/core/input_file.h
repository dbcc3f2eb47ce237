#pragma once
#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

namespace qm {

// A file or a pipe read from start to end as a stream buffer, whose waits a
// stop can end. A FIFO is opened without waiting for a writer (a blocking
// open would wait for one where no signal ends it); every wait for bytes,
// for the writer to come or to write, wakes a few times a second to ask
// `stopRequested` (a timed wait: nothing spins); a regular file is read as
// any file is, without asking. A stop, or a read error,
// ends the input as its end would; stopped() and error() tell them apart
// from the end, and a caller that was asked to stop says so instead of
// taking what was read for the whole input.
class InputFile : public std::streambuf {
public:
    using StopCheck = std::function<bool()>;

    // The input at `path`, or why it cannot be opened in the system's words.
    static std::variant<std::unique_ptr<InputFile>, std::string> open(const std::string& path,
                                                                      StopCheck stopRequested);

    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // True once a wait ended because a stop was asked for.
    bool stopped() const { return stopped_; }
    // The system's error number of the read that failed; 0 when none did.
    int error() const { return error_; }

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* into, std::streamsize count) override;

private:
    InputFile(int descriptor, bool waits, StopCheck stopRequested);
    // Reads up to `count` bytes into `into`, waiting as the input needs;
    // 0 at its end (or a stop, or an error).
    std::size_t readSome(char* into, std::size_t count);

    int descriptor_;
    bool waits_; // a pipe or a device: each read waits until it is ready
    StopCheck stopRequested_;
    std::vector<char> buffer_;
    bool ended_ = false;
    bool stopped_ = false;
    int error_ = 0;
};

} // namespace qm
