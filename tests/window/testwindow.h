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
    const TFormDriver form{*this}; // its widgets
    QStringList calls;  // the handlers run, in order
    QString acceptedDirectory; // what the folder dialog handed over
    QString failing;    // the handler that fails, once `fail` has been called
    std::function<void()> fail = [] {
        throw vantorel::TFileError::createError("/games/Ferrox2/LevelList.ini");
    };

protected:
    void FormShow() override { ran("FormShow"); }
    void FormClose() override { ran("FormClose"); }
    void FormResize() override
    {
        ran("FormResize");
        MainWindow::FormResize();
    }
    void LTarvoClick() override
    {
        ran("LTarvoClick");
        MainWindow::LTarvoClick();
    }
    void DEFerroxDirEditingDone() override { ran("DEFerroxDirEditingDone"); }
    void DEFerroxDirAcceptDirectory(const QString &value) override
    {
        ran("DEFerroxDirAcceptDirectory");
        acceptedDirectory = value;
    }
    void CBFilterChange() override { ran("CBFilterChange"); }
    void EFilterChange() override { ran("EFilterChange"); }
    void LBFileBrowserMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &) override
    {
        ran("LBFileBrowserMouseDown");
    }
    void CBSectionChange() override { ran("CBSectionChange"); }
    void BAddClick() override { ran("BAddClick"); }
    void BRemoveClick() override { ran("BRemoveClick"); }
    void BAddSelClick() override { ran("BAddSelClick"); }
    void BAddAllClick() override { ran("BAddAllClick"); }
    void LBLevelListMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &) override
    {
        ran("LBLevelListMouseDown");
    }
    void LBLevelListDragOver(QObject *source, const QPoint &pos, bool *accept) override
    {
        ran("LBLevelListDragOver");
        MainWindow::LBLevelListDragOver(source, pos, accept);
    }
    void LBLevelListDragDrop(QObject *, const QPoint &) override { ran("LBLevelListDragDrop"); }
    void LBLevelListEndDrag(QObject *) override { ran("LBLevelListEndDrag"); }
    void LBLevelListKeyDown(int, Qt::KeyboardModifiers) override { ran("LBLevelListKeyDown"); }

private:
    void ran(const char *name)
    {
        calls << QLatin1String(name);
        if (failing == QLatin1String(name))
            fail();
    }
};
