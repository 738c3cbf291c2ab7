#pragma once

#include "storage/versionstore.h"

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace vantorel {

class TIniDocument;

// "Versions": the kept versions of "LevelList.ini", newest first, with the
// date and time each was last read or written, its game modes and their
// rows. The selected one is compared with the current file: what taking it
// back would add and remove in each game mode. Restore closes the dialog
// accepted; the caller writes the chosen version.
class TVersionsDialog : public QDialog
{
    Q_OBJECT

public:
    // `store` lists the versions (its index read); `current` is what the
    // file holds now (none: an empty file).
    TVersionsDialog(QWidget *parent, const TVersionStore &store, const QByteArray &current);
    ~TVersionsDialog() override;

    // The bytes of the version chosen; null unless Restore was pressed.
    QByteArray chosenBytes() const { return m_chosen; }

private:
    struct TShownVersion
    {
        TVersionStore::TVersion version;
        bool readable = false;
    };

    void fillList();
    void showChanges();
    void restore();
    const TShownVersion *selectedVersion() const;

    const TVersionStore &m_store;
    QByteArray m_currentBytes;
    std::unique_ptr<TIniDocument> m_current;
    std::vector<TShownVersion> m_versions;
    QTreeWidget *m_list;
    QPlainTextEdit *m_changes;
    QPushButton *m_restore;
    // The selected version's bytes, while they can be restored.
    QByteArray m_shownBytes;
    QByteArray m_chosen;
};

} // namespace vantorel
