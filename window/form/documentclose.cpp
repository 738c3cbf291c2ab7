#include "window/form/documentclose.h"

#include "storage/inidocument.h"
#include "levels/bytetext.h"
#include "window/form/dialogs.h"
#include "window/form/errorguard.h"

namespace vantorel {

bool closeOrDropDocument(QWidget *parent, const TIniDocument *doc, const std::function<void()> &close)
{
    if (doc && !runGuarded(parent, close)) {
        // Without a way out, a file that can no longer be written (its
        // folder removed, say) would fail every switch and every close.
        const QString question = QStringLiteral("The last change to \"")
            + displayText(doc->fileName())
            + QStringLiteral("\" could not be saved.\nDo you want to go on without it?");
        return askYesNo(parent, programTitle(), question);
    }
    return true;
}

} // namespace vantorel
