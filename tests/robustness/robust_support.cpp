#include "robust_support.h"

#include "analysis/checks.h"

#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace robust_test {

void expectSoundlyRooted(const qm::Graph& graph)
{
    const i32 n = graph.vertexCount;
    ASSERT_EQ(graph.listsRead(), n);
    ASSERT_GE(graph.root, 1);
    ASSERT_LE(graph.root, n);
    std::int64_t entries = 0;
    for (i32 v = 1; v <= n; ++v) {
        const qm::Vertex& vertex = graph.vertex(v);
        entries += static_cast<std::int64_t>(graph.run(v).size());
        ASSERT_EQ(vertex.degree, static_cast<i32>(graph.run(v).size())) << "vertex " << v;
        if (v == graph.root) {
            ASSERT_EQ(vertex.level, 0);
            continue;
        }
        const i32 parent = graph.parent(v);
        ASSERT_GE(parent, 1) << "vertex " << v;
        ASSERT_LE(parent, n) << "vertex " << v;
        ASSERT_EQ(vertex.level, graph.vertex(parent).level + 1) << "vertex " << v;
    }
    ASSERT_EQ(entries, 2 * std::int64_t{n - 1}) << "a tree has n - 1 edges, each listed twice";
}

Opened openAndChooseAll(const std::string& path, RecordingInterface& ui)
{
    Opened opened;
    qm::Workspace workspace;
    const int slot = qm::openLibrary(workspace, path, ui);
    EXPECT_EQ(slot, 1);
    opened.library = workspace.library(1);
    // The entries read; those a larger count adds are all alike (0 vertices).
    for (i32 entry = 1; entry <= static_cast<i32>(opened.library.entries.size()); ++entry) {
        const qm::ChooseOutcome outcome = qm::chooseGraph(workspace, 1, entry, ui);
        opened.outcomes.push_back(outcome);
        opened.shapes.push_back(outcome == qm::ChooseOutcome::Accepted ? workspace.graph(1).shape
                                                                        : qm::TreeShape::None);
        if (outcome == qm::ChooseOutcome::Accepted) {
            SCOPED_TRACE("entry " + std::to_string(entry));
            expectSoundlyRooted(workspace.graph(1));
        }
    }
    qm::releaseWorkspace(workspace);
    return opened;
}

BatchResult runBatch(const std::vector<std::string>& args, const fs::path& workFolder)
{
    std::ostringstream out, err;
    qm::cli::Environment environment(out, err);
    environment.workFolder = workFolder.string() + "/";
    environment.now = [] { return qm::Clock::from_time_t(1700000000); };
    environment.locale = std::locale::classic();
    BatchResult result;
    result.code = qm::cli::runBatchCommand(args, environment);
    result.out = out.str();
    result.err = err.str();
    return result;
}

pid_t startProgram(const std::vector<std::string>& args, const std::string& out, const std::string& err,
                   const std::function<void()>& prepare)
{
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(outFile, STDOUT_FILENO);
        dup2(errFile, STDERR_FILENO);
        if (prepare)
            prepare();
        execv(argv[0], argv.data());
        std::_Exit(127);
    }
    return child;
}

Exited waitForExit(pid_t child)
{
    int status = 0;
    Exited exited;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return exited;
    exited.normally = WIFEXITED(status);
    exited.code = exited.normally ? WEXITSTATUS(status) : -1;
    exited.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return exited;
}

std::string signalName(int signal) { return signal == 0 ? "none" : strsignal(signal); }

namespace {

constexpr uid_t nobody = 65534;

} // namespace

WithoutRootPrivileges::WithoutRootPrivileges(const fs::path& folder)
{
    if (!runningAsRoot())
        return;
    std::error_code error;
    lchown(folder.c_str(), nobody, nobody);
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        lchown(entry.path().c_str(), nobody, nobody);
    dropped_ = setegid(nobody) == 0 && seteuid(nobody) == 0;
    EXPECT_TRUE(dropped_) << "could not take an unprivileged identity";
}

WithoutRootPrivileges::~WithoutRootPrivileges()
{
    if (dropped_) {
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
    }
}

void RobustTest::SetUp()
{
    made_.emplace();
    folder = made_->path();
}

void RobustTest::TearDown() { made_.reset(); }

void Scene::choose(const std::string& path, i32 entry1, i32 entry2)
{
    for (int slot = 1; slot <= 2; ++slot) {
        ASSERT_EQ(qm::openLibrary(workspace, path, ui), slot);
        ASSERT_EQ(qm::chooseGraph(workspace, slot, slot == 1 ? entry1 : entry2, ui), qm::ChooseOutcome::Accepted);
        qm::buildLevels(workspace.graph(slot));
    }
}

void fixTimes(qmtest::RunSetup& setup)
{
    setup.options.now = [] { return qm::Clock::from_time_t(1700000000); };
    setup.locale = std::locale::classic();
}

std::size_t addressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    if (!(statm >> pages))
        return 0;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace robust_test
