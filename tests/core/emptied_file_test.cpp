// Emptying a file to write it anew: its old bytes are gone, the writing
// starts at its beginning through a descriptor that keeps the access mode
// and the append flag of the first, and an empty file is not touched.
#include "core/emptied_file.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EmptiedFile, TheWritingStartsAnewThroughADescriptorLikeTheFirst)
{
    const test_support::TestFolder folder;
    for (const int append : {0, O_APPEND})
        for (const std::string before : {"", "old lines\r\n"}) {
            SCOPED_TRACE(testing::Message() << (append ? "appending" : "writing") << ", " << before.size() << " bytes");
            const std::string path = (folder / "file.txt").string();
            std::ofstream(path, std::ios::binary) << before;
            const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | append);
            ASSERT_GE(descriptor, 0);
            const int writable = qm::emptiedForWriting(descriptor);
            ASSERT_GE(writable, 0);
            if (before.empty()) {
                EXPECT_EQ(writable, descriptor) << "an empty file is left alone";
            }
            EXPECT_EQ(contentOf(path), "");
            EXPECT_EQ(::fcntl(writable, F_GETFL) & (O_ACCMODE | O_APPEND), O_WRONLY | append);
            EXPECT_NE(::fcntl(writable, F_GETFD) & FD_CLOEXEC, 0);
            ASSERT_EQ(::write(writable, "new\n", 4), 4);
            ::close(writable);
            EXPECT_EQ(contentOf(path), "new\n");
        }
}

} // namespace
