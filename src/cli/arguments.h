#pragma once
#include "commands/convert.h"
#include "core/formats/format.h"
#include "core/graph.h"
#include "picture/picture_format.h"
#include "picture/picture_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::cli {

// A line or argument that does not read as the command expects.
struct UsageError {
    std::string problem;
};

struct ListCommand {
    std::string library;
    ReadOptions read;
};

struct CompareCommand {
    std::string library[2];
    i32 entry[2] = {0, 0};
    std::vector<i32> roots[2];
    bool reverse = false;
    std::optional<std::string> report; // "-": standard output
    bool overwrite = false;
    ReadOptions read; // how both libraries are read
    unsigned jobs = 0; // threads that search; 0: every core the program may use
};

struct SessionCommand {
    std::string script; // "-": standard input
    ReadOptions read;   // how every library opened is read
    unsigned jobs = 0;  // threads every compare searches on; 0: every core
};

struct DrawCommand {
    std::string library; // "-": standard input
    ReadOptions read;
    i32 entry = 0;
    std::optional<i32> root;
    std::string output; // "-": standard output
    picture::PictureFormat format = picture::PictureFormat::Svg;
    picture::PictureSettings settings;
    bool standalone = false; // TikZ: a whole document
    // A substitution of a pattern into the tree drawn, its image marked: the
    // pair as compare takes it, the pattern Graph 1 and the tree drawn
    // Graph 2, or the other way round when `reverse`.
    struct Embedding {
        std::string library;
        i32 entry = 0;
        std::int64_t substitution = 0;
        std::vector<i32> roots[2]; // by slot
        bool reverse = false;
    };
    std::optional<Embedding> embedding;
};

// The arguments of compare but for the report, which count does not write.
struct CountCommand {
    CompareCommand pair;
};

// Graphs from every input written as one library or file.
struct ConvertCommand {
    ConvertRequest request;
};

// A whole decimal number, nothing before or after it.
std::optional<i32> parseNumber(std::string_view text);

// Whole numbers separated by commas ("3", "2,5"), nothing else.
std::optional<std::vector<i32>> parseNumberList(std::string_view text);

} // namespace qm::cli
