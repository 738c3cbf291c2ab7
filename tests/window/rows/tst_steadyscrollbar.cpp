// The list boxes' scroll bars skip repainting when a change leaves every
// pixel as it was. What is on screen after each change must still be what
// Qt's scroll bar painting makes of the bar's new numbers.

#include "window/rows/steadyscrollbar.h"

#include "shownpixels.h"

#include <QTest>

#include <functional>

using namespace vantorel;

namespace {

using TChange = std::function<void(QScrollBar *)>;

// Counts the paint events a widget gets.
class TPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void startState(QScrollBar *bar)
{
    bar->setRange(0, 100000);
    bar->setPageStep(400);
    bar->setValue(50000);
}

} // namespace

class TestSteadyScrollBar : public QObject
{
    Q_OBJECT

private slots:
    void showsWhatQtDraws_data();
    void showsWhatQtDraws();
};

void TestSteadyScrollBar::showsWhatQtDraws_data()
{
    QTest::addColumn<TChange>("change");
    QTest::addColumn<bool>("repainted");
    // Where the bar stands before the change.
    QTest::addColumn<int>("value");
    QTest::newRow("a row less, the handle stays")
        << TChange([](QScrollBar *bar) { bar->setMaximum(99980); }) << false << 50000;
    QTest::newRow("a value step of no pixel")
        << TChange([](QScrollBar *bar) { bar->setValue(50001); }) << false << 50000;
    QTest::newRow("the range shrinks") << TChange([](QScrollBar *bar) { bar->setMaximum(1000); }) << true << 50000;
    QTest::newRow("the range grows") << TChange([](QScrollBar *bar) { bar->setMaximum(2000000); }) << true << 50000;
    // Styles may show an end reached on the arrows.
    QTest::newRow("the last step to the end")
        << TChange([](QScrollBar *bar) { bar->setValue(bar->maximum()); }) << true << 99999;
    QTest::newRow("the last step to the start") << TChange([](QScrollBar *bar) { bar->setValue(0); }) << true << 1;
    QTest::newRow("to the end") << TChange([](QScrollBar *bar) { bar->setValue(bar->maximum()); }) << true << 50000;
    QTest::newRow("to the start") << TChange([](QScrollBar *bar) { bar->setValue(0); }) << true << 50000;
    QTest::newRow("a larger page") << TChange([](QScrollBar *bar) { bar->setPageStep(40000); }) << true << 50000;
    QTest::newRow("no range") << TChange([](QScrollBar *bar) { bar->setRange(0, 0); }) << true << 50000;
    QTest::newRow("disabled") << TChange([](QScrollBar *bar) { bar->setEnabled(false); }) << true << 50000;
}

void TestSteadyScrollBar::showsWhatQtDraws()
{
    QFETCH(TChange, change);
    QFETCH(bool, repainted);
    QFETCH(int, value);
    QWidget window;
    window.resize(40, 320);
    auto *bar = new TSteadyScrollBar(Qt::Vertical, &window);
    bar->setGeometry(0, 0, 20, 300);
    startState(bar);
    bar->setValue(value);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    TPaintCounter counter;
    bar->installEventFilter(&counter);
    change(bar);
    QCoreApplication::processEvents();
    const int paints = counter.paints;
    // A fresh drawing of the bar as it now stands: Qt's own painting.
    QCOMPARE(shownPixels(bar), drawnPixels(bar));
    QCOMPARE(paints > 0, repainted);
}

QTEST_MAIN(TestSteadyScrollBar)
#include "tst_steadyscrollbar.moc"
