#pragma once

#include <QByteArrayView>

#include <algorithm>

// The byte rules of the INI format that every layer shares. The game reads
// its files byte by byte, so these never depend on an encoding or a locale.
namespace vantorel {

// The bytes trimmed around names and values: every control byte and the
// space.
constexpr bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

inline QByteArrayView trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Names are told apart ignoring the case of ASCII letters only.
constexpr char foldedAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

constexpr char16_t foldedAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// Texts are shown as they are read; an ASCII text reads the same in every
// code page the program decodes names with, and its folded text (as
// QString::toCaseFolded() folds it: capitals to small letters) can be made
// from its bytes. The browser and the level list sort by that.
constexpr bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr char caseFoldedAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

constexpr bool sameIgnoringAsciiCase(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return foldedAscii(x) == foldedAscii(y); });
}

} // namespace vantorel
