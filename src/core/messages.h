#pragma once
#include <string>
#include <string_view>

// Every text the engine shows the user, in one place, so that both front ends
// use the same words.
namespace qm::text {

inline constexpr std::string_view readyAtStart = "Ready to work";
inline constexpr std::string_view ready = "Ready to work.";
inline constexpr std::string_view loadingLibrary = "Loading Library...";
inline constexpr std::string_view loadingGraph = "Loading Graph...";
inline constexpr std::string_view preparingTree1 = "Preparing Parent-Jars Matrix for Tree1...";
inline constexpr std::string_view preparingTree2 = "Preparing Parent-Jars Matrix for Tree2...";
inline constexpr std::string_view preparingLists = "Preparing Possible Substitution Lists...";
inline constexpr std::string_view comparing = "Comparing trees...";

inline constexpr std::string_view warningCaption = "Warning!";
inline constexpr std::string_view asymmetric = "Assymmetric data in the graph stream.";
inline constexpr std::string_view notATree = "The chosen graph isn't a tree";
inline constexpr std::string_view errorInDataText = "Attention";
inline constexpr std::string_view errorInDataCaption = "Error in data";

inline constexpr std::string_view noMemory = "No Memory!!";
inline constexpr std::string_view noMemoryCaption = "Error!!";
inline constexpr std::string_view noMemoryShort = "No Memory!";
inline constexpr std::string_view fatalErrorCaption = "Fatal Error!";
inline constexpr std::string_view errorCaption = "Error";

inline constexpr std::string_view reportExists = "Report already exists. Overwrite it?";
inline constexpr std::string_view attentionCaption = "Attention";

// "Graph 1", "Graph 2": the graph of a slot, as the refusals below name it.
inline std::string graphName(int slot) { return "Graph " + std::to_string(slot); }
// A chosen entry that the checks refused; `why` is asymmetric or notATree.
inline std::string entryRefused(std::string_view library, long long entry, std::string_view why)
{
    return std::string(library) + " entry " + std::to_string(entry) + ": " + std::string(why);
}
inline std::string rootOutOfRange(std::string_view root, std::string_view graph, long long vertices)
{
    return "root " + std::string(root) + " is out of range for " + std::string(graph) + " (vertices 1 to "
           + std::to_string(vertices) + ")";
}
// A pair that the compare commands do not offer: the pattern is the bigger.
inline std::string patternLarger(std::string_view pattern, long long patternSize, std::string_view target,
                                 long long targetSize)
{
    return "the pattern " + std::string(pattern) + " has more vertices (" + std::to_string(patternSize)
           + ") than its target " + std::string(target) + " (" + std::to_string(targetSize) + ")";
}

// A substitution asked for by its number past the last one the comparison
// finds.
inline std::string noSuchSubstitution(long long number, long long found)
{
    return "there is no substitution " + std::to_string(number) + ": the comparison finds "
           + (found == 1 ? std::string("1 substitution") : std::to_string(found) + " substitutions");
}

// A report that is one of the files the run reads, under any of its names;
// shown with warningCaption. `input` is libraryInput or scriptInput.
inline std::string reportIsInput(std::string_view report, std::string_view input)
{
    return "The report \"" + std::string(report) + "\" is the same file as " + std::string(input)
           + ", which the run reads; nothing was written.";
}
// A report another run holds, writing its section; shown with
// warningCaption.
inline std::string reportInUse(std::string_view report)
{
    return "The report \"" + std::string(report) + "\" is being written by another run; nothing was written.";
}
inline std::string libraryInput(std::string_view path, int slot)
{
    return "the library \"" + std::string(path) + "\" of slot " + std::to_string(slot);
}
// A library read from standard input (its file, where the shell gave one).
inline constexpr std::string_view standardInputLibrary = "the library read from standard input";
// A session script; "-" stands for standard input.
inline std::string scriptInput(std::string_view path)
{
    return path == "-" ? std::string("the script on standard input") : "the script \"" + std::string(path) + "\"";
}
// Why a report could not be opened, where the system's reason alone would
// mislead: the link is there, what it points to is not.
inline std::string danglingLink(std::string_view target, std::string_view reason)
{
    return "it is a symbolic link to \"" + std::string(target) + "\", which cannot be created (" + std::string(reason)
           + ")";
}
inline std::string linkLoop(std::string_view reason)
{
    return "it is a loop of symbolic links (" + std::string(reason) + ")";
}

// Lines of the solution body of a report section.
inline constexpr std::string_view countRule = "_____________________________________";
inline constexpr std::string_view stoppedByUser = " Comparing stopped by the user.";
inline constexpr std::string_view substitutionsFoundSuffix = " Substitutions found.";
inline constexpr std::string_view substitutionsHeading = "   Substitutions:";
inline constexpr std::string_view starSubstitutionsHeading = "  Substitutions: ";
inline constexpr std::string_view noAnalyticalDecision = "No analytical Decision for known Types of Trees.";
inline constexpr std::string_view rootOfGraph1 = " Root of Graph 1: ";
inline constexpr std::string_view rootOfGraph2 = " Root of Graph 2: ";
inline constexpr std::string_view generalSubstitutionsHeading = " Substitutions:";
inline constexpr std::string_view pointToTree = " Searching analytical Decision for Point-to-Tree Embedding...";
inline constexpr std::string_view chainToChain = " Searching analytical Decision for Chain-to-Chain Embedding...";
inline constexpr std::string_view chainToStar = " Searching analytical Decision for Chain-to-Star Embedding...";
inline constexpr std::string_view chainToTree = " Searching analytical Decision for Chain-to-Tree Embedding...";
inline constexpr std::string_view starToChain = " Searching analytical Decision for Star-to-Chain Embedding...";
inline constexpr std::string_view starToStar = " Searching analytical Decision for Star-to-Star Embedding...";
inline constexpr std::string_view starToTree = " Searching analytical Decision for Star-to-Tree Embedding...";
inline constexpr std::string_view treeToChain = " Searching analytical Decision for Tree-to-Chain Embedding...";
inline constexpr std::string_view treeToStar = " Searching analytical Decision for Tree-to-Star Embedding...";
inline constexpr std::string_view chainIntoStarNone = "  No Substitutions found.";
inline constexpr std::string_view chainIntoTreeNone = " No Substitutions Found.";
inline constexpr std::string_view starIntoChainNone = " No Substitution found.";
inline constexpr std::string_view treeIntoShapeNone = "No Substitutions Found.";

// Lines of the head and tail of a report section.
inline constexpr std::string_view newSection = "[New Section]";
inline constexpr std::string_view graphData = "    [Graph Data]";
inline constexpr std::string_view library1Label = "       Library 1: ";
inline constexpr std::string_view graph1Label = "         Graph 1: ";
inline constexpr std::string_view type1Label = "         Type: ";
inline constexpr std::string_view library2Label = "       Library 2: ";
inline constexpr std::string_view graph2Label = "         Graph 2: ";
inline constexpr std::string_view type2Label = "         Type:  ";
inline constexpr std::string_view sizeLabel = "         Size:  ";
inline constexpr std::string_view sidesLabel = "         Sides: ";
inline constexpr std::string_view endGraphData = "    [End Graph Data]";
inline constexpr std::string_view lookingFor = " Looking for Embeddings of ";
inline constexpr std::string_view lookingIn = " in ";
inline constexpr std::string_view lookingEnd = "...";
inline constexpr std::string_view startedAt = " Comparing started at: ";
inline constexpr std::string_view finishedAt = " Comparing finished at: ";
inline constexpr std::string_view timeElapsed = " Time elapsed: ";
inline constexpr std::string_view endOfSection = "[End of Section]";

} // namespace qm::text
