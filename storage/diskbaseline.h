#pragma once

#include "storage/filesnapshot.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

namespace vantorel {

class TIniDocument;

// What an INI document's file held when the editor last read or wrote it,
// and whether the document holds a change that has not reached the file.
// Every write goes through it: when another program changed the file since,
// its content is taken in first and only the editor's own change is put on
// top, so no write overwrites another program's change blind.
class TDiskBaseline
{
public:
    // Opens the document of `path` from a single read, which becomes the
    // baseline. Throws TFileError when the file cannot be read.
    std::unique_ptr<TIniDocument> open(const QByteArray &path);
    // The same with what the file holds, read just before (as when another
    // program changed it): what the file last held stays known.
    std::unique_ptr<TIniDocument> open(const QByteArray &path, const TFileSnapshot &now);

    bool hasPendingChange() const { return m_pending; }

    // What the file holds now, when that is not the baseline.
    std::optional<TFileSnapshot> outsideChange(const QByteArray &path) const;

    // What the file at `path` holds once another program's write has ended,
    // given `now`, what it held a moment ago. A file emptied or shorter
    // than the baseline is often one that another program is writing in
    // place (truncated, then written): it is read again once it has stayed
    // unchanged for SettleStillMs, after SettleMaxMs at most.
    TFileSnapshot settled(const QByteArray &path, const TFileSnapshot &now) const;
    static constexpr int SettleStillMs = 100;
    static constexpr int SettleMaxMs = 200;

    // Asked before a write onto the file at `path` that another program
    // emptied (and left empty): true writes the whole document, as the
    // user had it, with the change; false writes nothing and takes in the
    // empty file. Without a question the document is written.
    void setConfirmWriteEmptied(std::function<bool(const QByteArray &path)> confirm)
    {
        m_confirmWriteEmptied = std::move(confirm);
    }

    // Makes `doc` hold `now` with the document's own change since the
    // baseline (if any) on top; `now` becomes the baseline.
    void takeIn(TIniDocument &doc, const TFileSnapshot &now);

    // Drops the document's pending change: it holds `now`, the baseline.
    void revert(TIniDocument &doc, const TFileSnapshot &now);

    // What a write found on disk and what it left there.
    struct TWrite
    {
        TFileSnapshot before;
        TFileSnapshot after;
        // What the change was made on: `before`, unless the file was gone
        // (removed, or a folder in its place) and the document wrote it
        // anew from what it last held, which is then this.
        TFileSnapshot base;
        bool tookIn = false; // another program's change was taken in first
        // The file was found emptied and left so: nothing was written, and
        // the document holds the empty file.
        bool refused = false;
    };
    // Runs `change`, which changes `doc` and writes its file, after taking
    // in what another program wrote since the baseline; `change` is told
    // whether it did. A file found emptied is asked about first (see
    // setConfirmWriteEmptied). When `change` throws, the document keeps its change
    // as pending.
    TWrite write(TIniDocument &doc, const std::function<void(bool tookIn)> &change);
    TWrite write(TIniDocument &doc, const std::function<void()> &change)
    {
        return write(doc, [&change](bool) { change(); });
    }

    // What the file held when the editor last read or wrote it, leaving
    // out that it was found gone since: what the user last had.
    const TFileSnapshot &lastContent() const { return m_lastContent; }
    // What the file held when the editor last read or wrote it.
    const TFileSnapshot &snapshot() const { return m_snapshot; }

    // The last write before the document is freed: a change that has not
    // reached the file is written as by write(); nothing else is, so the
    // file is left as another program may have left it.
    void close(TIniDocument &doc);

    // The file now holds `written`, put there by the editor, and the
    // document holds the same.
    void wrote(const TFileSnapshot &written);

private:
    void setSnapshot(const TFileSnapshot &snapshot);

    TFileSnapshot m_snapshot;
    TFileSnapshot m_lastContent;
    bool m_pending = false;
    std::function<bool(const QByteArray &path)> m_confirmWriteEmptied;
};

} // namespace vantorel
