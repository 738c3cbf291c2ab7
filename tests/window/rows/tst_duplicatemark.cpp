// The mark of a duplicate row: the palette's text stays readable on it in
// light and dark schemes, it stands out from an unmarked row, and a list
// draws it (tint and bar) only on the rows whose level is repeated.

#include "levels/listrows.h"
#include "window/rows/draglistbox.h"
#include "window/rows/duplicatemark.h"
#include "window/rows/rowlistmodel.h"

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QPalette>
#include <QTest>

using namespace vantorel;

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette scheme(const QColor &base, const QColor &text)
{
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    return palette;
}

} // namespace

class TestDuplicateMark : public QObject
{
    Q_OBJECT

private slots:
    void readable_data();
    void readable();
    void drawnOnDuplicatesOnly();
    void rowsElsewhereAreDrawnAgain_data();
    void rowsElsewhereAreDrawnAgain();
};

void TestDuplicateMark::readable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << scheme(Qt::white, Qt::black);
    QTest::newRow("light grey") << scheme(QColor(0xF0, 0xF0, 0xF0), QColor(0x20, 0x20, 0x20));
    QTest::newRow("dark") << scheme(QColor(0x2A, 0x2A, 0x2A), QColor(0xEE, 0xEE, 0xEE));
    QTest::newRow("black") << scheme(Qt::black, Qt::white);
    QTest::newRow("application's") << QApplication::palette();
}

void TestDuplicateMark::readable()
{
    QFETCH(QPalette, palette);
    const QColor mark = duplicateRowBrush(palette).color();
    // Normal text on it keeps the 4.5:1 that readable text needs.
    QVERIFY2(contrast(mark, palette.color(QPalette::Text)) >= 4.5,
             qPrintable(QString::number(contrast(mark, palette.color(QPalette::Text)))));
    // And it is told apart from an unmarked row at a glance.
    const QColor base = palette.color(QPalette::Base);
    const int distance = std::abs(mark.red() - base.red()) + std::abs(mark.green() - base.green())
        + std::abs(mark.blue() - base.blue());
    QVERIFY2(distance >= 60, qPrintable(QString::number(distance)));
}

void TestDuplicateMark::drawnOnDuplicatesOnly()
{
    TDragListBox list;
    list.rows()->setMarksDuplicates(true);
    // Row 0, the current row, draws its focus; the others as they are.
    list.rows()->setRows({levelEntryRow("b.qlv <B>"), levelEntryRow("a.qlv <A>"), levelEntryRow("c.qlv <C>"),
                          levelEntryRow("a.qlv <A>")});
    list.resize(200, 120);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QImage shot = list.viewport()->grab().toImage();
    const QRgb mark = duplicateRowBrush(list.palette()).color().rgb();
    const auto tintAt = [&](int row) {
        // Right of the text, where only the row's background shows.
        const QRect rect = list.rowRect(row);
        return shot.pixel(rect.right() - 4, rect.center().y());
    };
    QCOMPARE(tintAt(1), mark);
    QVERIFY(tintAt(2) != mark);
    QCOMPARE(tintAt(3), mark);
    // The bar along the left edge.
    const QRect marked = list.rowRect(1);
    QVERIFY(shot.pixel(marked.left() + 1, marked.center().y()) != mark);
    // An edit that ends the repeat ends the mark.
    list.rows()->removeRows(3, 1);
    QVERIFY(!list.rows()->isDuplicate(1));
    QVERIFY(!list.rows()->hasDuplicates());
}

// What a view paints, region by region.
class TPaintedRegion : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// An edit below a row can start or end its repeat: the row is drawn again
// with its new mark, though the edit did not move it. From 8,192 rows the
// counts change on a thread of their own, beside the rest of the edit.
void TestDuplicateMark::rowsElsewhereAreDrawnAgain_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("filler"); // rows of levels of their own below the repeat
    QTest::addColumn<int>("gone");   // rows taken out, from the repeat down
    QTest::addColumn<bool>("marked");
    QTest::newRow("its repeat removed") << "remove" << 0 << 1 << false;
    QTest::newRow("a repeat added") << "insert" << 0 << 0 << true;
    QTest::newRow("its repeat left out of a new order") << "rearrange" << 0 << 1 << false;
    QTest::newRow("its repeat removed with 10,000 rows") << "remove" << 30000 << 10001 << false;
    QTest::newRow("its repeat removed with most rows") << "remove" << 30000 << 21001 << false;
    QTest::newRow("10,000 rows left out of a new order") << "rearrange" << 30000 << 10001 << false;
    QTest::newRow("most rows left out of a new order") << "rearrange" << 30000 << 21001 << false;
}

void TestDuplicateMark::rowsElsewhereAreDrawnAgain()
{
    QFETCH(QString, edit);
    QFETCH(int, filler);
    QFETCH(int, gone);
    QFETCH(bool, marked);

    TDragListBox list;
    list.rows()->setMarksDuplicates(true);
    const QByteArray repeated = edit == u"insert" ? "x.qlv <X>" : "a.qlv <A>";
    std::vector<TRow> rows{levelEntryRow("b.qlv <B>"), levelEntryRow("a.qlv <A>"), levelEntryRow("c.qlv <C>"),
                           levelEntryRow("d.qlv <D>"), levelEntryRow(repeated)};
    for (int i = 0; i < filler; ++i)
        rows.push_back(levelEntryRow("f" + QByteArray::number(i) + ".qlv <F>"));
    list.rows()->setRows(rows);
    list.resize(200, 160);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCoreApplication::processEvents();
    TPaintedRegion paints;
    list.viewport()->installEventFilter(&paints);
    if (edit == u"remove") {
        list.rows()->removeRows(4, gone);
    } else if (edit == u"insert") {
        list.rows()->insertRows(4, {levelEntryRow("a.qlv <A>")});
    } else {
        std::vector<int> from{0, 1, 2, 3};
        for (int row = 4 + gone; row < int(rows.size()); ++row)
            from.push_back(row);
        list.rows()->rearrange(from);
    }
    QTRY_VERIFY(paints.painted.contains(list.rowRect(1)));
    QCOMPARE(list.rows()->isDuplicate(1), marked);
    QCOMPARE(list.rows()->hasDuplicates(), marked);
}

QTEST_MAIN(TestDuplicateMark)
#include "tst_duplicatemark.moc"
