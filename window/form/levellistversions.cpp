/*
 * Keeps earlier contents of the level list file and lets the user take one back. The history hands
 * each content to the recorder, which stores it on its own thread; failures come back to the
 * window's thread as queued calls. The dialog reads the same store, and a chosen version returns
 * through the panel as an ordinary write.
 */
#include "window/form/levellistversions.h"

#include "levels/bytetext.h"
#include "levels/levellist.h"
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

namespace vantorel {

namespace {

const QString Caption = QStringLiteral("Versions");

} // namespace

// The recorder is the last member, so it is destroyed first, while everything fail() uses still
// exists.
TLevelListVersions::TLevelListVersions(QWidget *window, TLevelListPanel *levels)
    : QObject(levels)
    , m_window(window)
    , m_levels(levels)
    , m_recorder(storeRoot(), [this](const QByteArray &, const QByteArray &reason) {
        // On the recorder's thread, which is waited for before this goes.
        QMetaObject::invokeMethod(this, [this, reason] { fail(reason); }, Qt::QueuedConnection);
    })
{
    // The history is a member of the panel and goes before the panel's
    // children, this among them; the guard covers any other order.
    m_levels->history().setRecorder([self = QPointer(this)](const QByteArray &path, const QByteArray &bytes) {
        // The time is taken at the hand-over, so a wait on the recorder's thread does not shift
        // it.
        if (self)
            self->m_recorder.record(path, bytes, QDateTime::currentMSecsSinceEpoch());
    });
    connect(&m_levels->history(), &TEditHistory::closed, this, &TLevelListVersions::waitForRecords);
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

void TLevelListVersions::fail(const QByteArray &reason)
{
    showError(m_window, Caption,
              displayText(reason)
                  + QStringLiteral(".\n\nEarlier versions of this \"LevelList.ini\" are not kept until it is "
                                   "opened again."));
}

void TLevelListVersions::showVersions()
{
    if (!canShow())
        return;
    const QByteArray path = levelListPath(m_levels->gameFolder());
    QByteArray chosen;
    const auto used = m_recorder.withStore(path, [&](const TVersionStore &store) {
        // The dialog gets the file's bytes as they are on disk now, not the document in memory.
        TVersionsDialog dialog(m_window, store, TFileSnapshot::take(path).bytes);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.chosenBytes();
    });
    const QString why = displayText(m_recorder.failure());
    if (used == TVersionRecorder::TUse::Off)
        showError(m_window, Caption, QStringLiteral("No versions of this file are kept: %1.").arg(why));
    else if (used == TVersionRecorder::TUse::Unreadable)
        showError(m_window, Caption, why + QLatin1Char('.'));
    // Written only after withStore() has returned, since the write makes the history call the
    // recorder again. Null means nothing was chosen; an empty version that is not null would still
    // be written.
    if (!chosen.isNull())
        m_levels->writeWholeFile(chosen);
}

} // namespace vantorel
