#include "window/form/anchorlayout.h"

#include <QTest>

using vantorel::TAnchorLayout;

// What the main window's tests do not reach: controls that the program
// itself moves, as the resize handler does with the middle buttons.
class TestAnchorLayout : public QObject
{
    Q_OBJECT

private slots:
    void programMovesAreKept();
};

void TestAnchorLayout::programMovesAreKept()
{
    QWidget box;
    box.resize(100, 100);
    const auto child = [&box](QRect bounds, const QStringList &anchors) {
        auto *widget = new QWidget(&box);
        widget->setGeometry(bounds);
        widget->setProperty("anchors", anchors);
        return widget;
    };
    QWidget *moved = child({40, 40, 20, 20}, {});
    QWidget *twin = child({40, 40, 20, 20}, {});
    QWidget *right = child({70, 10, 20, 10}, {QStringLiteral("top"), QStringLiteral("right")});
    auto *layout = new TAnchorLayout(&box);

    // Moved sideways on every resize, `moved` keeps its own left edge while
    // its top still follows the box's height like its twin's.
    for (int i = 1; i <= 17; ++i) {
        box.resize(100, 100 - i);
        layout->realign();
        moved->move(10 + i % 2, moved->y());
    }
    QCOMPARE(moved->geometry(), QRect(11, twin->y(), 20, 20));
    QCOMPARE(twin->geometry(), QRect(40, 32, 20, 20));

    // From its new place an anchored control keeps its new distances.
    right->move(50, 10);
    box.resize(120, 83);
    layout->realign();
    QCOMPARE(right->geometry(), QRect(70, 10, 20, 10));
    QCOMPARE(moved->geometry(), QRect(21, twin->y(), 20, 20));
}

QTEST_MAIN(TestAnchorLayout)
#include "tst_anchorlayout.moc"
