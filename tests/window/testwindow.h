/*
 * Overridden handlers report to ran() under their own names, which logs the call and may then run
 * a failure chosen by the test. Most overrides stop there, so the main window's own response
 * doesn't run; resizing, the author link and drag-over continue into MainWindow afterwards.
 */
#pragma once

// The main window with every handler noted, one of which can be made to fail.

#include "formdriver.h"

#include "storage/fileerror.h"
#include "window/form/mainwindow.h"

#include <QStringList>

#include <functional>

class TTestWindow : public vantorel::MainWindow
{
public:
    // The MainWindow base is complete when the driver receives *this, but the members declared
    // below are not yet built.
    const TFormDriver form{*this}; // its widgets
    QStringList calls;  // the handlers run, in order
    QString acceptedDirectory; // what the folder dialog handed over
    QString failing;    // the handler that fails, once `fail` has been called
    // Can be replaced by a test; if the replacement returns instead of throwing, the handler
    // carries on as usual.
    std::function<void()> fail = [] {
        throw vantorel::TFileError::createError("/games/Ferrox2/LevelList.ini");
    };

protected:
    void onFirstShown() override { ran("onFirstShown"); }
    void onClose() override { ran("onClose"); }
    void onResize() override
    {
        ran("onResize");
        MainWindow::onResize();
    }
    void onAuthorLinkClicked() override
    {
        ran("onAuthorLinkClicked");
        MainWindow::onAuthorLinkClicked();
    }
    void onDirectoryEdited() override { ran("onDirectoryEdited"); }
    void onDirectoryChosen(const QString &value) override
    {
        // Comes before the assignment, so a throwing failure leaves acceptedDirectory at its
        // previous value.
        ran("onDirectoryChosen");
        acceptedDirectory = value;
    }
    void onBrowserOrderChanged() override { ran("onBrowserOrderChanged"); }
    void onFilterTextChanged() override { ran("onFilterTextChanged"); }
    void onFileBrowserPressed(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &) override
    {
        ran("onFileBrowserPressed");
    }
    void onGameModeChanged() override { ran("onGameModeChanged"); }
    void onAddGameModeClicked() override { ran("onAddGameModeClicked"); }
    void onRemoveGameModeClicked() override { ran("onRemoveGameModeClicked"); }
    void onAddSelectedClicked() override { ran("onAddSelectedClicked"); }
    void onAddAllClicked() override { ran("onAddAllClicked"); }
    void onLevelListPressed(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &) override
    {
        ran("onLevelListPressed");
    }
    void onLevelListDragOver(QObject *source, const QPoint &pos, bool *accept) override
    {
        ran("onLevelListDragOver");
        MainWindow::onLevelListDragOver(source, pos, accept);
    }
    void onLevelListDropped(QObject *, const QPoint &) override { ran("onLevelListDropped"); }
    void onLevelListDragEnded(QObject *) override { ran("onLevelListDragEnded"); }
    void onLevelListKeyPressed(int, Qt::KeyboardModifiers) override { ran("onLevelListKeyPressed"); }

private:
    // The name must match `failing` exactly, case included: with failing set to "onClose", closing
    // appends "onClose" and then calls fail().
    void ran(const char *name)
    {
        // Logged before the failure check, so a handler that throws still appears in calls.
        calls << QLatin1String(name);
        if (failing == QLatin1String(name))
            fail();
    }
};
