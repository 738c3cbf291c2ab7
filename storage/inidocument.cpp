#include "storage/inidocument.h"

#include "storage/filesystem.h"

#include <cstring>

namespace vantorel {

namespace {

bool isComment(const QByteArray &name)
{
    return name.startsWith(';');
}

// Names are compared with only the ASCII letters folded.
QByteArray foldKey(const QByteArray &name)
{
    for (const char c : name) {
        if (c >= 'a' && c <= 'z')
            return name.toUpper();
    }
    return name; // already folded: no copy
}

bool isMatchable(const QByteArray &name)
{
    return !name.isEmpty() && !isComment(name);
}

bool isTrimmed(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

void trim(const char *&begin, const char *&end)
{
    while (begin < end && isTrimmed(*begin))
        ++begin;
    while (end > begin && isTrimmed(end[-1]))
        --end;
}

QByteArray bytes(const char *begin, const char *end)
{
    return QByteArray(begin, end - begin);
}

} // namespace

const TIniDocument::Entry *TIniDocument::Section::find(const QByteArray &key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : &entries[size_t(i)];
}

qsizetype TIniDocument::Section::indexOf(const QByteArray &name) const
{
    if (!isMatchable(name))
        return -1;
    if (!indexed) {
        index.clear();
        index.reserve(qsizetype(entries.size()));
        // Backwards, so the first of equal names is the one kept.
        for (qsizetype i = qsizetype(entries.size()) - 1; i >= 0; --i) {
            if (isMatchable(entries[size_t(i)].name))
                index.insert(foldKey(entries[size_t(i)].name), i);
        }
        indexed = true;
    }
    return index.value(foldKey(name), -1);
}

TIniDocument::TIniDocument(const QByteArray &fileName)
    : m_fileName(fileName)
{
}

std::unique_ptr<TIniDocument> TIniDocument::Open(const QByteArray &fileName)
{
    std::unique_ptr<TIniDocument> doc(new TIniDocument(fileName));
    if (fs::fileExists(fileName)) {
        QByteArray content = fs::readFile(fileName);
        // Text editors may put a UTF-8 byte-order mark in front of the
        // first section header; it is not part of the text.
        if (content.startsWith("\xEF\xBB\xBF"))
            content.remove(0, 3);
        doc->parse(content);
    }
    return doc;
}

void TIniDocument::parse(const QByteArray &content)
{
    m_sections.clear();
    m_sectionsIndexed = false;
    const char *p = content.constData();
    const char *const end = p + content.size();
    while (p < end) {
        const char *eol = p;
        while (eol < end && *eol != '\n' && *eol != '\r')
            ++eol;
        parseLine(p, eol);
        if (eol < end && *eol == '\r' && eol + 1 < end && eol[1] == '\n')
            ++eol;
        p = eol + 1;
    }
}

void TIniDocument::parseLine(const char *begin, const char *end)
{
    trim(begin, end);
    if (begin == end)
        return;
    const bool comment = *begin == ';';
    if (comment && m_sections.empty()) {
        appendSection(bytes(begin, end)); // the leading comment block
        return;
    }
    if (*begin == '[' && end[-1] == ']' && end - begin >= 2) {
        appendSection(bytes(begin + 1, end - 1));
        return;
    }
    if (m_sections.empty())
        return;
    Section &section = m_sections.back();
    section.indexed = false;
    if (comment) {
        section.entries.push_back({bytes(begin, end), {}});
        return;
    }
    const char *eq = static_cast<const char *>(std::memchr(begin, '=', size_t(end - begin)));
    if (!eq) {
        section.entries.push_back({{}, bytes(begin, end)});
        return;
    }
    const char *nameEnd = eq;
    const char *valueBegin = eq + 1;
    trim(begin, nameEnd);
    trim(valueBegin, end);
    section.entries.push_back({bytes(begin, nameEnd), bytes(valueBegin, end)});
}

void TIniDocument::appendSection(const QByteArray &name)
{
    m_sections.push_back({name, {}, {}, false});
    if (m_sectionsIndexed && isMatchable(name)) {
        const QByteArray key = foldKey(name);
        if (!m_sectionIndex.contains(key))
            m_sectionIndex.insert(key, qsizetype(m_sections.size() - 1));
    }
}

qsizetype TIniDocument::sectionIndexOf(const QByteArray &name) const
{
    if (!isMatchable(name))
        return -1;
    if (!m_sectionsIndexed) {
        m_sectionIndex.clear();
        m_sectionIndex.reserve(qsizetype(m_sections.size()));
        for (qsizetype i = qsizetype(m_sections.size()) - 1; i >= 0; --i) {
            if (isMatchable(m_sections[size_t(i)].name))
                m_sectionIndex.insert(foldKey(m_sections[size_t(i)].name), i);
        }
        m_sectionsIndexed = true;
    }
    return m_sectionIndex.value(foldKey(name), -1);
}

TIniDocument::Section *TIniDocument::findSection(const QByteArray &name)
{
    const qsizetype i = sectionIndexOf(name);
    return i < 0 ? nullptr : &m_sections[size_t(i)];
}

const TIniDocument::Section *TIniDocument::findSection(const QByteArray &name) const
{
    const qsizetype i = sectionIndexOf(name);
    return i < 0 ? nullptr : &m_sections[size_t(i)];
}

void TIniDocument::SectionNames(QByteArrayList &list) const
{
    list.clear();
    for (const Section &section : m_sections) {
        if (!isComment(section.name))
            list.append(section.name);
    }
}

void TIniDocument::EntryNames(const QByteArray &sectionName, QByteArrayList &list) const
{
    list.clear();
    const Section *section = findSection(sectionName);
    if (!section)
        return;
    for (const Entry &entry : section->entries) {
        if (!(isComment(entry.name) && entry.value.isEmpty()))
            list.append(entry.name);
    }
}

QByteArray TIniDocument::ValueOf(const QByteArray &sectionName, const QByteArray &name,
                                 const QByteArray &defaultValue) const
{
    const Section *section = findSection(sectionName);
    const Entry *entry = section ? section->find(name) : nullptr;
    return entry ? entry->value : defaultValue;
}

void TIniDocument::SetValue(const QByteArray &sectionName, const QByteArray &name,
                            const QByteArray &value)
{
    m_changed = true;
    if (sectionName.isEmpty() || name.isEmpty())
        return;
    Section *section = findSection(sectionName);
    if (value.isEmpty()) {
        const qsizetype i = section ? section->indexOf(name) : -1;
        if (i >= 0) {
            section->entries.erase(section->entries.begin() + i);
            section->indexed = false;
        }
        return;
    }
    if (!section) {
        appendSection(sectionName);
        section = &m_sections.back();
    }
    const qsizetype i = section->indexOf(name);
    if (i >= 0) {
        section->entries[size_t(i)].value = value;
        return;
    }
    section->entries.push_back({name, value});
    if (section->indexed && isMatchable(name))
        section->index.insert(foldKey(name), qsizetype(section->entries.size() - 1));
}

void TIniDocument::RemoveSection(const QByteArray &sectionName)
{
    const qsizetype i = sectionIndexOf(sectionName);
    if (i < 0)
        return;
    m_sections.erase(m_sections.begin() + i);
    m_sectionsIndexed = false;
    m_changed = true;
}

template <typename Emit>
void TIniDocument::forEachLine(bool blankAfterComments, Emit line) const
{
    // line(a, b, c) receives a line in up to three pieces, so that writing
    // builds no temporary strings.
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section &section = m_sections[i];
        const bool pseudo = isComment(section.name);
        if (pseudo)
            line(section.name, {}, {});
        else
            line("[", section.name, "]");
        for (const Entry &entry : section.entries) {
            if (isComment(entry.name) && entry.value.isEmpty())
                line(entry.name, {}, {});
            else
                line(entry.name, "=", entry.value);
        }
        if (i + 1 < m_sections.size() && (blankAfterComments || !pseudo))
            line({}, {}, {});
    }
}

void TIniDocument::GetLines(QByteArrayList &list) const
{
    forEachLine(true, [&list](QByteArrayView a, QByteArrayView b, QByteArrayView c) {
        QByteArray line;
        line.reserve(a.size() + b.size() + c.size());
        list.append(line.append(a).append(b).append(c));
    });
}

void TIniDocument::SetLines(const QByteArrayList &list)
{
    m_sections.clear();
    m_sectionsIndexed = false;
    for (const QByteArray &line : list)
        parseLine(line.constBegin(), line.constEnd());
}

QByteArray TIniDocument::toBytes() const
{
    qsizetype size = 0;
    for (const Section &section : m_sections) {
        size += section.name.size() + 6;
        for (const Entry &entry : section.entries)
            size += entry.name.size() + entry.value.size() + 3;
    }
    QByteArray out;
    out.reserve(size);
    forEachLine(false, [&out](QByteArrayView a, QByteArrayView b, QByteArrayView c) {
        out.append(a).append(b).append(c).append("\r\n", 2);
    });
    return out;
}

void TIniDocument::Flush()
{
    const QByteArray content = toBytes();
    fs::writeFileAtomically(m_fileName, content);
    // What was written may read back differently (a section named like a
    // comment merges into the one before it): hold what a reader will see.
    parse(content);
}

void TIniDocument::Close()
{
    if (m_changed)
        Flush();
}

} // namespace vantorel
