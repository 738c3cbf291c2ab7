#pragma once

// Answers modal dialogs from a timer, so that a test never waits on one.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// What a message box showed.
struct TShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    Qt::TextFormat textFormat = Qt::AutoText;
};

class TModalAnswer
{
public:
    using Answer = std::function<void(QWidget *dialog)>;

    // Calls `answer` with the first modal dialog that shows up; `answer`
    // must close it. Any further dialog is closed with its default choice
    // and counted, so that answered() tells of it.
    explicit TModalAnswer(Answer answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            if (m_answered++ == 0)
                m_answer(dialog);
            else
                dismiss(dialog);
        });
        m_timer.start();
    }

    int answered() const { return m_answered; }

    // Clicks `button` of a message box as a user does, noting what the box
    // showed in `shown`.
    static Answer click(QMessageBox::StandardButton button, TShownBox *shown = nullptr)
    {
        return [button, shown](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (!box) {
                dialog->close();
                QFAIL("the modal dialog is no message box");
            }
            if (shown) {
                shown->title = box->windowTitle();
                shown->text = box->text();
                shown->icon = box->icon();
                shown->buttons = box->standardButtons();
                shown->defaultButton = box->standardButton(box->defaultButton());
                shown->escapeButton = box->standardButton(box->escapeButton());
                shown->textFormat = box->textFormat();
            }
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        };
    }

private:
    static void dismiss(QWidget *dialog)
    {
        if (auto *box = qobject_cast<QMessageBox *>(dialog); box && box->defaultButton())
            box->defaultButton()->click();
        else if (auto *plain = qobject_cast<QDialog *>(dialog))
            plain->reject();
        else
            dialog->close();
    }

    Answer m_answer;
    QTimer m_timer;
    int m_answered = 0;
};
