#include "window/form/levellistversions.h"

#include "levels/bytetext.h"
#include "levels/levellist.h"
#include "storage/fileerror.h"
#include "storage/filesnapshot.h"
#include "storage/settingsfolder.h"
#include "storage/versionstore.h"
#include "window/form/dialogs.h"
#include "window/form/levellistpanel.h"
#include "window/form/versionsdialog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

namespace vantorel {

namespace {

const QString Caption = QStringLiteral("Versions");

} // namespace

TLevelListVersions::TLevelListVersions(QWidget *window, TLevelListPanel *levels)
    : QObject(levels)
    , m_window(window)
    , m_levels(levels)
{
    // The history is a member of the panel and goes before the panel's
    // children, this among them; the guard covers any other order.
    m_levels->history().setRecorder([self = QPointer(this)](const QByteArray &path, const QByteArray &bytes) {
        if (self)
            self->record(path, bytes);
    });
}

TLevelListVersions::~TLevelListVersions() = default;

QByteArray TLevelListVersions::storeRoot()
{
    return QFile::encodeName(QDir::toNativeSeparators(fs::userStateFolder() + QStringLiteral("/versions")));
}

bool TLevelListVersions::canShow() const
{
    return m_levels->document() != nullptr;
}

// Called from within the history's open and writes: never throws, and
// tells of a failure only once the handler is through.
void TLevelListVersions::record(const QByteArray &path, const QByteArray &bytes)
{
    if (!openStore(path))
        return;
    try {
        m_store->record(bytes, QDateTime::currentMSecsSinceEpoch());
    } catch (const TFileError &error) {
        fail(error.what());
    }
}

// The store of `path`'s versions, its index read; false when it is off.
bool TLevelListVersions::openStore(const QByteArray &path)
{
    if (path == m_path && m_store)
        return m_failure.isEmpty();
    m_path = path;
    m_failure.clear();
    m_store = std::make_unique<TVersionStore>(storeRoot(), path);
    try {
        m_store->load();
    } catch (const TFileError &error) {
        fail(error.what());
        return false;
    }
    return true;
}

void TLevelListVersions::fail(const QByteArray &reason)
{
    m_failure = reason;
    const QString text = displayText(reason)
        + QStringLiteral(".\n\nEarlier versions of this \"LevelList.ini\" are not kept until it is opened again.");
    QTimer::singleShot(0, this, [this, text] { showError(m_window, Caption, text); });
}

void TLevelListVersions::showVersions()
{
    if (!canShow())
        return;
    const QByteArray path = levelListPath(m_levels->gameFolder());
    if (!openStore(path)) {
        showError(m_window, Caption,
                  QStringLiteral("No versions of this file are kept: %1.").arg(displayText(m_failure)));
        return;
    }
    try {
        m_store->load(); // another window may have kept some meanwhile
    } catch (const TFileError &error) {
        m_failure = error.what();
        showError(m_window, Caption, displayText(m_failure) + QLatin1Char('.'));
        return;
    }
    TVersionsDialog dialog(m_window, *m_store, TFileSnapshot::take(path).bytes);
    if (dialog.exec() == QDialog::Accepted && !dialog.chosenBytes().isNull())
        m_levels->writeWholeFile(dialog.chosenBytes());
}

} // namespace vantorel
