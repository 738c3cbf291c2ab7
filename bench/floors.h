#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The floors the core is measured against: what the machine needs at least
// to move the same bytes, written as bare system calls with no allocation
// in the loop. Each throws std::runtime_error when a call fails.
namespace floors {

// Reads the whole file into `buffer` (reused between calls); returns its size.
std::size_t readFile(const std::string &path, std::vector<char> &buffer);

// Writes `size` bytes to a temporary file beside `path`, syncs it and
// renames it over `path`.
void writeFileAtomically(const std::string &path, const char *data, std::size_t size);

// Lists `dir` once and opens, reads the 32 title bytes at offset 188 of and
// closes every file in it. Returns the number of files read.
std::size_t readTitlesOfDirectory(const std::string &dir);

// Opens, reads the 32 title bytes at offset 188 of and closes each file,
// named relative to the folder `dir`, which is opened once.
std::size_t readTitlesIn(const std::string &dir, const std::vector<std::string> &names);

} // namespace floors
