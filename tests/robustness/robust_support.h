#pragma once
// Files, libraries and runs for the robustness tests: every case goes through
// the same calls a user's command makes (open a library, choose each graph,
// compare), on files in a folder of the test's own.
#include "analysis/rooting.h"
#include "cli/batch_command.h"
#include "core/library.h"
#include "commands/slots.h"
#include "core/workspace.h"
#include "adjacency.h"
#include "recording_interface.h"
#include "test_folder.h"
#include "commands/comparison.h"
#include "front_end_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

// Builds whose sanitizer reserves terabytes of address space, where an
// address-space limit means nothing.
#if defined(__SANITIZE_ADDRESS__)
#define QM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QM_ADDRESS_SANITIZER
#define QM_ADDRESS_SANITIZER 0
#endif

namespace robust_test {

using qm::i32;
namespace fs = std::filesystem;

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `text` up to the end of its last whole line (CR LF).
inline std::string wholeLines(const std::string& text)
{
    const std::size_t end = text.rfind("\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 2);
}

inline bool runningAsRoot() { return geteuid() == 0; }

// Ends the test program if a case hangs, instead of waiting for the test
// driver's timeout.
struct Watchdog {
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
};

// Permissions do not bind root. Run as root, this hands `folder` (and all in
// it) to an unprivileged user and takes that user's identity for file access
// while it lives; otherwise it does nothing.
class WithoutRootPrivileges {
public:
    explicit WithoutRootPrivileges(const fs::path& folder);
    ~WithoutRootPrivileges();
    WithoutRootPrivileges(const WithoutRootPrivileges&) = delete;
    WithoutRootPrivileges& operator=(const WithoutRootPrivileges&) = delete;

private:
    bool dropped_ = false;
};

using test_trees::Adjacency;
using test_trees::chain;

inline Adjacency star(i32 n)
{
    Adjacency tree(static_cast<std::size_t>(n));
    for (i32 v = 2; v <= n; ++v) {
        tree[0].push_back(v);
        tree[static_cast<std::size_t>(v - 1)].push_back(1);
    }
    return tree;
}

// Vertex 1 with `legs` paths of `length` vertices each hanging from it.
inline Adjacency spider(i32 legs, i32 length)
{
    Adjacency tree(static_cast<std::size_t>(1 + legs * length));
    for (i32 leg = 0; leg < legs; ++leg)
        for (i32 k = 0; k < length; ++k) {
            const i32 v = 2 + leg * length + k;
            const i32 up = k == 0 ? 1 : v - 1;
            tree[static_cast<std::size_t>(up - 1)].push_back(v);
            tree[static_cast<std::size_t>(v - 1)].push_back(up);
        }
    return tree;
}

using test_trees::Entry;
using test_trees::libraryText;

// What a user sees after opening a library and choosing each of its graphs
// in turn.
struct Opened {
    qm::GraphLibrary library;
    std::vector<qm::ChooseOutcome> outcomes;
    std::vector<qm::TreeShape> shapes; // None for a rejected graph
};

// Opens `path` into slot 1 and chooses every entry. Accepted graphs are
// checked for being soundly rooted trees.
Opened openAndChooseAll(const std::string& path, RecordingInterface& ui);

// Fails the test unless the graph, as rooted, is a tree whose levels and
// parent-first runs agree.
void expectSoundlyRooted(const qm::Graph& graph);

// The batch command run in this process.
struct BatchResult {
    int code = -1;
    std::string out, err;
};
BatchResult runBatch(const std::vector<std::string>& args, const fs::path& workFolder);

// A program run in a child process.
struct Exited {
    bool normally = false;
    int code = -1;
    int signal = 0;
};
// Starts args[0] with the rest as its arguments, stdout and stderr into the
// files `out` and `err`; `prepare` runs in the child just before the program
// starts (limits, signal dispositions). The child's id, or -1.
pid_t startProgram(const std::vector<std::string>& args, const std::string& out, const std::string& err,
                   const std::function<void()>& prepare = {});
Exited waitForExit(pid_t child);
// What a signal is called, for failure messages.
std::string signalName(int signal);

// A folder of the running test's own, made afresh when the test starts and
// removed when it ends.
class RobustTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string at(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;

private:
    std::optional<test_support::TestFolder> made_;
};

// Two accepted graphs chosen from one library into both slots, as the
// window leaves them before a compare command.
struct Scene {
    qm::Workspace workspace;
    RecordingInterface ui;

    void choose(const std::string& path, i32 entry1, i32 entry2);
    qm::Graph& graph(int slot) { return workspace.graph(slot); }
};

// A fixed clock and the classic locale, so that sections do not depend on
// the machine.
void fixTimes(qmtest::RunSetup& setup);

// The size of the process's address space in bytes, from /proc (0 when it
// cannot be read).
std::size_t addressSpaceInUse();

} // namespace robust_test
