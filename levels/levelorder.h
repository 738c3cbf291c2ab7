#pragma once

#include "levels/levellist.h"
#include "storage/packedbytes.h"

#include <vector>

class QRandomGenerator;

// New orders for the rows of a level list, each given as the list of old
// row numbers in the new order: row i of the result is row from[i] of the
// level entries ("file name <title>") passed in. Rows left out are removed.
namespace vantorel {

// Sorted as the file browser sorts its rows: by the text shown, ignoring
// case, rows equal but for case by their bytes. By file name the rows
// compare as "file name <title>", by title as "title <file name>".
// Descending is the ascending order backwards.
enum class TLevelSortKey { FileName, Title };
std::vector<int> sortedLevelRows(const TPackedBytes &entries, TLevelSortKey key, bool descending);

std::vector<int> reversedLevelRows(int count);

// A uniformly random order (each of the count! orders equally likely).
std::vector<int> shuffledLevelRows(int count, QRandomGenerator &random);

// Every row but those whose level an earlier row already holds.
std::vector<int> withoutDuplicateLevels(const TPackedBytes &entries);

// Whether `from` keeps every one of `count` rows where it is.
bool keepsLevelRows(const std::vector<int> &from, int count);

} // namespace vantorel
