#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>

#include <memory>
#include <vector>

namespace vantorel {

// An INI file held in memory: read whole when opened, changed in memory,
// written whole on Flush. The text format is shared with the game, so the
// parse and write rules below are exact, byte for byte:
// - lines end at CR LF, LF or CR; bytes 0..32 are trimmed from both ends of
//   each line and blank lines are dropped;
// - "[name]" starts a section; a line starting with ';' is a comment; lines
//   before the first section are dropped up to the first comment, which
//   starts a leading comment block;
// - "name=value" is split at the first '='; a line without '=' is an entry
//   with an empty name;
// - names match ignoring the case of ASCII letters only; the first match wins;
// - written lines end with CR LF; one blank line separates sections.
class TIniDocument
{
public:
    // Reads `fileName` if a file exists there; otherwise starts empty.
    // Throws TFileError when the file exists but cannot be read.
    static std::unique_ptr<TIniDocument> Open(const QByteArray &fileName);

    QByteArray fileName() const { return m_fileName; }
    bool isChanged() const { return m_changed; }

    void SectionNames(QByteArrayList &list) const;
    void EntryNames(const QByteArray &section, QByteArrayList &list) const;
    QByteArray ValueOf(const QByteArray &section, const QByteArray &name,
                       const QByteArray &defaultValue) const;
    void SetValue(const QByteArray &section, const QByteArray &name, const QByteArray &value);
    void RemoveSection(const QByteArray &section);

    // Appends the lines as written, with a blank line after every section
    // but the last (the leading comment block included).
    void GetLines(QByteArrayList &list) const;
    // Replaces the content by the parse of `list`, one element a line.
    void SetLines(const QByteArrayList &list);

    // Writes the file atomically, then reparses what was written. Throws
    // TFileError; the content in memory is then unchanged.
    void Flush();
    // Flushes when changed. The caller frees the document afterwards; when
    // this throws the document is still open.
    void Close();

    // The bytes Flush writes.
    QByteArray toBytes() const;

private:
    struct Entry
    {
        QByteArray name;
        QByteArray value;
    };
    struct Section
    {
        QByteArray name;
        std::vector<Entry> entries;
        // Upper-cased entry name -> index of its first entry; built on demand.
        mutable QHash<QByteArray, qsizetype> index;
        mutable bool indexed = false;

        const Entry *find(const QByteArray &key) const;
        qsizetype indexOf(const QByteArray &key) const;
    };

    explicit TIniDocument(const QByteArray &fileName);

    void parse(const QByteArray &bytes);
    void parseLine(const char *begin, const char *end);
    Section *findSection(const QByteArray &name);
    const Section *findSection(const QByteArray &name) const;
    qsizetype sectionIndexOf(const QByteArray &name) const;
    void appendSection(const QByteArray &name);
    // Calls line(...) for each line as written; GetLines also wants a
    // blank line after a leading comment block, the file does not.
    template <typename Emit>
    void forEachLine(bool blankAfterComments, Emit line) const;

    QByteArray m_fileName;
    std::vector<Section> m_sections;
    bool m_changed = false;
    // Upper-cased section name -> index of its first section; built on demand.
    mutable QHash<QByteArray, qsizetype> m_sectionIndex;
    mutable bool m_sectionsIndexed = false;
};

} // namespace vantorel
