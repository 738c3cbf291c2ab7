#pragma once

#include "ui_fvantorel.h"

#include <QWidget>

#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;

namespace vantorel {

class TAnchorLayout;

// The main window. Its controls come from the form (app/fvantorel.ui) as
// public members named like their object names; their places follow the
// form's alignment and anchors (TAnchorLayout). Every event handler runs
// behind the error guard (runGuarded), so no exception reaches Qt's event
// loop.
class TFVantorel : public QWidget, public Ui::FVantorel
{
    Q_OBJECT

public:
    explicit TFVantorel(QWidget *parent = nullptr);
    ~TFVantorel() override;

protected:
    // Event handlers, named after the control and the event. Virtual so that
    // tests can make one fail.
    virtual void FormShow();
    virtual void FormClose();
    virtual void FormResize();
    virtual void LTarvoClick();
    virtual void DEFerroxDirEditingDone();
    virtual void DEFerroxDirAcceptDirectory(const QString &value);
    virtual void CBFilterChange();
    virtual void EFilterChange();
    virtual void LBFileBrowserMouseDown(QMouseEvent *event);
    virtual void CBSectionChange();
    virtual void BAddClick();
    virtual void BRemoveClick();
    virtual void BAddSelClick();
    virtual void BAddAllClick();
    virtual void LBLevelListMouseDown(QMouseEvent *event);
    // Sets the event's acceptance: whether the drop would be taken.
    virtual void LBLevelListDragOver(QDragMoveEvent *event);
    virtual void LBLevelListDragDrop(QDropEvent *event);
    // The end of every drag that started from LBLevelList, dropped or not;
    // `target` is the control it was dropped on, or null. Qt has no event
    // for it: the code that runs a drag from the list raises it, through
    // guarded() like every handler.
    virtual void LBLevelListEndDrag(QObject *target);
    virtual void LBLevelListKeyDown(QKeyEvent *event);

    // A callable that runs `handler` behind the error guard; returns
    // whether the handler ran to its end.
    template <typename... Args>
    auto guarded(void (TFVantorel::*handler)(Args...))
    {
        return [this, handler](Args... args) { return runHandler([&] { (this->*handler)(args...); }); };
    }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool runHandler(const std::function<void()> &handler);
    void connectHandlers();
    void centreOnScreen();

    TAnchorLayout *m_layout = nullptr;
    bool m_shown = false;
};

} // namespace vantorel
