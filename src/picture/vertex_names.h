#pragma once
#include "core/graph.h"
#include "picture_style.h"

#include <algorithm>
#include <span>
#include <string>

namespace qm::picture {

// The texts a picture shows for its vertices in place of their numbers:
// names[v - 1] for vertex v, as a graph built elsewhere names its nodes (a
// networkx graph's); the numbers where there are none. Texts are UTF-8.
struct VertexNames {
    std::span<const std::string> names;

    bool empty() const { return names.empty(); }
    // Vertex v's name, or nothing to show its number.
    const std::string* of(i32 v) const
    {
        return v >= 1 && static_cast<std::size_t>(v) <= names.size() ? &names[static_cast<std::size_t>(v - 1)]
                                                                      : nullptr;
    }
    // How many characters vertex v's text has: what its box is sized by.
    int length(i32 v) const
    {
        const std::string* name = of(v);
        return name ? characterCount(*name) : digitCount(v);
    }
    // The most characters of a name (at least 1); 0 where the numbers are
    // shown, as LabelWidths takes it.
    int widestName() const
    {
        int most = names.empty() ? 0 : 1;
        for (const std::string& name : names)
            most = std::max(most, characterCount(name));
        return most;
    }

    // The characters of UTF-8 text: the bytes that start one.
    static int characterCount(const std::string& text)
    {
        return static_cast<int>(
            std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
    }
};

// The widest texts of a picture's marks, in characters: the drawn tree's
// and the pattern's whose image it marks; 0 where a tree shows numbers.
struct LabelWidths {
    int tree = 0;
    int pattern = 0;
};

} // namespace qm::picture
