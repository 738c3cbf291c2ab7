#pragma once

// The main window's widgets as tests and benchmarks reach them: found once
// by their object names, the form's fixed names that the accessibility tree
// shows too, and named here after what each one is. Nothing outside the
// window needs its form's members.

#include "window/form/directoryedit.h"
#include "window/rows/draglistbox.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class TFormDriver
{
public:
    // `window` is the main window, or a window made like it; it outlives
    // the driver. A widget it lacks ends the test run.
    explicit TFormDriver(const QWidget &window)
        : header(find<QFrame>(window, "PHeader"))
        , headerImage(find<QLabel>(window, "IHeader"))
        , titleLabel(find<QLabel>(window, "LTitle"))
        , descriptionLabel(find<QLabel>(window, "LDescription"))
        , byLabel(find<QLabel>(window, "LAuthor"))
        , authorLink(find<QLabel>(window, "LTarvo"))
        , versionLabel(find<QLabel>(window, "LVersion"))
        , directoryPanel(find<QFrame>(window, "PFerroxDir"))
        , directoryEdit(find<vantorel::TDirectoryEdit>(window, "DEFerroxDir"))
        , fileBrowserPanel(find<QFrame>(window, "PFileBrowser"))
        , filterBox(find<QComboBox>(window, "CBFilter"))
        , filterEdit(find<QLineEdit>(window, "EFilter"))
        , fileBrowser(find<vantorel::TDragListBox>(window, "LBFileBrowser"))
        , addButtonsPanel(find<QFrame>(window, "PControls"))
        , addSelectedButton(find<QPushButton>(window, "BAddSel"))
        , addAllButton(find<QPushButton>(window, "BAddAll"))
        , levelListPanel(find<QFrame>(window, "PList"))
        , gameModeBox(find<QComboBox>(window, "CBSection"))
        , addGameModeButton(find<QPushButton>(window, "BAdd"))
        , removeGameModeButton(find<QPushButton>(window, "BRemove"))
        , levelList(find<vantorel::TDragListBox>(window, "LBLevelList"))
        , levelListNotice(find<QLabel>(window, "levelListNotice"))
    {
    }

    // The header along the top: the program's picture, name and
    // description on the left; its version, "by" and the author's name (a
    // link to the homepage) on the right.
    QFrame *const header;
    QLabel *const headerImage;
    QLabel *const titleLabel;
    QLabel *const descriptionLabel;
    QLabel *const byLabel;
    QLabel *const authorLink;
    QLabel *const versionLabel;

    // The game directory: its panel under the header, and the edit whose
    // browse button opens the folder dialog.
    QFrame *const directoryPanel;
    vantorel::TDirectoryEdit *const directoryEdit;

    // The level files of the directory, on the left: the "Filter / Sort"
    // box (by file name or by level name), the filter text and the list.
    QFrame *const fileBrowserPanel;
    QComboBox *const filterBox;
    QLineEdit *const filterEdit;
    vantorel::TDragListBox *const fileBrowser;

    // The buttons between the two lists: ">" adds the browser's selected
    // levels to the level list, ">>" all of them.
    QFrame *const addButtonsPanel;
    QPushButton *const addSelectedButton;
    QPushButton *const addAllButton;

    // The level list, on the right: the game-mode box with "+" and "-"
    // beside it, and the game mode's levels; above them, while shown, the
    // notice of the game mode's entries that the list leaves out.
    QFrame *const levelListPanel;
    QComboBox *const gameModeBox;
    QPushButton *const addGameModeButton;
    QPushButton *const removeGameModeButton;
    vantorel::TDragListBox *const levelList;
    QLabel *const levelListNotice;

private:
    template <typename T>
    static T *find(const QWidget &window, const char *objectName)
    {
        T *widget = window.findChild<T *>(QString::fromLatin1(objectName));
        if (!widget)
            qFatal("the window has no %s named %s", T::staticMetaObject.className(), objectName);
        return widget;
    }
};
