#pragma once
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

} // namespace qm::text
