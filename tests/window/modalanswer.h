#pragma once

// Answers modal dialogs from a timer, so that a test never waits on one.

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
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
        : TModalAnswer(QList<Answer>{std::move(answer)})
    {
    }

    // Answers the dialogs that show up one after another, in order.
    explicit TModalAnswer(QList<Answer> answers)
        : m_answers(std::move(answers))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            const qsizetype next = m_answered++;
            if (next < m_answers.size())
                m_answers.at(next)(dialog);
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

    // What a text input dialog showed.
    struct TShownInput
    {
        QString title;
        QString label;
        QString text;
    };

    // Enters `text` into a text input dialog and clicks OK, or Cancel when
    // `ok` is false.
    static Answer enter(const QString &text, bool ok = true, TShownInput *shown = nullptr)
    {
        return [text, ok, shown](QWidget *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            if (!input) {
                dialog->close();
                QFAIL("the modal dialog is no text input dialog");
            }
            if (shown)
                *shown = {input->windowTitle(), input->labelText(), input->textValue()};
            input->setTextValue(text);
            auto *buttons = input->findChild<QDialogButtonBox *>();
            QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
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

    QList<Answer> m_answers;
    QTimer m_timer;
    int m_answered = 0;
};
