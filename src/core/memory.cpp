#include "memory.h"

namespace qm {

void reportOutOfMemory(UserInterface& ui) { reportOutOfMemory(ui, OutOfMemory{}); }

void reportOutOfMemory(UserInterface& ui, const OutOfMemory& variant)
{
    ui.showMessage(variant.text, variant.caption, MessageButtons::Ok, MessageIcon::None);
    ui.requestTermination();
}

} // namespace qm
