#pragma once

#include <QByteArray>
#include <QString>

// Texts in the controls are bytes from disk (file names, titles, game-mode
// names). They are shown decoded, but every item keeps its exact bytes, so
// nothing is re-encoded on its way back to disk.
namespace vantorel {

// The bytes decoded in the code page names use (fs::nameCodePage): on
// Windows the ANSI code page; elsewhere UTF-8 when the bytes are valid
// UTF-8, else Windows-1252.
QString displayText(const QByteArray &bytes);

// Lines, each ending in a line feed, each decoded as displayText decodes
// it, the line feeds kept.
QString displayLines(QByteArrayView lines);

// "first <second>", each part decoded on its own; `shownFirst`, when given,
// receives the length of the first part as shown.
QString displayEntry(QByteArrayView first, QByteArrayView second, qsizetype *shownFirst = nullptr);

// What the user typed (filter, game-mode name, directory) as bytes, in
// the same code page.
QByteArray typedBytes(const QString &text);

} // namespace vantorel
