// Keeps version after version of a file in a version store, until killed.
// Used by tst_versioncrash: the versions are crashVersion(first),
// crashVersion(first + 1), ...
// Usage: versionsaver <store root> <file> <first> <max versions>

#include "crashversion.h"
#include "storage/versionstore.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    vantorel::TVersionStore store(argv[1], argv[2], {std::atoi(argv[4]), 50 * 1024 * 1024});
    store.load();
    for (int i = std::atoi(argv[3]);; ++i) {
        store.record(crashVersion(i), i);
        if (i == std::atoi(argv[3])) { // tell the test that saving has begun
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
