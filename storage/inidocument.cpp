#include "storage/inidocument.h"

#include "storage/asciitext.h"
#include "storage/fileerror.h"
#include "storage/filesystem.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace vantorel {

namespace {

bool isComment(QByteArrayView name)
{
    return name.startsWith(';');
}

bool isMatchable(QByteArrayView name)
{
    return !name.isEmpty() && !isComment(name);
}

size_t foldedHash(QByteArrayView name)
{
    QVarLengthArray<char, 256> bytes(name.size());
    std::transform(name.begin(), name.end(), bytes.begin(), [](char c) { return foldedAscii(c); });
    return qHash(QByteArrayView(bytes.constData(), bytes.size()));
}

void trim(const char *&begin, const char *&end)
{
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
}

// Where each line of a text ends, at a CR, an LF or the text's end. The
// next CR and the next LF are each looked for once with memchr and kept
// until passed, so a file of LF or of CR lines alone is still one pass.
class TLineEnds
{
public:
    explicit TLineEnds(QByteArrayView text)
        : m_end(text.data() + text.size())
    {
    }

    const char *after(const char *p)
    {
        m_cr = nextOf('\r', m_cr, p);
        m_lf = nextOf('\n', m_lf, p);
        return std::min(m_cr, m_lf);
    }

private:
    const char *nextOf(char c, const char *known, const char *p) const
    {
        if (known && known >= p)
            return known;
        const void *found = std::memchr(p, c, size_t(m_end - p));
        return found ? static_cast<const char *>(found) : m_end;
    }

    const char *m_end;
    const char *m_cr = nullptr;
    const char *m_lf = nullptr;
};

// How often `c` stands in `text`, counted up to `most`.
qsizetype countUpTo(QByteArrayView text, char c, qsizetype most)
{
    qsizetype count = 0;
    const char *p = text.data();
    const char *const end = p + text.size();
    while (count < most && p < end && (p = static_cast<const char *>(std::memchr(p, c, size_t(end - p))))) {
        ++count;
        ++p;
    }
    return count;
}

// Whether `content` holds more than `limit` section headers, as the parse
// reads them; stops at the first one too many.
bool holdsMoreSections(QByteArrayView content, qsizetype limit)
{
    // Every header holds a '[': most files have far fewer of them.
    if (countUpTo(content, '[', limit + 1) <= limit)
        return false;
    qsizetype count = 0;
    const char *p = content.data();
    const char *const end = p + content.size();
    TLineEnds lineEnds(content);
    while (p < end) {
        const char *eol = lineEnds.after(p);
        const char *b = p;
        const char *e = eol;
        trim(b, e);
        if (e - b >= 2 && *b == '[' && e[-1] == ']' && ++count > limit)
            return true;
        p = eol + 1; // the LF of a CR LF ends an empty line
    }
    return false;
}

bool hasLineBreak(QByteArrayView text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; });
}

// Whether a non-empty name or value, written at the start or end of a line,
// reads back as it is: a line break would split the line, and the bytes a
// line is trimmed of would be lost.
bool readsBackAsText(QByteArrayView text)
{
    return !isBlank(text.front()) && !isBlank(text.back()) && !hasLineBreak(text);
}

bool readsBackAsEntryName(QByteArrayView name)
{
    // "a=b" would split at its '='; ";c=v" reads as a comment.
    return readsBackAsText(name) && !isComment(name) && !name.contains('=');
}

// Whether the line of a name that reads back and a non-empty value reads
// back as that entry: "[x=y]" reads as a section header.
bool readsBackAsEntryLine(QByteArrayView name, QByteArrayView value)
{
    return readsBackAsText(value) && !(name.startsWith('[') && value.endsWith(']'));
}

bool readsBackAsSectionName(QByteArrayView name)
{
    // A comment-like name is written as a bare comment line, which joins
    // the section before it.
    return !isComment(name) && !hasLineBreak(name);
}

// Whether a trimmed line inside a section is written back exactly as it is:
// a comment, or "name=value" with nothing to trim around the '='.
bool isWrittenAsIs(const char *begin, const char *end)
{
    if (*begin == ';')
        return true;
    const char *eq = static_cast<const char *>(std::memchr(begin, '=', size_t(end - begin)));
    return eq && (eq == begin || !isBlank(eq[-1])) && (eq + 1 == end || !isBlank(eq[1]));
}

} // namespace

