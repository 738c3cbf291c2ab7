#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace vantorel {

class TIniDocument;

// Closes `doc` with `close`, which writes its last change. When that write fails, the
// error dialog shows as for any failed handler; then the user is asked
// whether to drop the change. Yes (or no document) frees the document and
// returns true; No keeps it open, with its change, for a later retry, and
// returns false.
bool closeOrDropDocument(QWidget *parent, std::unique_ptr<TIniDocument> &doc,
                         const std::function<void()> &close);

} // namespace vantorel
