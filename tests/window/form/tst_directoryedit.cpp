/*
 * Drives a directory edit with key and mouse events and checks its layout, when it reports that
 * editing is done, and what its folder dialog changes. The rows of editingDone_data carry an
 * action and the number of signals it should raise; editingDone runs each on a fresh Form whose
 * edit already has the focus. The browse tests click the button and let a TModalAnswer, set up
 * beforehand, work the dialog while that click is still being handled.
 */
#include "modalanswer.h"

#include "window/form/directoryedit.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using vantorel::TDirectoryEdit;

class TestDirectoryEdit : public QObject
{
    Q_OBJECT

private:
    // The edit and a second control to move the focus to, in a window.
    struct Form
    {
        // The window is the parent of both controls and deletes them, so the two pointers need no
        // delete. It has to stay the first member, since their initializers already use it.
        QWidget window;
        TDirectoryEdit *edit = new TDirectoryEdit(&window);
        QLineEdit *other = new QLineEdit(&window);
        Form()
        {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(edit);
            layout->addWidget(other);
            edit->setDialogTitle(QStringLiteral("Pick a folder"));
        }
    };

    QTemporaryDir m_dir;

private slots:
    void shape();
    void editingDone_data();
    void editingDone();
    void browse();
    void browseCancelled();
};

void TestDirectoryEdit::shape()
{
    QWidget window;
    auto *edit = new TDirectoryEdit(&window);
    edit->setGeometry(8, 24, 481, 21);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // With a width of 481 the button takes the last 23 pixels, from x = 458, and the line edit the
    // 458 before them, with no gap or overlap.
    QCOMPARE(edit->browseButton()->geometry(), QRect(481 - 23, 0, 23, 21));
    QCOMPARE(edit->lineEdit()->geometry(), QRect(0, 0, 481 - 23, 21));
    QCOMPARE(edit->browseButton()->focusPolicy(), Qt::NoFocus);
}

using FormAction = std::function<void(TDirectoryEdit *edit, QLineEdit *other)>;
Q_DECLARE_METATYPE(FormAction)

void TestDirectoryEdit::editingDone_data()
{
    QTest::addColumn<FormAction>("action");
    QTest::addColumn<int>("raised");

    QTest::newRow("Enter released") << FormAction([](TDirectoryEdit *edit, QLineEdit *) {
        QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
    }) << 1;
    QTest::newRow("keypad Enter released") << FormAction([](TDirectoryEdit *edit, QLineEdit *) {
        QTest::keyClick(edit->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    }) << 1;
    // Only the press is sent. Together with the first row, where a click adds the release, this
    // ties the signal to letting the key go.
    QTest::newRow("Enter still held") << FormAction([](TDirectoryEdit *edit, QLineEdit *) {
        QTest::keyPress(edit->lineEdit(), Qt::Key_Return);
    }) << 0;
    QTest::newRow("typing") << FormAction([](TDirectoryEdit *edit, QLineEdit *) {
        QTest::keyClicks(edit->lineEdit(), QStringLiteral("/games"));
    }) << 0;
    QTest::newRow("Tab to the next control") << FormAction([](TDirectoryEdit *edit, QLineEdit *) {
        QTest::keyClick(edit->lineEdit(), Qt::Key_Tab);
    }) << 1;
    QTest::newRow("click on another control") << FormAction([](TDirectoryEdit *, QLineEdit *other) {
        QTest::mouseClick(other, Qt::LeftButton);
    }) << 1;
    QTest::newRow("text set by the program") << FormAction([](TDirectoryEdit *edit, QLineEdit *) {
        edit->setText(QStringLiteral("/games"));
    }) << 0;
    QTest::newRow("another window activated") << FormAction([](TDirectoryEdit *, QLineEdit *) {
        // This window is gone again when the action returns, before the signals are counted. A
        // QVERIFY that fails in here leaves only the lambda, so the count is still compared.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    }) << 0;
}

void TestDirectoryEdit::editingDone()
{
    QFETCH(FormAction, action);
    QFETCH(int, raised);

    Form form;
    form.window.show();
    // A widget has the focus only in an active window, so waiting for exposure, as shape does,
    // would not be enough here.
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setFocus();
    QVERIFY(form.edit->lineEdit()->hasFocus());
    QSignalSpy done(form.edit, &TDirectoryEdit::editingDone);

    action(form.edit, form.other);
    QCOMPARE(done.size(), raised);
}

void TestDirectoryEdit::browse()
{
    Form form;
    form.edit->setText(QDir::tempPath());
    form.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setFocus();
    QSignalSpy done(form.edit, &TDirectoryEdit::editingDone);
    QSignalSpy accepted(form.edit, &TDirectoryEdit::acceptDirectory);
    QString title;
    // Has to exist before the click below, which returns only after the dialog has closed. The
    // button box is found only in Qt's own file dialog; a native one has no such child widget.
    TModalAnswer answer([&](QWidget *dialog) {
        title = dialog->windowTitle();
        qobject_cast<QFileDialog *>(dialog)->setDirectory(m_dir.path());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open),
                          Qt::LeftButton);
    });

    QTest::mouseClick(form.edit->browseButton(), Qt::LeftButton);
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(title, QStringLiteral("Pick a folder"));
    QCOMPARE(accepted.size(), 1);
    // With the system's separators, whatever Qt's dialog answered.
    const QString chosen = QDir::toNativeSeparators(m_dir.path());
    QCOMPARE(accepted.first().first().toString(), chosen);
    QCOMPARE(form.edit->text(), chosen);
    // The folder dialog takes the focus but ends no editing.
    QCOMPARE(done.size(), 0);
}

void TestDirectoryEdit::browseCancelled()
{
    Form form;
    form.edit->setText(QStringLiteral("/somewhere/else"));
    form.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QSignalSpy accepted(form.edit, &TDirectoryEdit::acceptDirectory);
    TModalAnswer answer([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });

    QTest::mouseClick(form.edit->browseButton(), Qt::LeftButton);
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(accepted.size(), 0);
    // Cancelling leaves the text exactly as it was set, forward slashes included, while an
    // accepted folder is shown with native separators.
    QCOMPARE(form.edit->text(), QStringLiteral("/somewhere/else"));
}

QTEST_MAIN(TestDirectoryEdit)
#include "tst_directoryedit.moc"
