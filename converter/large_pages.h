// The C library's allocator can hand out memory in large pages, which spares
// the reading and the BSP build most of their page faults (a whole run on a
// 1M-face box takes about a third less time), but it takes the setting only
// when a program starts: a program that wants it starts itself once more
// with it.
#pragma once

namespace trivex {

// Runs the program again, with the same arguments and environment, with the
// allocator set to large pages. Returns when it is set already (or set
// otherwise by the user), when the program runs with raised privileges,
// whose environment the library would not trust, or when it cannot be run
// again; the program then goes on as it is.
void RestartWithLargePages(char** argv);

}  // namespace trivex
