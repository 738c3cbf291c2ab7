#include "storage/mergechange.h"

#include "storage/asciitext.h"
#include "storage/inidocument.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace vantorel {

namespace {

// A section as lines: its header (none for the leading comment block) and
// its entries, as the document writes them.
struct Block
{
    QByteArray key;
    QByteArrayList lines;
};

// The key of the leading comment block: no header key is like it, as those
// hold a NUL.
const QByteArray LeadingKey = ";";

// The sections of `text` as a reader of the written file sees them: a line
// "[...]" starts one, whatever the document held when it wrote it.
std::vector<Block> blocksOf(const QByteArray &text)
{
    QByteArrayList lines;
    TIniDocument::Parse(QByteArray(), text)->GetLines(lines);
    std::vector<Block> blocks;
    QHash<QByteArray, int> seen;
    for (const QByteArray &line : std::as_const(lines)) {
        const QByteArrayView bare = trimmedBlanks(line);
        if (bare.isEmpty())
            continue; // the blank line between sections
        if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') {
            const QByteArray folded = bare.sliced(1, bare.size() - 2).toByteArray().toUpper(); // ASCII only
            const int occurrence = seen[folded]++;
            blocks.push_back({folded + '\0' + QByteArray::number(occurrence), {line}});
        } else if (blocks.empty()) {
            blocks.push_back({LeadingKey, {line}});
        } else {
            blocks.back().lines.append(line);
        }
    }
    return blocks;
}

QHash<QByteArray, const Block *> byKey(const std::vector<Block> &blocks)
{
    QHash<QByteArray, const Block *> map;
    for (const Block &block : blocks)
        map.insert(block.key, &block);
    return map;
}

} // namespace

QByteArrayList MergeChange(const QByteArray &from, const QByteArray &to, const QByteArray &current)
{
    const std::vector<Block> fromBlocks = blocksOf(from);
    const std::vector<Block> toBlocks = blocksOf(to);
    const std::vector<Block> currentBlocks = blocksOf(current);
    const QHash<QByteArray, const Block *> fromMap = byKey(fromBlocks);
    const QHash<QByteArray, const Block *> toMap = byKey(toBlocks);

    QSet<QByteArray> touched; // changed, added or removed by the change
    std::vector<const Block *> changed;
    for (const Block &block : toBlocks) {
        const Block *before = fromMap.value(block.key);
        if (!before || before->lines != block.lines) {
            touched.insert(block.key);
            changed.push_back(&block);
        }
    }
    for (const Block &block : fromBlocks) {
        if (!toMap.contains(block.key))
            touched.insert(block.key);
    }

    std::vector<const Block *> result;
    // The leading comment block can only stand first.
    if (touched.contains(LeadingKey)) {
        if (const Block *leading = toMap.value(LeadingKey))
            result.push_back(leading);
    } else if (!currentBlocks.empty() && currentBlocks.front().key == LeadingKey) {
        result.push_back(&currentBlocks.front());
    }
    for (const Block &block : currentBlocks) {
        if (block.key != LeadingKey && !touched.contains(block.key))
            result.push_back(&block);
    }
    for (const Block *block : changed) {
        if (block->key != LeadingKey)
            result.push_back(block);
    }

    QByteArrayList lines;
    for (const Block *block : result)
        lines += block->lines;
    return lines;
}

} // namespace vantorel
