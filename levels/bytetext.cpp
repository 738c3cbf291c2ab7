#include "levels/bytetext.h"

#include "storage/filesystem.h"

#include <QStringDecoder>

namespace vantorel {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unused
// codes map to the C1 controls of the same value.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar *appendCp1252(QChar *out, QByteArrayView bytes)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(Cp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

// Decodes `bytes` to `out`, which has room for bytes.size() characters
// (no decoding makes more); returns the end of what it wrote.
QChar *appendDisplayText(QChar *out, QByteArrayView bytes)
{
    if (fs::nameCodePage() == fs::TNameCodePage::System) {
        // Qt's decoder of the ANSI code page drops a NUL byte at the end. A
        // NUL byte is NUL in every code page (no character's second byte),
        // so the bytes are decoded around them.
        QStringDecoder system(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        for (;;) {
            const qsizetype nul = bytes.indexOf('\0');
            out = system.appendToBuffer(out, nul < 0 ? bytes : bytes.first(nul));
            if (nul < 0)
                return out;
            *out++ = QChar(u'\0');
            bytes = bytes.sliced(nul + 1);
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar *end = utf8.appendToBuffer(out, bytes);
    return utf8.hasError() ? appendCp1252(out, bytes) : end;
}

// Whether a UTF-8 byte order mark stands anywhere in `bytes`. Its first
// byte, rare in names, is looked for by memchr: the search of Qt for the
// three bytes took a third of a copy of 50,000 rows (bench: CutHalfBlock).
bool holdsByteOrderMark(QByteArrayView bytes)
{
    for (qsizetype at = bytes.indexOf('\xEF'); at >= 0; at = bytes.indexOf('\xEF', at + 1)) {
        if (bytes.sliced(at).startsWith("\xEF\xBB\xBF"))
            return true;
    }
    return false;
}

} // namespace

QString displayText(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    text.truncate(appendDisplayText(text.data(), bytes) - text.constData());
    return text;
}

QString displayLines(QByteArrayView lines)
{
    QString text(lines.size(), Qt::Uninitialized);
    // Decoded whole where that is the same as line by line: UTF-8 puts no
    // line feed inside a character, so valid lines make a valid whole, and
    // only a first line would lose a byte order mark.
    if (fs::nameCodePage() != fs::TNameCodePage::System && !holdsByteOrderMark(lines)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QChar *end = utf8.appendToBuffer(text.data(), lines);
        if (!utf8.hasError()) {
            text.truncate(end - text.constData());
            return text;
        }
    }
    QChar *out = text.data();
    while (!lines.isEmpty()) {
        const qsizetype feed = lines.indexOf('\n');
        const qsizetype length = feed < 0 ? lines.size() : feed;
        out = appendDisplayText(out, lines.first(length));
        if (feed >= 0)
            *out++ = u'\n';
        lines = lines.sliced(feed < 0 ? length : feed + 1);
    }
    text.truncate(out - text.constData());
    return text;
}

// Built in one buffer: the file browser makes one for every level file on
// every keystroke.
QString displayEntry(QByteArrayView first, QByteArrayView second, qsizetype *shownFirst)
{
    QString text(first.size() + second.size() + 3, Qt::Uninitialized);
    QChar *out = appendDisplayText(text.data(), first);
    if (shownFirst)
        *shownFirst = out - text.constData();
    *out++ = u' ';
    *out++ = u'<';
    out = appendDisplayText(out, second);
    *out++ = u'>';
    text.truncate(out - text.constData());
    return text;
}

QByteArray typedBytes(const QString &text)
{
    if (fs::nameCodePage() == fs::TNameCodePage::System)
        return text.toLocal8Bit();
    return text.toUtf8();
}

} // namespace vantorel
