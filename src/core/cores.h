#pragma once

namespace qm {

// The cores this process may run on (its affinity, as taskset and Slurm
// set it), at least 1.
unsigned availableCores();

} // namespace qm
