#include "floors.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace floors {

namespace {

constexpr off_t TitleOffset = 188;
constexpr std::size_t TitleLength = 32;

[[noreturn]] void fail(const char *call, const std::string &path)
{
    throw std::runtime_error(std::string(call) + " " + path + ": " + std::strerror(errno));
}

// `name` relative to the folder `dir` (AT_FDCWD: the current directory).
void readTitle(int dir, const char *name)
{
    const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("openat", name);
    char title[TitleLength];
    if (::pread(fd, title, TitleLength, TitleOffset) < 0)
        fail("pread", name);
    ::close(fd);
}

} // namespace

std::size_t readFile(const std::string &path, std::vector<char> &buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("open", path);
    struct stat st {};
    if (::fstat(fd, &st) < 0)
        fail("fstat", path);
    // Resizing keeps the capacity, so a buffer passed again needs no new allocation for a file
    // that fits.
    buffer.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got < 0)
            fail("read", path);
        // The file became shorter after fstat. The buffer keeps its larger size, so only the
        // returned count tells how much is valid.
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    ::close(fd);
    return done;
}

void writeFileAtomically(const std::string &path, const char *data, std::size_t size)
{
    // The temporary name lies in the target's own directory, because rename cannot cross file
    // systems.
    const std::string temporary = path + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("open", temporary);
    std::size_t done = 0;
    while (done < size) {
        // A write may take only part of the data, so the loop goes on from what was accepted.
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0)
            fail("write", temporary);
        done += std::size_t(put);
    }
    // The data is flushed before the rename, so the final name is not given to contents still
    // unwritten.
    if (::fsync(fd) < 0)
        fail("fsync", temporary);
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) < 0)
        fail("rename", path);
}

std::size_t readTitlesOfDirectory(const std::string &dir)
{
    char path[PATH_MAX];
    if (dir.size() + 1 + NAME_MAX >= sizeof path)
        throw std::runtime_error("path too long: " + dir);
    DIR *stream = ::opendir(dir.c_str());
    if (!stream)
        fail("opendir", dir);
    std::memcpy(path, dir.data(), dir.size());
    path[dir.size()] = '/';
    char *const name = path + dir.size() + 1;
    std::size_t files = 0;
    while (const dirent *entry = ::readdir(stream)) {
        if (entry->d_name[0] == '.')
            continue; // "." and ".."; the data set has no hidden files
        std::strcpy(name, entry->d_name);
        readTitle(AT_FDCWD, path);
        ++files;
    }
    ::closedir(stream);
    return files;
}

std::size_t readTitlesIn(const std::string &dir, const std::vector<std::string> &names)
{
    const int folder = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        fail("open", dir);
    for (const std::string &name : names)
        readTitle(folder, name.c_str());
    ::close(folder);
    return names.size();
}

} // namespace floors
