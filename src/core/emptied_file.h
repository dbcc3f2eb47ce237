#pragma once

namespace qm {

// Empties the regular file open for writing on `descriptor`, to write it
// anew, and returns the descriptor to write through from now on (this one,
// or a second one on the same file, which then replaces it), or -1 with
// errno set (`descriptor` still open). A file already empty is left alone.
//
// ext4 takes a file truncated to nothing for one being replaced and, when
// the descriptor is closed, sends every byte written since to disk first:
// the close at the end of a big report or table, or of a stopped run,
// would wait a tenth of a second or more for it. Closing the descriptor
// that truncated, before anything is written, clears that, so the writing
// goes through a second descriptor, opened through the process's table of
// descriptors with the first one's access mode and append flag.
int emptiedForWriting(int descriptor);

} // namespace qm
