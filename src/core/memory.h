#pragma once
#include "messages.h"
#include "user_interface.h"

#include <new>
#include <string_view>
#include <utility>

namespace qm {

// Thrown by an operation that ran out of memory and wants a message of its
// own (some solutions use other words than the common one). Caught, like
// std::bad_alloc, only by guardMemory.
struct OutOfMemory {
    std::string_view text = text::noMemory;
    std::string_view caption = text::noMemoryCaption;
};

// Shows "No Memory!!" / "Error!!" and asks the application to end.
void reportOutOfMemory(UserInterface& ui);
void reportOutOfMemory(UserInterface& ui, const OutOfMemory& variant);

// Hands the memory of freed tables back to the system. The allocator keeps
// what a big table freed for later use, so a step that needs much memory
// for a while and then builds other big tables would otherwise hold both.
void giveBackFreedMemory();

// Runs `work`; an allocation failure inside it is told to the user and ends
// the application instead of escaping. Returns false when memory ran out.
template <class Work>
bool guardMemory(UserInterface& ui, Work&& work)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const OutOfMemory& variant) {
        reportOutOfMemory(ui, variant);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(ui);
    }
    return false;
}

} // namespace qm
