// Saves a game mode again and again, growing and shrinking it, until killed.
// Used by tst_crashsafety; version i of the file is crashVersion(i).

#include "crashversion.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    auto doc = vantorel::TIniDocument::open(argv[1]);
    for (int i = 1;; ++i) {
        vantorel::saveLevelList(*doc, "M", crashRows(i));
        if (i == 1) { // tell the test that saving has begun
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
