// The list boxes place their rows by arithmetic instead of Qt's list view
// layout. Driven by the same keys, clicks and drags, both must show the
// same rows in the same places with the same focus, selection and scroll
// bars: each case here runs on our view and on Qt's, side by side.

#include "window/rows/rowlistmodel.h"
#include "window/rows/uniformrowview.h"
#include "window/rows/widestrowdelegate.h"

#include "shownpixels.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include <numeric>

using namespace vantorel;

namespace {

// One view with its own rows and Qt's delegate-sized uniform rows.
template<typename View>
struct TSide
{
    explicit TSide(QWidget *parent, int x, const std::vector<TRow> &rows)
        : view(new View(parent))
        , model(new TRowListModel(view))
    {
        view->setModel(model);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        new TWidestRowDelegate(view);
        view->setGeometry(x, 0, 200, 150);
        model->setRows(rows);
    }

    View *view;
    TRowListModel *model;
};

QString stateOf(QListView *view)
{
    QStringList parts;
    parts << QStringLiteral("current %1").arg(view->currentIndex().row());
    QList<int> selected;
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
        selected << index.row();
    std::sort(selected.begin(), selected.end());
    QStringList rows;
    for (const int row : selected)
        rows << QString::number(row);
    parts << QStringLiteral("selected ") + rows.join(u',');
    for (const QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        parts << QStringLiteral("bar %1 in %2..%3 page %4 step %5")
                     .arg(bar->value()).arg(bar->minimum()).arg(bar->maximum())
                     .arg(bar->pageStep()).arg(bar->singleStep());
    const int rowCount = view->model()->rowCount();
    for (const int row : {0, view->currentIndex().row(), rowCount - 1}) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        parts << QStringLiteral("row %1 at %2,%3 %4x%5").arg(row).arg(rect.x()).arg(rect.y())
                     .arg(rect.width()).arg(rect.height());
    }
    for (const QPoint point : {QPoint(5, 5), QPoint(190, 70), QPoint(5, 140)})
        parts << QStringLiteral("(%1,%2) on %3").arg(point.x()).arg(point.y()).arg(view->indexAt(point).row());
    return parts.join(QStringLiteral("; "));
}

// The viewport point at the middle of row `row`'s left part.
QPoint onRow(QListView *view, int row)
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    return QPoint(rect.left() + 10, rect.center().y());
}

TRowListModel *rowsOf(QListView *view)
{
    return static_cast<TRowListModel *>(view->model());
}

// Runs one step of a script on `view`: "key <name>", "shift <name>",
// "click <row>", "ctrl-click <row>", "shift-click <row>", "drag <row> <row>",
// "scroll <rows>", "across <pixels>", "wheel <notches>", "to <row> <hint>",
// "resize <w> <h>"; and changes of the rows: "remove <row> <count>",
// "insert <row> <count> <extra characters>", "append-tall", "move <row> <to>",
// "drop-odd".
void runStep(QListView *view, const QString &step)
{
    const QStringList words = step.split(u' ');
    const QString &verb = words.at(0);
    const auto key = [](const QString &name) {
        static const QHash<QString, Qt::Key> keys = {
            {QStringLiteral("Up"), Qt::Key_Up}, {QStringLiteral("Down"), Qt::Key_Down},
            {QStringLiteral("PageUp"), Qt::Key_PageUp}, {QStringLiteral("PageDown"), Qt::Key_PageDown},
            {QStringLiteral("Home"), Qt::Key_Home}, {QStringLiteral("End"), Qt::Key_End},
            {QStringLiteral("Left"), Qt::Key_Left}, {QStringLiteral("Right"), Qt::Key_Right},
            {QStringLiteral("Space"), Qt::Key_Space}};
        return keys.value(name);
    };
    const auto arg = [&](int i) { return words.at(i).toInt(); };
    if (verb == u"key") {
        QTest::keyClick(view, key(words.at(1)));
    } else if (verb == u"shift") {
        QTest::keyClick(view, key(words.at(1)), Qt::ShiftModifier);
    } else if (verb == u"ctrl") {
        QTest::keyClick(view, key(words.at(1)), Qt::ControlModifier);
    } else if (verb == u"click" || verb == u"ctrl-click" || verb == u"shift-click") {
        const Qt::KeyboardModifiers modifiers = verb == u"click" ? Qt::NoModifier
            : verb == u"ctrl-click"                              ? Qt::ControlModifier
                                                                 : Qt::ShiftModifier;
        view->scrollTo(view->model()->index(arg(1), 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, onRow(view, arg(1)));
    } else if (verb == u"click-at") {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(arg(1), arg(2)));
    } else if (verb == u"drag") {
        const QPoint from = onRow(view, arg(1));
        const QPoint to = onRow(view, arg(2));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    } else if (verb == u"scroll") {
        view->verticalScrollBar()->setValue(arg(1));
    } else if (verb == u"wheel") {
        const QPoint at = view->viewport()->rect().center();
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * arg(1)),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    } else if (verb == u"across") {
        view->horizontalScrollBar()->setValue(arg(1));
    } else if (verb == u"to") {
        view->scrollTo(view->model()->index(arg(1), 0), QAbstractItemView::ScrollHint(arg(2)));
    } else if (verb == u"resize") {
        view->resize(arg(1), arg(2));
    } else if (verb == u"remove") {
        rowsOf(view)->removeRows(arg(1), arg(2));
    } else if (verb == u"insert") {
        std::vector<TRow> added;
        for (int i = 0; i < arg(2); ++i)
            added.push_back({"new", QStringLiteral("new %1 ").arg(i) + QString(arg(3), u'y')});
        rowsOf(view)->insertRows(arg(1), added);
    } else if (verb == u"append-tall") { // the last row sets every row's height
        rowsOf(view)->appendRows({{"tall", QStringLiteral("tall\nrow")}});
    } else if (verb == u"move") {
        std::vector<int> from(size_t(view->model()->rowCount()));
        std::iota(from.begin(), from.end(), 0);
        const auto row = from.begin() + arg(1);
        if (arg(2) > arg(1))
            std::rotate(row, row + 1, from.begin() + arg(2) + 1);
        else
            std::rotate(from.begin() + arg(2), row, row + 1);
        rowsOf(view)->rearrange(from);
    } else if (verb == u"drop-odd") {
        std::vector<int> from;
        for (int row = 0; row < view->model()->rowCount(); row += 2)
            from.push_back(row);
        rowsOf(view)->rearrange(from);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
    QApplication::processEvents();
}

