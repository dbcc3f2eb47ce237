/*
 * Tells the user that memory ran out, then requests termination, and returns freed heap memory to
 * the system where glibc is used.
 */
#include "memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm {

void reportOutOfMemory(UserInterface& ui) { reportOutOfMemory(ui, OutOfMemory{}); }

void reportOutOfMemory(UserInterface& ui, const OutOfMemory& variant)
{
    ui.showMessage(variant.text, variant.caption, MessageButtons::Ok, MessageIcon::None);
    ui.requestTermination();
}

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qm
