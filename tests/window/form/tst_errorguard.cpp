/*
 * Checks what happens when a handler throws: the text built for the error, the dialog that shows
 * it, and the two ways out of it. The text is compared directly as bytes. Going on is tested in
 * this process by throwing from a button's handler and answering the dialog with OK. Ending the
 * program is tested in a helper process, whose output, exit code and folder are looked at
 * afterwards.
 */
#include "modalanswer.h"
#include "testwindow.h"

#include "testfiles.h"

#include "storage/fileerror.h"
#include "window/form/errorguard.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vantorel;

class TestErrorGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogText_data();
    void dialogText();
    void okGoesOn_data();
    void okGoesOn();
    void cancelEndsTheProgram_data();
    void cancelEndsTheProgram();
};

void TestErrorGuard::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorel"));
}

void TestErrorGuard::dialogText_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("text");

    // The lines are parted by \r here, while okGoesOn finds \n in the dialog, so the breaks are
    // changed on the way from this text to the box.
    const QByteArray choices = "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
    QTest::newRow("full stop added") << QByteArray("Stream write error")
                                     << "Stream write error." + choices;
    QTest::newRow("full stop kept") << QByteArray("Disk full.") << "Disk full." + choices;
    // Only a final full stop counts: the one inside a.qlv does not, so a new one follows the
    // closing quote.
    QTest::newRow("other punctuation gets one") << QByteArray("Unable to open file \"/g/a.qlv\"")
                                                << "Unable to open file \"/g/a.qlv\"." + choices;
    QTest::newRow("ellipsis kept") << QByteArray("Wait...") << "Wait..." + choices;
    QTest::newRow("empty message") << QByteArray() << "." + choices;
    // \xc3\xa9 is valid UTF-8 but the lone \xe9 is not, so decoding the message and encoding it
    // again as UTF-8 would not give these bytes back.
    QTest::newRow("bytes kept") << QByteArray("Unable to create file \"/g/\xc3\xa9t\xe9\"")
                                << "Unable to create file \"/g/\xc3\xa9t\xe9\"." + choices;
}

void TestErrorGuard::dialogText()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, text);
    QCOMPARE(errorDialogText(message), text);
}

// A handler fails on a real click; the dialog shows the error, OK returns
// to the window, which goes on working.
void TestErrorGuard::okGoesOn_data()
{
    QTest::addColumn<std::function<void()>>("failure");
    QTest::addColumn<QString>("shown");

    QTest::newRow("file error") << std::function<void()>([] {
        throw TFileError::createError("/games/Ferrox2/LevelList.ini");
    }) << QStringLiteral("Unable to create file \"/games/Ferrox2/LevelList.ini\".");
    // The path is thrown in the system's encoding and has to be decoded for display, while the
    // tags must appear as characters and not turn the x bold.
    QTest::newRow("non-ASCII path, markup-like") << std::function<void()>([] {
        throw TFileError::openError("/games/" + testfiles::systemBytes(QStringLiteral("\u00e9t\u00e9")) + " <b>x</b>.qlv");
    }) << QStringLiteral("Unable to open file \"/games/\u00e9t\u00e9 <b>x</b>.qlv\".");
    // The int carries no message, so a fixed text is shown; it ends in a full stop and gets no
    // second one.
    QTest::newRow("not a std::exception") << std::function<void()>([] { throw 42; })
                                           << QStringLiteral("Unknown error.");
}

void TestErrorGuard::okGoesOn()
{
    QFETCH(std::function<void()>, failure);
    QFETCH(QString, shown);

    TTestWindow window;
    window.failing = QStringLiteral("onAddSelectedClicked");
    window.fail = failure;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Keeps what the dialog looked like when it was answered, since it has closed by the time the
    // comparisons run.
    TShownBox box;
    TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &box));
    QTest::mouseClick(window.form.addSelectedButton, Qt::LeftButton);
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(box.title, QStringLiteral("Vantorel"));
    QCOMPARE(box.text, shown + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                                              "Press Cancel to kill the program."));
    QCOMPARE(box.textFormat, Qt::PlainText);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.defaultButton, QMessageBox::Ok);
    // Escape and the close box therefore act as Cancel, which two rows of cancelEndsTheProgram
    // rely on.
    QCOMPARE(box.escapeButton, QMessageBox::Cancel);

    // The program goes on: the window is there and its handlers run.
    QVERIFY(window.isVisible());
    window.failing.clear();
    window.calls.clear();
    QTest::mouseClick(window.form.addAllButton, Qt::LeftButton);
    QCOMPARE(window.calls, QStringList{QStringLiteral("onAddAllClicked")});
}

// Cancel, Escape and the close box end the program at once, with exit code
// 0, before the window's close handler could write anything.
void TestErrorGuard::cancelEndsTheProgram_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Cancel") << QStringLiteral("cancel");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
}

void TestErrorGuard::cancelEndsTheProgram()
{
    QFETCH(QString, answer);

    QTemporaryDir dir;
    // The program that ends has to be another one, or this test would end with it.
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // On the platform this test runs on: under Wine the child is told it on
    // its command line, as no environment variable reaches it there.
    helper.start(QStringLiteral(GUARD_HELPER),
                 {QStringLiteral("-platform"), QGuiApplication::platformName(), answer, dir.path()});
    QVERIFY(helper.waitForFinished(60000));
    // Comes before the exit code, which has no meaning after a crash.
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    const QByteArray said = helper.readAllStandardOutput();
    QCOMPARE(said, QByteArray("clicking\n"));
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_MAIN(TestErrorGuard)
#include "tst_errorguard.moc"
