// The list boxes draw each row's text from a layout they keep: what shows
// must be exactly what Qt's own item drawing shows, in every state a row
// can be in.

#include "window/rows/draglistbox.h"
#include "levels/listrows.h"
#include "window/rows/rowlistmodel.h"

#include <QImage>
#include <QStyledItemDelegate>
#include <QTest>

using namespace vantorel;

namespace {

// The list as it shows now, drawn by its delegate, then by Qt's own.
std::pair<QImage, QImage> drawnBothWays(TDragListBox &list)
{
    QAbstractItemDelegate *ours = list.itemDelegate();
    const QImage drawn = list.viewport()->grab().toImage();
    QStyledItemDelegate qts;
    list.setItemDelegate(&qts);
    const QImage expected = list.viewport()->grab().toImage();
    list.setItemDelegate(ours);
    return {drawn, expected};
}

} // namespace

class TestWidestRowDelegate : public QObject
{
    Q_OBJECT

private slots:
    void drawsRowsAsQtDoes_data();
    void drawsRowsAsQtDoes();
};

void TestWidestRowDelegate::drawsRowsAsQtDoes_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("focused") << true << true;
    QTest::newRow("not focused") << false << true;
    QTest::newRow("disabled") << false << false;
}

void TestWidestRowDelegate::drawsRowsAsQtDoes()
{
    QFETCH(bool, focused);
    QFETCH(bool, enabled);
    QWidget window;
    window.resize(300, 200);
    auto *list = new TDragListBox(&window);
    list->setGeometry(10, 10, 280, 180);
    // Plain rows, one Qt breaks into lines, an empty one, and text in other
    // scripts; none wider than the list, which Qt would elide.
    list->rows()->setRows({plainRow("castle1.qlv <The Castle>"),
                           plainRow(QByteArray(15, 'w') + ".qlv"),
                           plainRow("two\nlines.qlv"),
                           plainRow(QByteArray()),
                           plainRow("\xD0\x9A\xD1\x80\xD0\xB5\xD0\xBF\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C.qlv"),
                           plainRow("\xD8\xA7\xD9\x84\xD9\x82\xD9\x84\xD8\xB9\xD8\xA9.qlv"),
                           plainRow("fort.qlv")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    list->setEnabled(enabled);
    if (focused)
        list->setFocus();
    list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    list->selectionModel()->select(list->rows()->index(4), QItemSelectionModel::Select);
    const auto [drawn, expected] = drawnBothWays(*list);
    QCOMPARE(drawn.size(), expected.size());
    QVERIFY(drawn == expected);
}

QTEST_MAIN(TestWidestRowDelegate)
#include "tst_widestrowdelegate.moc"
