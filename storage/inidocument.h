#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>

#include <functional>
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
    static std::unique_ptr<TIniDocument> open(const QByteArray &fileName);
    // A document of `fileName` holding what Open would read from `content`,
    // without reading the file. Throws TFileError as checkEncoding does.
    static std::unique_ptr<TIniDocument> parse(const QByteArray &fileName, QByteArray content);
    // Throws TFileError::encodingError for content in an encoding we do not
    // read (UTF-16), which must never be parsed or written over.
    static void checkEncoding(const QByteArray &fileName, QByteArrayView content);
    // The most sections a document reads. Every read of a file another
    // program may have written (an append that never stops, say) is bounded
    // by it: a file with more is refused, as one in UTF-16 is.
    static constexpr qsizetype MaxSections = 200000;
    // Throws TFileError::sizeError for content of more than MaxSections
    // sections.
    static void checkSize(const QByteArray &fileName, QByteArrayView content);
    // checkEncoding and checkSize: whether the content can be read at all.
    static void checkReadable(const QByteArray &fileName, QByteArrayView content);

    // Whether lookups can ever find a section or entry of this name: an
    // empty name or one that is a comment matches nothing.
    static bool isMatchableName(QByteArrayView name);

    QByteArray fileName() const { return m_fileName; }
    bool isChanged() const { return m_changed; }

    void sectionNames(QByteArrayList &list) const;
    void entryNames(const QByteArray &section, QByteArrayList &list) const;
    // Calls `visit(name, value)` for each entry of `section` in order,
    // comments left out, with views that last while the document is
    // unchanged. A section still kept as the lines it was read from is read
    // line by line without being taken apart into entries: a long level
    // list is read without a record a line.
    void forEachEntry(const QByteArray &section,
                      const std::function<void(QByteArrayView name, QByteArrayView value)> &visit) const;
    QByteArray valueOf(const QByteArray &section, const QByteArray &name,
                       const QByteArray &defaultValue) const;
    void setValue(const QByteArray &section, const QByteArray &name, const QByteArray &value);
    // A name and its value for setValues: views of strings the caller keeps.
    struct NamedValue
    {
        QByteArrayView name;
        QByteArrayView value;
    };
    // setValue(section, name, value) for each of `values` in order, for
    // names that differ from one another (ignoring ASCII case). When no
    // section matches `section`, the new section is made in one go.
    void setValues(const QByteArray &section, const QList<NamedValue> &values);
    void removeSection(const QByteArray &section);
    // Gives the first section matching `section` the name `newName`, in
    // its place and with its lines as they are.
    void renameSection(const QByteArray &section, const QByteArray &newName);

    // Appends the lines as written, with a blank line after every section
    // but the last (the leading comment block included).
    void getLines(QByteArrayList &list) const;
    // Replaces the content by the parse of `list`, one element a line.
    void setLines(const QByteArrayList &list);
    // Replaces the content by what Open reads from a file holding
    // `content` (a UTF-8 byte-order mark skipped); the changed flag stays.
    // Throws TFileError as checkSize does, before anything changes.
    void setContent(QByteArray content);

    // Writes the file atomically; afterwards the document holds what a
    // fresh Open of the file would. Throws TFileError; the content in memory
    // is then unchanged.
    void flush();
    // Writes `content` to the file atomically, exactly as it is (a file
    // taken back as it once was), and then holds what Open reads from it.
    // Throws TFileError as Flush and checkEncoding do; the content in
    // memory is then unchanged.
    void writeContent(const QByteArray &content);
    // Flushes when changed. The caller frees the document afterwards; when
    // this throws the document is still open.
    void close();

    // The bytes Flush writes.
    QByteArray toBytes() const;
    // The bytes the last Flush wrote to the file, and how many Flushes the
    // document has made: a caller can tell whether its step flushed and
    // what it put on disk without building the bytes again.
    QByteArray lastFlushed() const { return m_lastFlushed; }
    quint64 flushCount() const { return m_flushCount; }

private:
    struct Span
    {
        qsizetype offset = 0;
        qsizetype size = 0;
    };
    // Names and values are spans of their section's text: reading a file
    // of 100,000 lines costs a few allocations, not 200,000.
    struct Entry
    {
        Span name;
        Span value;
    };
    // Folded hash of a name -> the first position holding a name of that
    // hash; built on demand. Hashes rather than names as keys, so that
    // building it allocates no strings.
    struct NameIndex
    {
        QHash<size_t, qsizetype> firstOfHash;
        bool built = false;

        // The first of `count` names (nameAt(0) ...) matching `name`; -1
        // when none does.
        template <typename NameAt>
        qsizetype find(qsizetype count, NameAt nameAt, QByteArrayView name);
        // Keeps the index right after `name` was appended at `position`.
        void noteAppended(QByteArrayView name, qsizetype position);
    };
    // A section read from a file whose lines are exactly as they would be
    // written keeps just those lines until its entries are asked for; it is
    // written back with one copy. Most sections of "LevelList.ini" are.
    struct Section
    {
        QByteArray name;
        // The bytes its lines or entries lie in: the text it was parsed from
        // (shared by all sections parsed from it) until it changes.
        QByteArray text;
        bool ownsText = false;
        qsizetype deadBytes = 0; // of text, no longer used by an entry
        // While `raw`: its lines as written, CR LF after each.
        mutable bool raw = false;
        mutable Span lines;
        mutable std::vector<Entry> entries;
        mutable NameIndex index;
    };

    explicit TIniDocument(const QByteArray &fileName);

    static QByteArrayView view(const Section &section, Span span);
    static bool isCommentEntry(const Section &section, const Entry &entry);
    // Parses the lines of a raw section into its entries.
    static void unpack(const Section &section);
    // The entry of the trimmed, non-blank line [begin, end) of the
    // section's text.
    static Entry entryOf(const Section &section, const char *begin, const char *end);
    // Appends that entry.
    static void parseEntry(const Section &section, const char *begin, const char *end);
    // Gives the section a text of its own holding only the bytes its
    // entries use, so that appending neither copies the whole file nor
    // keeps replaced values.
    static void compact(Section &section);
    static Span appendText(Section &section, QByteArrayView bytes);

    void reset();
    void parse(const QByteArray &content);
    // Takes in the line [begin, end) of `text`, whose next line starts at
    // `next`; `canonicalEnd` tells that it ends with CR LF and holds no
    // line break.
    void addLine(const QByteArray &text, const char *begin, const char *end, const char *next,
                 bool canonicalEnd);
    void appendSection(const QByteArray &name, const QByteArray &text, qsizetype linesOffset);

    qsizetype sectionIndexOf(QByteArrayView name) const;
    qsizetype entryIndexOf(const Section &section, QByteArrayView name) const;
    // setValues by making a new section in one go; false, having done
    // nothing, when that would not be the same as setValue for each.
    bool fastSetValues(const QByteArray &section, const QList<NamedValue> &values);

    // Passes the file's bytes to write(QByteArrayView) in pieces.
    template <typename Write>
    void writeTo(Write write) const;

    QByteArray m_fileName;
    std::vector<Section> m_sections;
    bool m_changed = false;
    // Set when the content holds something that its written form does not
    // read back as (a section named like a comment after the first, a line
    // break in a value, ...): Flush then parses what it wrote.
    bool m_reparseAfterFlush = false;
    QByteArray m_lastFlushed;
    quint64 m_flushCount = 0;
    mutable NameIndex m_sectionIndex;
};

} // namespace vantorel
