#include "window/form/programsettings.h"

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
    runGuarded(parent, [this] { m_document = m_onDisk.open(QFile::encodeName(m_path)); });
}

QByteArray TProgramSettings::startDirectory() const
{
    const QByteArray here = fs::currentDirectory();
    const QByteArray remembered = m_document ? m_document->ValueOf(SettingsSection, DirectoryKey, here) : here;
    return fs::directoryExists(remembered) ? remembered : here;
}

void TProgramSettings::rememberDirectory(const QByteArray &dir)
{
    if (!m_document)
        return;
    m_onDisk.write(*m_document, [&] {
        m_document->SetValue(SettingsSection, DirectoryKey, dir);
        m_document->Flush();
    });
}

bool TProgramSettings::close(QWidget *parent)
{
    if (!closeOrDropDocument(parent, m_document.get(), [this] { m_onDisk.close(*m_document); }))
        return false;
    m_document.reset();
    return true;
}

} // namespace vantorel
