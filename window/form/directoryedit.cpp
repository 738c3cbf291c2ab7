#include "window/form/directoryedit.h"

#include "levels/bytetext.h"

#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace vantorel {

TDirectoryEdit::TDirectoryEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_button->setObjectName(QStringLiteral("browseButton"));
    m_button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_button->setFixedWidth(ButtonWidth);
    // As high as the edit, whatever the style would like.
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    // Like the edit's own buttons: clicked, never tabbed to (the form fixes
    // the tab order); the keyboard opens the dialog with Ctrl+O.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAccessibleName(QStringLiteral("Browse"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);

    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &TDirectoryEdit::browse);
}

QString TDirectoryEdit::text() const
{
    return m_edit->text();
}

void TDirectoryEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

QByteArray TDirectoryEdit::path() const
{
    if (!m_shownPath.isNull() && text() == displayText(m_shownPath))
        return m_shownPath;
    return typedBytes(text());
}

void TDirectoryEdit::setPath(const QByteArray &path)
{
    m_shownPath = path;
    setText(displayText(path));
}

QString TDirectoryEdit::dialogTitle() const
{
    return m_dialogTitle;
}

// The dialog asks for what the edit holds, so the edit goes by its title.
void TDirectoryEdit::setDialogTitle(const QString &title)
{
    m_dialogTitle = title;
    m_edit->setAccessibleName(title);
    m_button->setAccessibleDescription(QStringLiteral("Choose the %1 in a folder dialog").arg(title));
}

bool TDirectoryEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat())
                emit editingDone();
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving for another window (the folder dialog included) or for
            // a popup menu is no end of editing.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && isActiveWindow())
                emit editingDone();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDirectoryEdit::browse()
{
    // Qt's dialog answers with '/'; the folder is shown, remembered and
    // named in messages with the system's separators.
    const QString directory =
        QDir::toNativeSeparators(QFileDialog::getExistingDirectory(this, m_dialogTitle, text()));
    if (directory.isEmpty())
        return;
    emit acceptDirectory(directory);
    if (directory != text())
        setText(directory);
}

} // namespace vantorel
