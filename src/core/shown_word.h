#pragma once
#include <string>
#include <string_view>

namespace qm {

// A word of the input as a message shows it. A word of printable ASCII is
// shown as it is, in single quotes when `quoted`; any other word by the
// codes of its bytes, as the graph6 reader names a byte ("the word of byte
// codes 50 0 49"), the first 32 of a longer one with its length. So no
// control byte of a file reaches the terminal, and a NUL never cuts a
// message short.
std::string shownWord(std::string_view word, bool quoted = true);

} // namespace qm
