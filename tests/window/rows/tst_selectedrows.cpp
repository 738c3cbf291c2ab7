// The list boxes keep the rows of their selection beside Qt's selection
// model and follow its changes. Whatever the user does with the mouse and
// the keys, and whatever happens to the rows, the box must name exactly
// the rows Qt's selection holds.

#include "window/rows/draglistbox.h"
#include "window/rows/rowlistmodel.h"

#include <QTest>

#include <numeric>

using namespace vantorel;

namespace {

// Numbers start at 0 on each call, so inserted rows can repeat the bytes and texts of rows already
// there. This does no harm, as the test compares row numbers only.
std::vector<TRow> rowsOf(int count)
{
    std::vector<TRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QByteArray::number(i), QStringLiteral("row %1").arg(i)});
    return rows;
}

// Qt gives the selected rows in the order of its selection ranges, which follows the user's steps.
// They are sorted here, so selectedRowNumbers() has to name its rows in ascending order to match.
QList<int> qtSelection(const TDragListBox &list)
{
    QList<int> rows;
    for (const QModelIndex &index : list.selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Scrolls first, as the box shows only some of its 100 rows and a click must land inside the
// viewport. The point holds only until the list scrolls again.
QPoint onRow(TDragListBox &list, int row)
{
    list.scrollToRow(row);
    return list.rowRect(row).center();
}

// Runs one step on `list`: "click <row>", "ctrl-click <row>",
// "shift-click <row>", "drag-select <row> <row>", "shift <key>",
// "ctrl <key>", "ctrl-space", "select-all"; or a change made by the
// program: "select <row>,<row>,...", "clear-selection", "remove <row>
// <count>", "insert <row> <count>", "drop-odd", "delete-selected",
// "new-rows <count>".
void runStep(TDragListBox &list, const QString &step)
{
    const QStringList words = step.split(u' ');
    const QString &verb = words.at(0);
    const auto arg = [&](int i) { return words.at(i).toInt(); };
    QWidget *viewport = list.viewport();
    if (verb == u"click" || verb == u"ctrl-click" || verb == u"shift-click") {
        const Qt::KeyboardModifiers modifiers = verb == u"click" ? Qt::NoModifier
            : verb == u"ctrl-click"                              ? Qt::ControlModifier
                                                                 : Qt::ShiftModifier;
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, onRow(list, arg(1)));
    } else if (verb == u"drag-select") {
        // Only the first row is scrolled to. Scrolling to the second as well would move the first
        // away from `from`, so a script must name two rows near enough to be visible together.
        const QPoint from = onRow(list, arg(1));
        const QPoint to = list.rowRect(arg(2)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // The move is built by hand because it has to carry the held left button; without it the
        // view would take it for mere hovering. The button that caused the event is none, as for
        // any mouse move.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    } else if (verb == u"shift" || verb == u"ctrl") {
        const Qt::Key key = words.at(1) == u"Down" ? Qt::Key_Down
            : words.at(1) == u"Up"                 ? Qt::Key_Up
                                                   : Qt::Key_End;
        // Keys go to the list itself, mouse events to its viewport, as Qt delivers them to an item
        // view.
        QTest::keyClick(&list, key, verb == u"shift" ? Qt::ShiftModifier : Qt::ControlModifier);
    } else if (verb == u"ctrl-space") {
        QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
    } else if (verb == u"select-all") {
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    } else if (verb == u"select") {
        QList<int> rows;
        for (const QString &row : words.at(1).split(u','))
            rows.append(row.toInt());
        list.selectRows(rows);
    } else if (verb == u"clear-selection") {
        list.clearSelection();
    } else if (verb == u"remove") {
        list.rows()->removeRows(arg(1), arg(2));
    } else if (verb == u"insert") {
        list.rows()->insertRows(arg(1), rowsOf(arg(2)));
    } else if (verb == u"drop-odd") {
        // Keeps the even rows, so old row 8 ends up at 4, and drops the rest in the same change.
        std::vector<int> from;
        for (int row = 0; row < list.count(); row += 2)
            from.push_back(row);
        list.rows()->rearrange(from);
    } else if (verb == u"delete-selected") {
        list.removeSelectedRows();
    } else if (verb == u"new-rows") {
        list.rows()->setRows(rowsOf(arg(1)));
    } else {
        // A misspelt verb fails the test instead of passing as a step that changes nothing.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
    // Lets posted events, such as a delayed layout, run before the rows are compared or the next
    // step measures a row.
    QApplication::processEvents();
}

} // namespace

// Each case is one script of steps parted by '|', run from the start on a new box of 100 rows.
class TestSelectedRows : public QObject
{
    Q_OBJECT

private slots:
    void namesWhatQtSelects_data();
    void namesWhatQtSelects();
};

void TestSelectedRows::namesWhatQtSelects_data()
{
    QTest::addColumn<QStringList>("script");
    const auto script = [](const char *steps) { return QString::fromLatin1(steps).split(u'|'); };
    QTest::newRow("clicks") << script("click 3|ctrl-click 5|ctrl-click 9|ctrl-click 5|shift-click 12|"
                                      "ctrl-click 3|click 40|shift-click 35|ctrl-click 37");
    QTest::newRow("keys") << script("click 10|shift Down|shift Down|shift Up|ctrl Down|ctrl Down|ctrl-space|"
                                    "ctrl-space|ctrl Up|ctrl-space|shift End");
    QTest::newRow("dragging a selection") << script("drag-select 2 6|drag-select 8 3|ctrl-click 5");
    // Rows 0, 50 and 99 are the first, one in the middle and the last, so the holes lie at both
    // ends and inside the full range.
    QTest::newRow("everything, then holes") << script("select-all|ctrl-click 0|ctrl-click 50|ctrl-click 99|"
                                                      "clear-selection|select-all");
    QTest::newRow("by the program") << script("select 1,2,3,7,9|ctrl-click 2|select 0,99|clear-selection|"
                                              "select 4");
    // Removing 2 to 4 takes out selected and unselected rows together and moves 7, 9 and 60 to 4,
    // 6 and 57; the five rows put in at 0 then move them on to 9, 11 and 62.
    QTest::newRow("rows removed and inserted")
        << script("select 1,2,3,7,9,60|remove 2 3|ctrl-click 8|insert 0 5|ctrl-click 1|remove 90 5|"
                  "shift-click 20|insert 30 2");
    QTest::newRow("rows rearranged") << script("select 1,2,3,8,40|drop-odd|ctrl-click 0|drop-odd|ctrl-click 3");
    // The first deletion mixes the lone rows 1, 3 and 5 with the run from 20 to 22.
    QTest::newRow("selected rows deleted") << script("select 1,3,5,20,21,22|delete-selected|ctrl-click 4|"
                                                     "select 10,11,12|delete-selected|shift-click 2|"
                                                     "delete-selected|click 0");
    // The list shrinks to 5 rows and grows to 200, so rows kept from before the change could lie
    // past the end. Row 150 exists only after the last change.
    QTest::newRow("new rows") << script("select 1,3,5|new-rows 20|ctrl-click 4|new-rows 5|select-all|"
                                        "new-rows 200|shift-click 150");
}

void TestSelectedRows::namesWhatQtSelects()
{
    QFETCH(QStringList, script);
    TDragListBox list;
    list.resize(200, 150);
    // The scripts count on 100 rows: 99 must be the last one.
    list.rows()->setRows(rowsOf(100));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (const QString &step : std::as_const(script)) {
        runStep(list, step);
        // Asked after every step, so that the next step's changes are
        // followed rather than read afresh.
        QCOMPARE(list.selectedRowNumbers(), qtSelection(list));
        // Asked again with no change in between: the answer must be the same whether or not it is
        // the first after a change.
        QCOMPARE(list.selectedRowNumbers(), qtSelection(list));
    }
}

QTEST_MAIN(TestSelectedRows)
#include "tst_selectedrows.moc"
