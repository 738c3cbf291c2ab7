#include "storage/mergechange.h"

#include "storage/asciitext.h"
#include "storage/threewaymerge.h"

#include <QHash>

#include <optional>
#include <vector>

namespace vantorel {

namespace {

const QByteArray Utf8Mark = "\xEF\xBB\xBF";
// The key of the lines before the first section: no folded name is like
// it, as a header never holds a line break.
const QByteArray LeadingKey = "\n";

// A section as the file holds it.
struct Block
{
    QByteArray key;    // its name folded to upper case; LeadingKey before the first
    QByteArray header; // its header line, trimmed; empty before the first
    QByteArray raw;    // its lines as the file holds them, line breaks and blank lines included
    // Its other lines as the document reads and writes them (blank ones
    // and, before the first section, those before the first comment left
    // out): the form in which two versions are compared.
    QByteArrayList lines;

    bool sameAs(const Block &other) const { return header == other.header && lines == other.lines; }
    QByteArray name() const
    {
        return key == LeadingKey ? QByteArray() : header.sliced(1, header.size() - 2);
    }
};

struct SplitText
{
    QByteArray mark; // a UTF-8 byte-order mark in front, which is no text
    std::vector<Block> blocks;
};

// A content line as the document writes it back: a comment as it is,
// "name=value" trimmed around the '=', a line without '=' after one.
QByteArray documentLine(QByteArrayView bare)
{
    if (bare.front() == ';')
        return bare.toByteArray();
    const qsizetype eq = bare.indexOf('=');
    if (eq < 0)
        return '=' + bare.toByteArray();
    return trimmedBlanks(bare.first(eq)).toByteArray() + '=' + trimmedBlanks(bare.sliced(eq + 1)).toByteArray();
}

bool isHeader(QByteArrayView bare)
{
    return bare.size() >= 2 && bare.front() == '[' && bare.back() == ']';
}

SplitText split(const QByteArray &text)
{
    SplitText result;
    qsizetype pos = 0;
    if (text.startsWith(Utf8Mark)) {
        result.mark = Utf8Mark;
        pos = Utf8Mark.size();
    }
    bool commentSeen = false; // before the first section
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n')
            ++end;
        qsizetype next = end;
        if (next < text.size())
            next += text.at(next) == '\r' && next + 1 < text.size() && text.at(next + 1) == '\n' ? 2 : 1;
        const QByteArrayView raw = QByteArrayView(text).sliced(pos, next - pos);
        const QByteArrayView bare = trimmedBlanks(QByteArrayView(text).sliced(pos, end - pos));
        pos = next;
        if (isHeader(bare)) {
            const QByteArray header = bare.toByteArray();
            result.blocks.push_back({header.sliced(1, header.size() - 2).toUpper(), header, raw.toByteArray(), {}});
            continue;
        }
        if (result.blocks.empty())
            result.blocks.push_back({LeadingKey, {}, {}, {}});
        Block &block = result.blocks.back();
        block.raw += raw;
        if (bare.isEmpty())
            continue;
        if (block.key == LeadingKey && !commentSeen) {
            // The document drops these lines; a comment starts what it keeps.
            if (bare.front() != ';')
                continue;
            commentSeen = true;
        }
        block.lines.append(documentLine(bare));
    }
    return result;
}

bool isBlankLine(QByteArrayView line)
{
    return trimmedBlanks(line).isEmpty();
}

// Drops the blank lines at the end of `text`, keeping the line break of
// its last line that is not blank.
void chopBlankLines(QByteArray &text)
{
    qsizetype last = text.size();
    while (last > 0 && isBlank(text.at(last - 1)))
        --last;
    if (last == 0) {
        text.clear();
        return;
    }
    qsizetype end = last;
    while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n')
        ++end;
    if (end < text.size())
        end += text.at(end) == '\r' && end + 1 < text.size() && text.at(end + 1) == '\n' ? 2 : 1;
    text.truncate(end);
}

bool endsWithBlankLine(const QByteArray &text)
{
    if (!text.endsWith('\n') && !text.endsWith('\r'))
        return false;
    qsizetype end = text.size() - (text.endsWith("\r\n") ? 2 : 1);
    qsizetype begin = end;
    while (begin > 0 && text.at(begin - 1) != '\n' && text.at(begin - 1) != '\r')
        --begin;
    return begin == 0 ? false : isBlankLine(QByteArrayView(text).sliced(begin, end - begin));
}

using Group = std::vector<const Block *>;

bool sameGroup(const Group &a, const Group &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Block *x, const Block *y) { return x->sameAs(*y); });
}

