#pragma once
#include "batch_command.h"
#include "batch_interface.h"
#include "core/open_library.h"
#include "core/workspace.h"
#include "counting/substitution_count.h"
#include "report/report.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace qm::cli {

// Why an action was not carried out. Empty when the user has been told
// already (memory ran out: the interface has said so).
struct ActionFailure {
    std::string problem;
    int exitCode = exitFailure;
};

// Nothing when the action was carried out.
using ActionResult = std::optional<ActionFailure>;

// The window's slot and compare commands over one workspace, as the batch
// commands carry them out. Each action leaves the engine as the window's
// command does (a choice and a re-root also build the levels that the
// picture builds; a compare refreshes nothing afterwards) and refuses what
// the window would not offer at that point.
class BatchSession {
public:
    // Whether the graphs are kept as the window keeps them: a session keeps
    // the window's state for its later lines; a single compare or count ends
    // with its one command, so its choices build no levels (the run drops
    // the target's at once) and its run leaves the graphs as they fall; a
    // single count's choices root nothing either.
    enum class Afterwards { KeepsState, Ends, EndsWithACount };
    explicit BatchSession(Environment& environment, Afterwards afterwards = Afterwards::KeepsState);

    // "&Library..." into `slot`, which must hold no library. Any format is
    // read (as `read` says, else by extension or content), from a file, a
    // pipe or standard input ("-"); a stream is read once however often it
    // is opened. The file on standard input, once read, is one of the
    // session's inputs, which no report may be.
    ActionResult open(int slot, const std::string& library);
    void setReadOptions(ReadOptions read) { read_ = read; }
    // Standard input is the session's script: no library comes from it.
    void reserveStandardInput() { standardInputReserved_ = true; }
    // "Choose" with entry `entry` (1-based) selected in the slot's list.
    ActionResult choose(int slot, i32 entry);
    // Picking `root` in the slot's root list.
    ActionResult root(int slot, i32 root);
    ActionResult clear(int slot);
    // Where the following compares write; at first report.rep in the work
    // folder. "-" writes their sections to standard output, without the
    // overwrite question and without the count line.
    void setReport(std::string path) { reportPath_ = std::move(path); }
    // A file the session reads besides its libraries (its script), which
    // no report may be.
    void addInput(RunInput input) { workspace_.otherInputs.push_back(std::move(input)); }
    // How many threads a compare searches on; at first every core the
    // program may use.
    void setJobs(unsigned jobs) { jobs_ = jobs; }
    // "G&1<G2", or "G1>G&2" when `reverse`, the report emptied first exactly
    // when `overwrite` (the batch command's answer to the overwrite
    // question); prints "<N> substitutions".
    ActionResult compare(bool reverse, bool overwrite);
    // The number compare would write, without a report; prints
    // "<N> substitutions".
    ActionResult count(bool reverse);
    // Substitution `number` of those compare would write, without a report:
    // pattern vertex k goes to mapping[k - 1]. Refused past the last one.
    // The graphs are left as the search leaves them.
    ActionResult substitution(bool reverse, std::int64_t number, std::vector<i32>& mapping);

    // What the slot holds.
    const GraphLibrary& library(int slot) const { return workspace_.libraries[static_cast<std::size_t>(slot - 1)]; }
    const Graph& graph(int slot) const { return workspace_.graphs[static_cast<std::size_t>(slot - 1)]; }

private:
    // Refuses a pair the compare commands would not offer: both slots must
    // hold accepted trees, the pattern no bigger than its target.
    ActionResult checkPair(int patternSlot);
    // Opens the report, or says why not: the command then writes nothing and
    // no search starts.
    std::variant<std::unique_ptr<ReportWriter>, ActionFailure> openReportFor(bool overwrite);

    Environment& environment_;
    BatchInterface ui_;
    Afterwards afterwards_;
    Workspace workspace_;
    // A single count's graphs laid out for it as they are chosen, by slot.
    CountTarget countTargets_[2];
    std::string reportPath_;
    ReadOptions read_;
    StreamCache streams_;
    bool standardInputReserved_ = false;
    bool standardInputRecorded_ = false; // as one of the workspace's inputs
    unsigned jobs_;
};

} // namespace qm::cli
