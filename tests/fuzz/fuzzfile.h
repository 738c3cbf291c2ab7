/*
 * Gives fuzz targets a scratch folder per process, whole-file writing and reading through plain
 * stdio, and a check that prints the failed condition and aborts, which the fuzzer reports as a
 * crash for the current input.
 */
#pragma once

// The core reads from files, so each input goes through one scratch file on
// a memory file system (fsync and rename are cheap there).

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

inline QByteArray fuzzScratchDir()
{
    // The lambda runs on the first call only, so the folder is made once. The process number in
    // its name keeps fuzzers running side by side apart.
    static const QByteArray dir = [] {
        QByteArray base = QFile::exists(QStringLiteral("/dev/shm")) ? "/dev/shm" : "/tmp";
        QByteArray path = base + "/vantorel-fuzz-" + QByteArray::number(::getpid());
        ::mkdir(path.constData(), 0700);
        return path;
    }();
    return dir;
}

inline void fuzzWrite(const QByteArray &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.constData(), "wb");
    if (!f)
        std::abort();
    // An empty input writes nothing, but opening with "wb" has already cut the file to zero bytes.
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline QByteArray fuzzRead(const QByteArray &path)
{
    QByteArray bytes;
    FILE *f = std::fopen(path.constData(), "rb");
    if (!f)
        std::abort();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, qsizetype(got));
    std::fclose(f);
    return bytes;
}

// The do-while makes the macro a single statement, so it also fits an if without braces.
#define FUZZ_CHECK(condition)                                                       \
    do {                                                                            \
        if (!(condition)) {                                                         \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, \
                         __LINE__);                                                 \
            std::abort();                                                           \
        }                                                                           \
    } while (false)