template <typename NameAt>
qsizetype TIniDocument::NameIndex::find(qsizetype count, NameAt nameAt, QByteArrayView name)
{
    if (!isMatchable(name))
        return -1;
    if (!built) {
        firstOfHash.clear();
        firstOfHash.reserve(count);
        // Backwards, so the first of equal hashes is the one kept.
        for (qsizetype i = count - 1; i >= 0; --i) {
            const QByteArrayView candidate = nameAt(i);
            if (isMatchable(candidate))
                firstOfHash.insert(foldedHash(candidate), i);
        }
        built = true;
    }
    const auto it = firstOfHash.constFind(foldedHash(name));
    if (it == firstOfHash.constEnd())
        return -1;
    // Every match has this hash, so none comes before *it; another name with
    // the same hash is rare and only means looking further.
    for (qsizetype i = *it; i < count; ++i) {
        const QByteArrayView candidate = nameAt(i);
        if (isMatchable(candidate) && sameIgnoringAsciiCase(candidate, name))
            return i;
    }
    return -1;
}

void TIniDocument::NameIndex::noteAppended(QByteArrayView name, qsizetype position)
{
    if (!built || !isMatchable(name))
        return;
    const size_t hash = foldedHash(name);
    if (!firstOfHash.contains(hash))
        firstOfHash.insert(hash, position);
}

TIniDocument::TIniDocument(const QByteArray &fileName)
    : m_fileName(fileName)
{
}

std::unique_ptr<TIniDocument> TIniDocument::open(const QByteArray &fileName)
{
    QByteArray content;
    if (!fs::readRegularFile(fileName, &content))
        return std::unique_ptr<TIniDocument>(new TIniDocument(fileName));
    return parse(fileName, std::move(content));
}

std::unique_ptr<TIniDocument> TIniDocument::parse(const QByteArray &fileName, QByteArray content)
{
    checkEncoding(fileName, content);
    std::unique_ptr<TIniDocument> doc(new TIniDocument(fileName));
    doc->setContent(std::move(content));
    return doc;
}

void TIniDocument::setContent(QByteArray content)
{
    // Text editors may put a UTF-8 byte-order mark in front of the first
    // section header; it is not part of the text.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    checkSize(m_fileName, content);
    parse(content);
}

void TIniDocument::checkEncoding(const QByteArray &fileName, QByteArrayView content)
{
    // UTF-16 text read as bytes would be one mangled line, and the next
    // write would replace the real content with it.
    if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF"))
        throw TFileError::encodingError(fileName);
}

void TIniDocument::checkSize(const QByteArray &fileName, QByteArrayView content)
{
    if (holdsMoreSections(content, MaxSections))
        throw TFileError::sizeError(fileName, MaxSections);
}

void TIniDocument::checkReadable(const QByteArray &fileName, QByteArrayView content)
{
    checkEncoding(fileName, content);
    checkSize(fileName, content);
}

bool TIniDocument::isMatchableName(QByteArrayView name)
{
    return isMatchable(name);
}

QByteArrayView TIniDocument::view(const Section &section, Span span)
{
    return QByteArrayView(section.text.constData() + span.offset, span.size);
}

void TIniDocument::unpack(const Section &section)
{
    if (!section.raw)
        return;
    section.raw = false;
    // Raw lines hold no line break but their CR LF ends.
    const char *p = section.text.constData() + section.lines.offset;
    const char *const end = p + section.lines.size;
    while (p < end) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        parseEntry(section, p, eol);
        p = eol + 2;
    }
}

TIniDocument::Entry TIniDocument::entryOf(const Section &section, const char *begin, const char *end)
{
    const auto span = [&section](const char *from, const char *to) {
        return Span{from - section.text.constData(), to - from};
    };
    if (*begin == ';')
        return {span(begin, end), {}};
    const char *eq = static_cast<const char *>(std::memchr(begin, '=', size_t(end - begin)));
    if (!eq)
        return {{}, span(begin, end)};
    const char *nameEnd = eq;
    const char *valueBegin = eq + 1;
    trim(begin, nameEnd);
    trim(valueBegin, end);
    return {span(begin, nameEnd), span(valueBegin, end)};
}

void TIniDocument::parseEntry(const Section &section, const char *begin, const char *end)
{
    section.index.built = false;
    section.entries.push_back(entryOf(section, begin, end));
}

