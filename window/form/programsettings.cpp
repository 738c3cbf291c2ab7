/*
 * Keeps one remembered directory in an INI file. open() fills m_document, startDirectory() reads
 * it, rememberDirectory() changes and writes it, and close() closes the file and lets the document
 * go. A null m_document means that no file is in use, and m_failureReported decides whether a
 * write error is shown or passed over.
 */
#include "window/form/programsettings.h"

#include "storage/fileerror.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "window/form/documentclose.h"
#include "window/form/errorguard.h"
#include "window/form/settingspath.h"

#include <QFile>

namespace vantorel {

namespace {

const QByteArray SettingsSection = "Vantorel";
const QByteArray DirectoryKey = "FerroxDir";

} // namespace

TProgramSettings::TProgramSettings() = default;
TProgramSettings::~TProgramSettings() = default;

void TProgramSettings::open(QWidget *parent)
{
    if (m_path.isEmpty())
        m_path = settingsFilePath(systemSettingsPlaces());
    // If reading throws, the assignment never happens and m_document stays null, so later writes
    // do nothing and the start directory is the current one.
    runGuarded(parent, [this] { m_document = m_onDisk.open(QFile::encodeName(m_path)); });
}

QByteArray TProgramSettings::startDirectory() const
{
    const QByteArray here = fs::currentDirectory();
    const QByteArray remembered = m_document ? m_document->valueOf(SettingsSection, DirectoryKey, here) : here;
    return fs::directoryExists(remembered) ? remembered : here;
}

void TProgramSettings::rememberDirectory(QWidget *parent, const QByteArray &dir)
{
    if (!m_document)
        return;
    // When the write fails the document keeps the change (TDiskBaseline).
    const auto write = [&] {
        m_onDisk.write(*m_document, [&] {
            m_document->setValue(SettingsSection, DirectoryKey, dir);
            m_document->flush();
        });
    };
    if (!m_failureReported) {
        m_failureReported = !runGuarded(parent, write);
        return;
    }
    try {
        write();
        // Only a success clears the flag, so a later failure is shown again; two failed writes in
        // a row give one message.
        m_failureReported = false;
    } catch (const TFileError &) {
        // Reported already: the settings file is no reason to stop a switch.
    }
}

bool TProgramSettings::close(QWidget *parent)
{
    const auto closeDocument = [this] { m_onDisk.close(*m_document); };
    if (m_document && m_failureReported) {
        try {
            closeDocument();
        } catch (const TFileError &) {
            // Reported already; the remembered directory goes with the window.
        }
    } else if (!closeOrDropDocument(parent, m_document.get(), closeDocument)) {
        return false;
    }
    // Also reached after a quiet failure, so a change that could not be written is dropped here.
    m_document.reset();
    return true;
}

} // namespace vantorel
