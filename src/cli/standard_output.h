#pragma once
#include <array>
#include <ostream>
#include <streambuf>

namespace qm::cli {

// A descriptor written through a buffer of its own with write(2), keeping
// the reason of the first failed write, so that a full disk or a closed
// descriptor is told with its cause when the command ends (GNU tools do the
// same with close_stdout).
class DescriptorOutput {
public:
    explicit DescriptorOutput(int descriptor);
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    std::ostream& stream() { return stream_; }

    // Flushes the buffer and closes the descriptor. Returns `code`, or 1
    // when `code` is 0 and a write or the close failed; a failure is said on
    // `err` with its reason. A reader that went away (EPIPE, when SIGPIPE is
    // ignored) is no failure to tell.
    int close(int code, std::ostream& err);

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int descriptor);
        int error() const { return error_; }
        bool wrote() const { return wrote_; }

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        bool drain();

        int descriptor_;
        int error_ = 0;
        bool wrote_ = false;
        std::array<char, 1 << 16> bytes_{};
    };

    int descriptor_;
    Buffer buffer_;
    std::ostream stream_;
};

// Which of the standard descriptors the program found closed.
struct ClosedStandardDescriptors {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Opens /dev/null on whichever of standard input, output and error is
// closed, the wrong way round (input for writing, output for reading), so
// that no file the program opens later takes their numbers and their use
// fails with EBADF, as on a closed descriptor. Returns which were closed.
ClosedStandardDescriptors occupyClosedStandardDescriptors();

} // namespace qm::cli