// The number of a level key: "001" ... "999", "1000", ...; 0 for any
// other name.
int levelNumber(QByteArrayView name)
{
    if (name.size() < 3 || (name.size() > 3 && name.front() == '0') || name.size() > 9)
        return 0;
    int number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

QByteArray levelKey(int number)
{
    return QByteArray::number(number).rightJustified(3, '0');
}

// A section's lines for merging: the level entries as 'R' + file name,
// in order, every other line as 'L' + line. None when its level keys do
// not run "001", "002", ... down the section: renumbering would then
// change what the game reads.
std::optional<QByteArrayList> mergeItems(const Block &block)
{
    QByteArrayList items;
    int rows = 0;
    for (const QByteArray &line : block.lines) {
        const qsizetype eq = line.indexOf('=');
        const int number = block.key == LeadingKey || eq < 0 ? 0 : levelNumber(QByteArrayView(line).first(eq));
        if (number == 0) {
            items.append('L' + line);
            continue;
        }
        if (number != ++rows)
            return std::nullopt;
        items.append('R' + line.sliced(eq + 1));
    }
    return items;
}

// Both changed the section: their changes line by line, when they neither
// overlap nor change the header both.
std::optional<Block> mergeBlocks(const Block &from, const Block &to, const Block &current)
{
    QByteArray header;
    if (current.header == from.header)
        header = to.header;
    else if (to.header == from.header)
        header = current.header;
    else
        return std::nullopt;
    const std::optional<QByteArrayList> base = mergeItems(from);
    const std::optional<QByteArrayList> ours = mergeItems(to);
    const std::optional<QByteArrayList> theirs = mergeItems(current);
    if (!base || !ours || !theirs)
        return std::nullopt;
    const std::optional<QList<TMergedItem>> merged = mergeThreeWay(*base, *ours, *theirs);
    if (!merged)
        return std::nullopt;
    Block block{current.key, header, {}, {}};
    if (!header.isEmpty())
        block.raw = header + "\r\n";
    int rows = 0;
    for (const TMergedItem &item : *merged) {
        const QByteArrayList &side = item.side == TMergedItem::Base ? *base
                                   : item.side == TMergedItem::Ours ? *ours
                                                                    : *theirs;
        const QByteArray &text = side.at(item.index);
        const QByteArray line = text.front() == 'R' ? levelKey(++rows) + '=' + text.sliced(1) : text.sliced(1);
        block.lines.append(line);
        block.raw += line + "\r\n";
    }
    return block;
}

// What becomes of the sections of one name.
struct Outcome
{
    enum Kind { KeepCurrent, TakeTo, Merged };
    Kind kind = KeepCurrent;
    std::optional<Block> merged;
};

class Merger
{
public:
    Merger(const QByteArray &from, const QByteArray &to, const QByteArray &current, TMergeConflict conflict)
        : m_from(split(from))
        , m_to(split(to))
        , m_current(split(current))
        , m_conflict(conflict)
    {
    }

    TMergedFile run();

private:
    static QHash<QByteArray, Group> groups(const SplitText &text, QByteArrayList &order)
    {
        QHash<QByteArray, Group> map;
        for (const Block &block : text.blocks) {
            Group &group = map[block.key];
            if (group.empty() && !order.contains(block.key))
                order.append(block.key);
            group.push_back(&block);
        }
        return map;
    }
    Outcome decide(const Group &from, const Group &to, const Group &current, TMergedFile &result) const;
    Outcome conflict(QByteArrayList &list, const QByteArray &name) const
    {
        list.append(name);
        return {m_conflict == TMergeConflict::TakeChange ? Outcome::TakeTo : Outcome::KeepCurrent, {}};
    }

    SplitText m_from;
    SplitText m_to;
    SplitText m_current;
    TMergeConflict m_conflict;
};

Outcome Merger::decide(const Group &from, const Group &to, const Group &current, TMergedFile &result) const
{
    if (sameGroup(from, to) || sameGroup(current, to))
        return {};
    if (sameGroup(current, from))
        return {Outcome::TakeTo, {}};
    const Group &named = !current.empty() ? current : !to.empty() ? to : from;
    const QByteArray name = named.front()->name();
    if (from.size() > 1 || to.size() > 1 || current.size() > 1)
        return conflict(result.ambiguous, name);
    // A section that one side removed and the other changed is a conflict too.
    if (from.size() != 1 || to.size() != 1 || current.size() != 1)
        return conflict(result.conflicts, name);
    std::optional<Block> merged = mergeBlocks(*from.front(), *to.front(), *current.front());
    if (!merged)
        return conflict(result.conflicts, name);
    return {Outcome::Merged, std::move(merged)};
}

TMergedFile Merger::run()
{
    TMergedFile result;
    QByteArrayList order;
    const QHash<QByteArray, Group> fromGroups = groups(m_from, order);
    const QHash<QByteArray, Group> toGroups = groups(m_to, order);
    const QHash<QByteArray, Group> currentGroups = groups(m_current, order);
    QHash<QByteArray, Outcome> outcomes;
    for (const QByteArray &key : std::as_const(order)) {
        outcomes.insert(key, decide(fromGroups.value(key), toGroups.value(key), currentGroups.value(key), result));
    }
    const auto kind = [&outcomes](const QByteArray &key) { return outcomes.value(key).kind; };

    QByteArray body;
    bool tailKept = true; // the body ends as `current` does
    const auto breakLine = [&body] {
        if (!body.isEmpty() && !body.endsWith('\n') && !body.endsWith('\r'))
            body += "\r\n";
    };
    // The sections taking a new form, with the lines before the first
    // section first of all.
    std::vector<const Block *> moved;
    const auto newForm = [&](const Block &block) -> const Block * {
        const Outcome &outcome = outcomes[block.key];
        return outcome.kind == Outcome::Merged ? &*outcome.merged : &block;
    };
    for (const Block &block : m_to.blocks) {
        if (kind(block.key) == Outcome::KeepCurrent)
            continue;
        // A merged section stands once, however many `to` holds.
        const Block *form = newForm(block);
        if (std::find(moved.begin(), moved.end(), form) == moved.end())
            moved.push_back(form);
    }
    if (const auto leading = std::find_if(moved.begin(), moved.end(),
                                          [](const Block *b) { return b->key == LeadingKey; });
        leading != moved.end()) {
        body += (*leading)->raw;
        moved.erase(leading);
    }
    for (const Block &block : m_current.blocks) {
        if (kind(block.key) != Outcome::KeepCurrent) {
            tailKept = false;
            continue;
        }
        breakLine();
        body += block.raw;
        tailKept = true;
    }
    for (const Block *block : moved) {
        QByteArray text = block->raw;
        chopBlankLines(text);
        breakLine();
        if (!body.isEmpty() && !endsWithBlankLine(body))
            body += "\r\n";
        body += text;
        tailKept = false;
    }
    if (!tailKept)
        chopBlankLines(body);
    result.bytes = body.isEmpty() ? body : m_current.mark + body;
    return result;
}

} // namespace

TMergedFile mergeChange(const QByteArray &from, const QByteArray &to, const QByteArray &current,
                        TMergeConflict conflict)
{
    return Merger(from, to, current, conflict).run();
}

} // namespace vantorel
