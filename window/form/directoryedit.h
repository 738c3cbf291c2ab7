#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vantorel {

// A line edit for a directory with a button that browses for one.
class TDirectoryEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString dialogTitle READ dialogTitle WRITE setDialogTitle)

public:
    static constexpr int ButtonWidth = 23;

    explicit TDirectoryEdit(QWidget *parent = nullptr);

    QString text() const;
    // Does not raise editingDone().
    void setText(const QString &text);
    // The directory as bytes: exactly the bytes last given to setPath,
    // unless the user has changed the text since (a folder name need not
    // be text in any encoding).
    QByteArray path() const;
    // Shows `path`; does not raise editingDone().
    void setPath(const QByteArray &path);

    // The title of the folder dialog.
    QString dialogTitle() const;
    void setDialogTitle(const QString &title);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *browseButton() const { return m_button; }

    // Opens the folder dialog, as the button does.
    void browse();

signals:
    // The user is done typing: Enter was released in the edit, or the focus
    // left it for another control of the active window.
    void editingDone();
    // The user picked `directory` in the folder dialog and pressed OK. The
    // edit shows it afterwards.
    void acceptDirectory(const QString &directory);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
    QString m_dialogTitle;
    QByteArray m_shownPath;
};

} // namespace vantorel