std::vector<TRow> rowsOf(int count, int width)
{
    std::vector<TRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QByteArray::number(i), QStringLiteral("row %1 ").arg(i) + QString(width, u'x')});
    return rows;
}

} // namespace

class TestUniformRowView : public QObject
{
    Q_OBJECT

private slots:
    void actsAsQtListView_data();
    void actsAsQtListView();
};

void TestUniformRowView::actsAsQtListView_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("width"); // extra characters per row
    QTest::addColumn<QStringList>("script");
    const auto script = [](const char *steps) { return QString::fromLatin1(steps).split(u'|'); };
    QTest::newRow("no rows") << 0 << 0 << script("key Down|key End|click-at 5 5");
    QTest::newRow("rows that fit") << 5 << 0 << script("key Down|key Down|shift Up|key End|key PageUp|key PageDown");
    QTest::newRow("arrows") << 100 << 0 << script("key Down|key End|key Up|shift Up|shift Up|key Home|key Left|key Right");
    QTest::newRow("pages") << 100 << 0 << script("key PageDown|key PageDown|shift PageDown|key PageUp|key End|key PageUp|key PageUp|key PageDown");
    QTest::newRow("pages near the ends") << 100 << 0 << script("key End|key PageDown|key Up|key PageDown|key Home|key Down|key PageUp|key PageUp");
    QTest::newRow("clicks") << 100 << 0 << script("click 3|ctrl-click 5|shift-click 9|click 40|shift-click 35|ctrl-click 37|click-at 190 140|click-at 5 149");
    QTest::newRow("drag selection down and up") << 100 << 0 << script("drag 2 6|drag 8 3");
    QTest::newRow("scrolled") << 100 << 0 << script("scroll 30|click 33|key PageDown|scroll 0|key Down|scroll 95|shift Home");
    QTest::newRow("wheel") << 100 << 0 << script("wheel 2|click 9|wheel -1|wheel 100|key Up");
    QTest::newRow("scroll hints") << 100 << 0 << script("to 50 1|to 60 2|to 70 3|to 10 0|to 90 0|to 99 2|to 0 3");
    QTest::newRow("wide rows") << 100 << 60 << script("across 80|click 4|key PageDown|across 1000|key End|shift-click 90");
    QTest::newRow("edits at the top") << 100 << 0 << script("click 2|remove 0 1|insert 0 3 0|move 0 5|move 6 1|remove 1 2");
    QTest::newRow("edits below the view") << 100 << 0 << script("click 1|remove 50 2|insert 60 1 0|move 70 80");
    QTest::newRow("edits in a scrolled view") << 100 << 0 << script("scroll 30|click 33|remove 35 1|remove 20 5|insert 33 2 0|move 40 31|drop-odd");
    QTest::newRow("edits at the end") << 100 << 0 << script("key End|remove 99 1|remove 0 1|insert 10 2 0|move 96 3|remove 90 8");
    QTest::newRow("edits of the row size") << 100 << 20 << script("key PageDown|insert 5 1 60|across 200|remove 5 1|insert 8 1 5|append-tall|remove 100 1");
    QTest::newRow("resized") << 100 << 60 << script("key End|resize 200 60|key PageUp|resize 400 300|key Up|resize 80 20|key PageDown|key PageUp");
}

void TestUniformRowView::actsAsQtListView()
{
    QFETCH(int, rows);
    QFETCH(int, width);
    QFETCH(QStringList, script);
    QWidget window;
    // Apart at every size the scripts give them, so that neither covers
    // the other on screen.
    window.resize(850, 320);
    const std::vector<TRow> content = rowsOf(rows, width);
    TSide<TUniformRowView> ours(&window, 0, content);
    TSide<QListView> qts(&window, 430, content);
    // Neither view takes the focus (and with it a current row) on show.
    auto *focus = new QLineEdit(&window);
    focus->setGeometry(0, 300, 100, 20);
    window.show();
    focus->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(stateOf(ours.view), stateOf(qts.view));
    for (const QString &step : std::as_const(script)) {
        // Each is drawn with the focus, which a click on the other takes.
        // The focus left our view last time: drawn before the step, so that
        // what the step draws shows alone.
        QApplication::processEvents();
        runStep(ours.view, step);
        // The layout a change asks for waits for the event loop's timers.
        QTest::qWait(1);
        // Rows left undrawn after a change would show what they showed.
        // Looked at before the focus moves, which draws every row again.
        QCOMPARE(shownPixels(ours.view->viewport()), drawnPixels(ours.view->viewport()));
        ours.view->setFocus();
        const QImage drawn = ours.view->viewport()->grab().toImage();
        runStep(qts.view, step);
        qts.view->setFocus();
        QCOMPARE(stateOf(ours.view), stateOf(qts.view));
        QCOMPARE(drawn, qts.view->viewport()->grab().toImage());
    }
}

QTEST_MAIN(TestUniformRowView)
#include "tst_uniformrowview.moc"