void TIniDocument::compact(Section &section)
{
    qsizetype live = 0;
    for (const Entry &entry : section.entries)
        live += entry.name.size + entry.value.size;
    QByteArray text;
    text.reserve(live + live / 2 + 64); // room for the values about to be set
    for (Entry &entry : section.entries) {
        const QByteArrayView name = view(section, entry.name);
        const QByteArrayView value = view(section, entry.value);
        entry.name.offset = text.size();
        text.append(name);
        entry.value.offset = text.size();
        text.append(value);
    }
    section.text = text;
    section.ownsText = true;
    section.deadBytes = 0;
}

TIniDocument::Span TIniDocument::appendText(Section &section, QByteArrayView bytes)
{
    const Span span{section.text.size(), bytes.size()};
    section.text.append(bytes);
    return span;
}

void TIniDocument::reset()
{
    m_sections.clear();
    m_sectionIndex.built = false;
    m_reparseAfterFlush = false;
}

void TIniDocument::parse(const QByteArray &content)
{
    reset();
    const char *p = content.constData();
    const char *const end = p + content.size();
    TLineEnds lineEnds(content);
    while (p < end) {
        const char *eol = lineEnds.after(p);
        const bool crlf = end - eol >= 2 && eol[0] == '\r' && eol[1] == '\n';
        const char *next = std::min(end, eol + (crlf ? 2 : 1));
        addLine(content, p, eol, next, crlf);
        p = next;
    }
}

void TIniDocument::addLine(const QByteArray &text, const char *begin, const char *end,
                           const char *next, bool canonicalEnd)
{
    const char *b = begin;
    const char *e = end;
    trim(b, e);
    if (b == e)
        return;
    const qsizetype nextOffset = next - text.constData();
    if (*b == ';' && m_sections.empty()) {
        appendSection(QByteArray(b, e - b), text, nextOffset); // the leading comment block
        return;
    }
    if (*b == '[' && e[-1] == ']' && e - b >= 2) {
        const QByteArray name(b + 1, e - b - 2);
        // Written as a bare comment line, such a section joins the one
        // before it, or loses the bytes a line is trimmed of.
        if (isComment(name) && (!m_sections.empty() || !readsBackAsText(name)))
            m_reparseAfterFlush = true;
        appendSection(name, text, nextOffset);
        return;
    }
    if (m_sections.empty())
        return;
    Section &section = m_sections.back();
    if (section.raw) {
        // Raw lines follow one another: a blank line between them, which
        // the file drops, leaves a gap.
        const qsizetype lineOffset = begin - text.constData();
        if (canonicalEnd && b == begin && e == end && isWrittenAsIs(b, e)
            && lineOffset == section.lines.offset + section.lines.size) {
            section.lines.size = nextOffset - section.lines.offset;
            return;
        }
        unpack(section);
    }
    parseEntry(section, b, e);
}

void TIniDocument::appendSection(const QByteArray &name, const QByteArray &text,
                                 qsizetype linesOffset)
{
    Section section;
    section.name = name;
    section.text = text;
    section.raw = true;
    section.lines = {linesOffset, 0};
    m_sections.push_back(std::move(section));
    m_sectionIndex.noteAppended(name, qsizetype(m_sections.size() - 1));
}

qsizetype TIniDocument::sectionIndexOf(QByteArrayView name) const
{
    return m_sectionIndex.find(
        qsizetype(m_sections.size()),
        [this](qsizetype i) { return QByteArrayView(m_sections[size_t(i)].name); }, name);
}

qsizetype TIniDocument::entryIndexOf(const Section &section, QByteArrayView name) const
{
    unpack(section);
    return section.index.find(
        qsizetype(section.entries.size()),
        [&section](qsizetype i) { return view(section, section.entries[size_t(i)].name); },
        name);
}

bool TIniDocument::isCommentEntry(const Section &section, const Entry &entry)
{
    return entry.value.size == 0 && isComment(view(section, entry.name));
}

void TIniDocument::sectionNames(QByteArrayList &list) const
{
    list.clear();
    for (const Section &section : m_sections) {
        if (!isComment(section.name))
            list.append(section.name);
    }
}

void TIniDocument::entryNames(const QByteArray &sectionName, QByteArrayList &list) const
{
    list.clear();
    const qsizetype s = sectionIndexOf(sectionName);
    if (s < 0)
        return;
    const Section &section = m_sections[size_t(s)];
    unpack(section);
    list.reserve(qsizetype(section.entries.size()));
    for (const Entry &entry : section.entries) {
        if (!isCommentEntry(section, entry))
            list.append(view(section, entry.name).toByteArray());
    }
}

