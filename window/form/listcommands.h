#pragma once

#include <QObject>

#include <functional>

class QComboBox;
class QWidget;

namespace vantorel {

class TFileBrowserPanel;
class TFindBar;
class TGameModeCommands;
class TLevelListClipboard;
class TLevelListOrder;
class TLevelListPanel;
class TLevelListVersions;
class TWindowActions;
enum class TListOrder;

// The commands that rework a whole level list, beside the form's buttons:
// the clipboard, the find field, the orders and duplicates, and copying and
// renaming a game mode, and the kept versions of the file. Each is a room of its own; this one joins them to
// the window's actions and runs each behind the window's error guard.
class TListCommands : public QObject
{
    Q_OBJECT

public:
    using Guard = std::function<bool(const std::function<void()> &handler)>;

    TListCommands(QWidget *window, TWindowActions *actions, TLevelListPanel *levels, TFileBrowserPanel *browser,
                  QComboBox *gameModeBox, Guard guard);

private:
    void connectClipboard(TWindowActions *actions);
    void connectFind(TWindowActions *actions);
    void connectOrders(TWindowActions *actions);
    void connectGameModes(TWindowActions *actions);
    void connectVersions(TWindowActions *actions);
    // Runs `command` behind the guard when `action` is triggered.
    void on(QObject *action, const std::function<void()> &command);

    Guard m_guard;
    TLevelListClipboard *m_clipboard;
    TFindBar *m_findBar;
    TLevelListOrder *m_order;
    TGameModeCommands *m_gameModes;
    TLevelListVersions *m_versions;
};

} // namespace vantorel
