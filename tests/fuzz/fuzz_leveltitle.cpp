// Any bytes as a level file: the title is the NUL-trimmed 32 bytes at
// offset 188 of a file longer than 300 bytes, and nothing else.

#include "levels/levelfiles.h"

#include "fuzzfile.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray dir = fuzzScratchDir();
    const QByteArray path = dir + "/level.qlv";
    fuzzWrite(path, data, size);

    QByteArray expected;
    if (size > 300) {
        expected = QByteArray(reinterpret_cast<const char *>(data) + 188, 32);
        while (expected.endsWith('\0'))
            expected.chop(1);
    }
    FUZZ_CHECK(vantorel::readLevelTitle(path) == expected);

    const vantorel::TLevelFiles files = vantorel::scanLevelFiles(dir);
    FUZZ_CHECK(files.names.toList() == QByteArrayList{"level.qlv"});
    FUZZ_CHECK(files.titles.toList() == QByteArrayList{expected});
    return 0;
}