void TIniDocument::forEachEntry(const QByteArray &sectionName,
                                const std::function<void(QByteArrayView name, QByteArrayView value)> &visit) const
{
    const qsizetype s = sectionIndexOf(sectionName);
    if (s < 0)
        return;
    const Section &section = m_sections[size_t(s)];
    const auto visitEntry = [&](const Entry &entry) {
        if (!isCommentEntry(section, entry))
            visit(view(section, entry.name), view(section, entry.value));
    };
    if (!section.raw) {
        for (const Entry &entry : section.entries)
            visitEntry(entry);
        return;
    }
    // As unpack() reads the lines, without keeping their entries.
    const char *p = section.text.constData() + section.lines.offset;
    const char *const end = p + section.lines.size;
    while (p < end) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        visitEntry(entryOf(section, p, eol));
        p = eol + 2;
    }
}

QByteArray TIniDocument::valueOf(const QByteArray &sectionName, const QByteArray &name,
                                 const QByteArray &defaultValue) const
{
    const qsizetype s = sectionIndexOf(sectionName);
    if (s < 0)
        return defaultValue;
    const Section &section = m_sections[size_t(s)];
    const qsizetype i = entryIndexOf(section, name);
    return i < 0 ? defaultValue : view(section, section.entries[size_t(i)].value).toByteArray();
}

void TIniDocument::setValue(const QByteArray &sectionName, const QByteArray &name,
                            const QByteArray &value)
{
    m_changed = true;
    if (sectionName.isEmpty() || name.isEmpty())
        return;
    qsizetype s = sectionIndexOf(sectionName);
    if (value.isEmpty()) {
        if (s < 0)
            return;
        Section &section = m_sections[size_t(s)];
        const qsizetype i = entryIndexOf(section, name);
        if (i >= 0) {
            const Entry &entry = section.entries[size_t(i)];
            section.deadBytes += entry.name.size + entry.value.size;
            section.entries.erase(section.entries.begin() + i);
            section.index.built = false;
        }
        return;
    }
    if (s < 0) {
        if (!readsBackAsSectionName(sectionName))
            m_reparseAfterFlush = true;
        appendSection(sectionName, {}, 0);
        s = qsizetype(m_sections.size() - 1);
    }
    if (!readsBackAsEntryLine(name, value))
        m_reparseAfterFlush = true;
    Section &section = m_sections[size_t(s)];
    const qsizetype i = entryIndexOf(section, name);
    if (!section.ownsText || section.deadBytes > section.text.size() / 2)
        compact(section);
    if (i >= 0) {
        Entry &entry = section.entries[size_t(i)];
        section.deadBytes += entry.value.size;
        entry.value = appendText(section, value);
        return;
    }
    if (!readsBackAsEntryName(name))
        m_reparseAfterFlush = true;
    const Span nameSpan = appendText(section, name);
    section.entries.push_back({nameSpan, appendText(section, value)});
    section.index.noteAppended(name, qsizetype(section.entries.size() - 1));
}

void TIniDocument::setValues(const QByteArray &section, const QList<NamedValue> &values)
{
    if (fastSetValues(section, values))
        return;
    for (const NamedValue &value : values)
        setValue(section, value.name.toByteArray(), value.value.toByteArray());
}

bool TIniDocument::fastSetValues(const QByteArray &sectionName, const QList<NamedValue> &values)
{
    // Only a new section, of names and values that are written as they
    // are, can be made as raw lines.
    if (values.isEmpty() || !isMatchable(sectionName) || !readsBackAsSectionName(sectionName)
        || sectionIndexOf(sectionName) >= 0)
        return false;
    qsizetype size = 0;
    for (const NamedValue &value : values) {
        if (value.name.isEmpty() || !readsBackAsEntryName(value.name))
            return false;
        // An empty value removes nothing (the names differ) and makes no
        // section.
        if (!value.value.isEmpty()) {
            if (!readsBackAsEntryLine(value.name, value.value))
                return false;
            size += value.name.size() + value.value.size() + 3;
        }
    }
    m_changed = true;
    if (size == 0)
        return true;
    QByteArray text(size, Qt::Uninitialized);
    char *out = text.data();
    const auto put = [&out](QByteArrayView bytes) {
        std::memcpy(out, bytes.data(), size_t(bytes.size()));
        out += bytes.size();
    };
    for (const NamedValue &value : values) {
        if (!value.value.isEmpty()) {
            put(value.name);
            put("=");
            put(value.value);
            put("\r\n");
        }
    }
    appendSection(sectionName, text, 0);
    m_sections.back().lines.size = size;
    m_sections.back().ownsText = true;
    return true;
}

