#pragma once

#include <functional>

class QWidget;

namespace vantorel {

class TIniDocument;

// Whether `doc` may be let go: true when `close`, which writes its last
// change, succeeds (or there is no document). When that write fails, the
// error dialog shows as for any failed handler; then the user is asked
// whether to drop the change: Yes returns true; No returns false, and the
// caller keeps the document open, with its change, for a later retry.
bool closeOrDropDocument(QWidget *parent, const TIniDocument *doc, const std::function<void()> &close);

} // namespace vantorel
