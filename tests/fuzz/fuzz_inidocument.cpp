// Any bytes as an INI file: the document must never crash, and what it
// reports, what it writes and what it reads back must agree.

#include "storage/fileerror.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"

#include "fuzzfile.h"


using vantorel::TIniDocument;

namespace {

QByteArrayList nonEmptyLines(const QByteArray &bytes)
{
    QByteArrayList lines;
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines;
}

void checkLookupsAgree(const TIniDocument &doc)
{
    static const QByteArray missing("\x01missing");
    QByteArrayList sections;
    doc.sectionNames(sections);
    for (const QByteArray &section : std::as_const(sections)) {
        FUZZ_CHECK(!section.startsWith(';'));
        QByteArrayList names;
        doc.entryNames(section, names);
        for (const QByteArray &name : std::as_const(names)) {
            const QByteArray value = doc.valueOf(section, name, missing);
            // Every listed name can be looked up, except the empty one.
            FUZZ_CHECK(name.isEmpty() == (value == missing));
        }
    }
}

// The document holds what a fresh reader of its file sees.
void checkHoldsTheFile(const TIniDocument &doc)
{
    FUZZ_CHECK(TIniDocument::open(doc.fileName())->toBytes() == doc.toBytes());
    checkLookupsAgree(doc);
}

// Flush writes exactly the bytes the document holds, and then holds the file.
void flushAndCheck(TIniDocument &doc)
{
    const QByteArray bytes = doc.toBytes();
    doc.flush();
    FUZZ_CHECK(fuzzRead(doc.fileName()) == bytes);
    checkHoldsTheFile(doc);
}

// Edits on what was read, with names and values taken from the input:
// the document then writes exactly what it holds, and holds what a fresh
// reader of the file sees.
void editAndCheck(TIniDocument &doc, const QByteArray &text)
{
    QByteArrayList sections;
    doc.sectionNames(sections);
    for (qsizetype i = 0; i < sections.size() && i < 3; ++i) {
        QByteArrayList names;
        doc.entryNames(sections[i], names);
        if (!names.isEmpty())
            doc.setValue(sections[i], names.first(), {});
        if (names.size() > 1)
            doc.setValue(sections[i], names.last(), text);
        doc.setValue(sections[i], "added", "v");
    }
    if (sections.size() > 3)
        doc.removeSection(sections[3]);
    doc.setValue(text, "001", "x.qlv");
    doc.setValue("New", text, "y.qlv");
    flushAndCheck(doc);
}

// Lines given whole, as adding a game mode does: the document's own lines
// read as its written bytes do; with a header made from the input and the
// input's own lines after them, the write again equals a fresh read.
void setLinesAndCheck(TIniDocument &doc, const QByteArray &input, const QByteArray &text)
{
    const QByteArray written = doc.toBytes();
    const QByteArray copy = fuzzScratchDir() + "/copy.ini";
    fuzzWrite(copy, reinterpret_cast<const uint8_t *>(written.constData()), size_t(written.size()));
    QByteArrayList lines;
    doc.getLines(lines);
    doc.setLines(lines);
    FUZZ_CHECK(doc.toBytes() == TIniDocument::open(copy)->toBytes());

    lines.append('[' + text + ']');
    lines.append(input.split('\n'));
    doc.setLines(lines);
    flushAndCheck(doc);
}

// A level list saved as the editor saves one: a game mode read from the
// file, or one named by the input, gets rows made of the input's lines.
void saveLevelListAndCheck(TIniDocument &doc, const QByteArray &input, const QByteArray &text)
{
    QByteArrayList sections;
    doc.sectionNames(sections);
    const QByteArray mode = sections.isEmpty() ? text : sections.constLast();
    vantorel::saveLevelList(doc, mode, input.split('\n'));
    checkHoldsTheFile(doc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray path = fuzzScratchDir() + "/LevelList.ini";
    fuzzWrite(path, data, size);

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // UTF-16 text is refused whole rather than read as mangled bytes.
    if (input.startsWith("\xFF\xFE") || input.startsWith("\xFE\xFF")) {
        bool refused = false;
        try {
            TIniDocument::open(path);
        } catch (const vantorel::TFileError &) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        return 0;
    }

    auto doc = TIniDocument::open(path);
    checkLookupsAgree(*doc);

    // getLines and the written bytes hold the same lines; getLines only adds
    // separators.
    QByteArrayList lines;
    doc->getLines(lines);
    lines.removeAll(QByteArray());
    const QByteArray bytes = doc->toBytes();
    FUZZ_CHECK(lines == nonEmptyLines(bytes));

    flushAndCheck(*doc);
    const QByteArray settled = doc->toBytes();

    // Writing again reaches a fixed point: only a section named like a
    // comment changes shape, once.
    doc->flush();
    FUZZ_CHECK(fuzzRead(path) == settled);
    FUZZ_CHECK(doc->toBytes() == settled);

    const QByteArray text = input.left(12);
    editAndCheck(*doc, text);
    setLinesAndCheck(*doc, input, text);
    saveLevelListAndCheck(*doc, input, text);
    return 0;
}
