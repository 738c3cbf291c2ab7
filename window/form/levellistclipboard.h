#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace vantorel {

class TFileBrowserPanel;
class TLevelListPanel;

// Cut, copy and paste of level-list rows, and copy of file-browser rows.
// The clipboard gets the level file names as text, one a line as shown,
// and in a type of our own with their exact bytes, which a paste prefers:
// names pass between game modes, folders and Vantorel windows unchanged.
class TLevelListClipboard : public QObject
{
    Q_OBJECT

public:
    static const QString MimeType;

    TLevelListClipboard(QWidget *window, TLevelListPanel *levels, TFileBrowserPanel *browser);

    // Whether the clipboard holds names a paste can try.
    static bool canPaste();

    void copyLevelRows() const;
    // Copies, then removes the rows as Delete does: one write.
    void cutLevelRows();
    // Puts the names' levels after the current row (last when none), as
    // one write, and says what it left out and why. Throws TFileError when
    // a level file cannot be read.
    void paste();
    void copyBrowserRows() const;

private:
    void tellLeftOut(int pasted, int missing, int unstorable) const;

    QWidget *m_window;
    TLevelListPanel *m_levels;
    TFileBrowserPanel *m_browser;
};

} // namespace vantorel