void TIniDocument::removeSection(const QByteArray &sectionName)
{
    const qsizetype i = sectionIndexOf(sectionName);
    if (i < 0)
        return;
    m_sections.erase(m_sections.begin() + i);
    m_sectionIndex.built = false;
    m_changed = true;
}

void TIniDocument::renameSection(const QByteArray &sectionName, const QByteArray &newName)
{
    const qsizetype i = sectionIndexOf(sectionName);
    if (i < 0)
        return;
    if (!readsBackAsSectionName(newName))
        m_reparseAfterFlush = true;
    m_sections[size_t(i)].name = newName;
    m_sectionIndex.built = false;
    m_changed = true;
}

void TIniDocument::getLines(QByteArrayList &list) const
{
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section &section = m_sections[i];
        list.append(isComment(section.name) ? section.name : '[' + section.name + ']');
        unpack(section);
        for (const Entry &entry : section.entries) {
            QByteArray line = view(section, entry.name).toByteArray();
            if (!isCommentEntry(section, entry))
                line.append('=').append(view(section, entry.value));
            list.append(line);
        }
        if (i + 1 < m_sections.size())
            list.append(QByteArray());
    }
}

void TIniDocument::setLines(const QByteArrayList &list)
{
    QByteArray text;
    qsizetype size = 0;
    for (const QByteArray &line : list)
        size += line.size() + 2;
    text.reserve(size);
    for (const QByteArray &line : list)
        text.append(line).append("\r\n", 2);

    reset();
    const char *p = text.constData();
    for (const QByteArray &line : list) {
        // A line break inside an element is text here, but splits the line
        // in the file.
        const bool lineBreak = hasLineBreak(line);
        if (lineBreak)
            m_reparseAfterFlush = true;
        addLine(text, p, p + line.size(), p + line.size() + 2, !lineBreak);
        p += line.size() + 2;
    }
}

template <typename Write>
void TIniDocument::writeTo(Write write) const
{
    // Short pieces gather in `pending`; the lines of a raw section go out
    // as they lie in its text.
    QByteArray pending;
    const auto writePending = [&] {
        if (!pending.isEmpty())
            write(QByteArrayView(pending));
        pending.resize(0);
    };
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section &section = m_sections[i];
        const bool pseudo = isComment(section.name);
        if (pseudo)
            pending.append(section.name).append("\r\n", 2);
        else
            pending.append('[').append(section.name).append("]\r\n", 3);
        if (section.raw) {
            writePending();
            write(view(section, section.lines));
        } else {
            for (const Entry &entry : section.entries) {
                pending.append(view(section, entry.name));
                if (!isCommentEntry(section, entry))
                    pending.append('=').append(view(section, entry.value));
                pending.append("\r\n", 2);
            }
        }
        if (i + 1 < m_sections.size() && !pseudo)
            pending.append("\r\n", 2);
    }
    writePending();
}

QByteArray TIniDocument::toBytes() const
{
    qsizetype size = 0;
    for (const Section &section : m_sections) {
        size += section.name.size() + 6;
        if (section.raw)
            size += section.lines.size;
        for (const Entry &entry : section.entries)
            size += entry.name.size + entry.value.size + 3;
    }
    QByteArray out;
    out.reserve(size);
    writeTo([&out](QByteArrayView piece) { out.append(piece); });
    return out;
}

void TIniDocument::flush()
{
    // One buffer, written whole and kept: the caller's record of what is on
    // disk shares it.
    QByteArray content = toBytes();
    fs::writeFileAtomically(m_fileName, content);
    if (m_reparseAfterFlush) {
        // What is written reads back differently (a section named like a
        // comment merges into the one before it): hold what a reader sees.
        parse(content);
    }
    m_lastFlushed = std::move(content);
    ++m_flushCount;
}

void TIniDocument::writeContent(const QByteArray &content)
{
    checkEncoding(m_fileName, content);
    fs::writeFileAtomically(m_fileName, content);
    setContent(content);
    // The file holds what it would after a fresh Open: nothing to write.
    m_changed = false;
    m_lastFlushed = content;
    ++m_flushCount;
}

void TIniDocument::close()
{
    if (m_changed)
        flush();
}

} // namespace vantorel
