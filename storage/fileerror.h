#pragma once

#include <QByteArray>

#include <stdexcept>

namespace vantorel {

// A file that could not be opened, created or written. what() is the message
// shown to the user, naming the file with its bytes exactly as on disk.
class TFileError : public std::runtime_error
{
public:
    explicit TFileError(const QByteArray &message)
        : std::runtime_error(message.toStdString())
    {
    }

    static TFileError openError(const QByteArray &path)
    {
        return TFileError("Unable to open file \"" + path + '"');
    }
    static TFileError createError(const QByteArray &path)
    {
        return TFileError("Unable to create file \"" + path + '"');
    }
    static TFileError writeError() { return TFileError("Stream write error"); }
    // A file in an encoding the editor does not read (UTF-16): it must be
    // neither shown as mangled 8-bit text nor written over.
    static TFileError encodingError(const QByteArray &path)
    {
        return TFileError("Unable to read file \"" + path + "\": it is UTF-16 text");
    }
    // A file too large for the editor to read at once.
    static TFileError sizeError(const QByteArray &path, qsizetype maxSections)
    {
        return TFileError("Unable to read file \"" + path + "\": it holds more than "
                          + QByteArray::number(maxSections) + " sections");
    }
};

} // namespace vantorel
