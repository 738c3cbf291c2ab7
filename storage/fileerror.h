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
};

} // namespace vantorel
