// Long rows and many rows in the two list boxes: every row can be read
// whole, wherever it sorts, and edits of many rows at once leave the list
// as taking them out one by one would.

#include "gamefolder.h"

#include "window/draglistbox.h"
#include "window/listrows.h"
#include "window/main.h"

#include <QComboBox>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using namespace vantorel;

namespace {

// Titles hold 32 bytes at most; file names are what makes a row long.
const QByteArray LongName = "_the_fortress_of_the_seven_winds_and_the_long_road_home.qlv";

QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void clickRow(QListWidget *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
}

// Whether `row` can be read whole: its box is at least as wide as its text
// with the item's margins, and the list scrolls far enough to show all of it.
bool readableWhole(const QListWidget *list, int row)
{
    const QListWidgetItem *item = list->item(row);
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int needed = list->fontMetrics().horizontalAdvance(item->text()) + margins;
    const int width = list->visualItemRect(item).width();
    const int reach = list->viewport()->width() + list->horizontalScrollBar()->maximum();
    if (width >= needed && reach >= needed)
        return true;
    qWarning("row %d needs %d pixels; its box is %d wide and the list reaches %d", row, needed, width, reach);
    return false;
}

// `count` rows "row N" with bytes "bytes N".
std::vector<TRow> numberedRows(int count)
{
    std::vector<TRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"bytes " + QByteArray::number(i), QStringLiteral("row %1").arg(i)});
    return rows;
}

} // namespace

class TestLargeLists : public QObject
{
    Q_OBJECT

private slots:
    void widestBrowserRowIsWhole_data();
    void widestBrowserRowIsWhole();
    void levelListFollowsItsWidestRow();
    void removeRowsAsOneByOne_data();
    void removeRowsAsOneByOne();
    void deleteALongSelection();
    void allRowBytesFollowsEveryChange();
};

void TestLargeLists::widestBrowserRowIsWhole_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    // Thirty short levels "m10.qlv <M10>" ... sort between "a" and "z"
    // in both display modes.
    for (const int mode : {0, 1}) {
        const char *modeName = mode ? "level name" : "file name";
        QTest::addRow("first, %s", modeName) << QByteArray("a") << mode << 0;
        QTest::addRow("middle, %s", modeName) << QByteArray("m25x") << mode << 16;
        QTest::addRow("last, %s", modeName) << QByteArray("z") << mode << 30;
    }
}

void TestLargeLists::widestBrowserRowIsWhole()
{
    QFETCH(QByteArray, name);
    QFETCH(int, mode);
    QFETCH(int, row);

    TGameFolder game;
    for (int i = 10; i < 40; ++i)
        game.addLevel("m" + QByteArray::number(i) + ".qlv", "M" + QByteArray::number(i));
    game.addLevel(name + LongName, name.toUpper() + " Fortress of the Seven Winds");
    TSettingsFile settings;
    TFVantorel window;
    QVERIFY(startIn(window, game.path(), settings));
    if (mode == 1) {
        window.CBFilter->setFocus();
        QTest::keyClick(window.CBFilter, Qt::Key_Down);
    }
    QCOMPARE(window.CBFilter->currentIndex(), mode);

    QListWidget *list = window.LBFileBrowser;
    QVERIFY(list->item(row)->text().contains(QString::fromLatin1(LongName)));
    QVERIFY(readableWhole(list, row));
    // The scroll bar shows the row's end.
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    QVERIFY(list->horizontalScrollBar()->maximum() > 0);
}

// The level list keeps no order of its own: its widest row may be anywhere,
// and once that row is gone the list is as wide as the rows left.
void TestLargeLists::levelListFollowsItsWidestRow()
{
    TGameFolder game;
    game.addLevel("a.qlv", "A");
    game.addLevel("b" + LongName, "B");
    QByteArray levelList = "[CTF]\r\n001=b" + LongName + "\r\n";
    for (int i = 2; i <= 40; ++i)
        levelList += QByteArray::number(i).rightJustified(3, '0') + "=a.qlv\r\n";
    game.writeLevelList(levelList);
    TSettingsFile settings;
    TFVantorel window;
    QVERIFY(startIn(window, game.path(), settings));
    QListWidget *list = window.LBLevelList;
    QCOMPARE(list->count(), 40);
    QVERIFY(readableWhole(list, 0));
    QVERIFY(list->horizontalScrollBar()->maximum() > 0);

    clickRow(list, 0);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->count(), 39);
    QApplication::processEvents();
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    QVERIFY(readableWhole(list, 38));
}

// removeRows against the same rows taken out one by one from the top: the
// rows and bytes left, the row with the focus, the selection and a row
// followed through the change. Large removals fill the list anew, small
// ones take the rows out in place; both must end alike.
void TestLargeLists::removeRowsAsOneByOne_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("removed"); // pairs: first row, row after the run
    QTest::addColumn<QList<int>>("selected"); // pairs as well
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("tracked");

    const auto everyOther = [](int count, int from) {
        QList<int> runs;
        for (int i = from; i < count; i += 2)
            runs << i << i + 1;
        return runs;
    };
    QTest::newRow("one row, focus on it") << 50 << QList<int>{20, 21} << QList<int>{20, 21} << 20 << 30;
    QTest::newRow("first rows, focus on them") << 50 << QList<int>{0, 3} << QList<int>{0, 3} << 1 << 2;
    const QList<int> odd = everyOther(1000, 1);
    const QList<int> even = everyOther(1000, 0);
    QTest::newRow("every other, focus kept") << 1000 << odd << odd << 500 << 998;
    QTest::newRow("every other, focus removed") << 1000 << odd << odd << 501 << 501;
    QTest::newRow("every other from the top, focus first") << 1000 << even << even << 0 << 1;
    QTest::newRow("half in a block, other rows selected")
        << 1000 << QList<int>{250, 750} << QList<int>{10, 20, 250, 750, 900, 901} << 600 << 100;
    QTest::newRow("all") << 1000 << QList<int>{0, 1000} << QList<int>{0, 1000} << 999 << 3;
    QTest::newRow("no focus") << 1000 << even << QList<int>{} << -1 << -1;
}

void TestLargeLists::removeRowsAsOneByOne()
{
    QFETCH(int, count);
    QFETCH(QList<int>, removed);
    QFETCH(QList<int>, selected);
    QFETCH(int, focus);
    QFETCH(int, tracked);

    TDragListBox list;
    TDragListBox reference;
    const std::vector<TRow> rows = numberedRows(count);
    std::vector<bool> remove(size_t(count), false);
    for (int i = 0; i < removed.size(); i += 2)
        std::fill(remove.begin() + removed[i], remove.begin() + removed[i + 1], true);
    for (TDragListBox *box : {&list, &reference}) {
        setRows(box, rows);
        box->resize(200, 300);
        box->show();
        const QAbstractItemModel *model = box->model();
        QItemSelection selection;
        for (int i = 0; i < selected.size(); i += 2)
            selection.select(model->index(selected[i], 0), model->index(selected[i + 1] - 1, 0));
        box->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        if (focus >= 0)
            box->selectionModel()->setCurrentIndex(model->index(focus, 0), QItemSelectionModel::NoUpdate);
    }
    QListWidgetItem *followed = tracked >= 0 ? list.item(tracked) : nullptr;
    const QString followedText = followed && !remove[size_t(tracked)] ? followed->text() : QString();

    removeRows(&list, remove, &followed);
    for (int i = 0, row = 0; i < count; ++i) {
        if (remove[size_t(i)])
            delete reference.takeItem(row);
        else
            ++row;
    }

    QCOMPARE(rowTexts(&list), rowTexts(&reference));
    QCOMPARE(allRowBytes(&list), allRowBytes(&reference));
    QCOMPARE(list.currentRow(), reference.currentRow());
    for (int i = 0; i < list.count(); ++i)
        QCOMPARE(list.item(i)->isSelected(), reference.item(i)->isSelected());
    QCOMPARE(followed ? followed->text() : QString(), followedText);
}

// Delete on a selection of most of a long list, made with the keyboard:
// the rows kept, the file and the row with the focus after it.
void TestLargeLists::deleteALongSelection()
{
    TGameFolder game;
    const QByteArrayList names = {"a.qlv", "b.qlv", "c.qlv"};
    for (const QByteArray &name : names)
        game.addLevel(name, name.left(1).toUpper());
    QByteArray levelList = "[CTF]\r\n";
    for (int i = 1; i <= 300; ++i)
        levelList += QByteArray::number(i).rightJustified(3, '0') + '=' + names[i % 3] + "\r\n";
    game.writeLevelList(levelList);
    TSettingsFile settings;
    TFVantorel window;
    QVERIFY(startIn(window, game.path(), settings));
    QListWidget *list = window.LBLevelList;
    QCOMPARE(list->count(), 300);

    clickRow(list, 10);
    QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(list->selectedItems().size(), 290);
    QTest::keyClick(list, Qt::Key_Delete);

    QCOMPARE(list->count(), 10);
    QCOMPARE(list->currentRow(), 9);
    QByteArray saved = "[CTF]\r\n";
    for (int i = 1; i <= 10; ++i)
        saved += QByteArray::number(i).rightJustified(3, '0') + '=' + names[i % 3] + "\r\n";
    QCOMPARE(game.levelListBytes(), saved);
}

// allRowBytes answers from bytes kept beside the items; after every kind of
// change it must still tell what the items hold.
void TestLargeLists::allRowBytesFollowsEveryChange()
{
    TDragListBox list;
    const auto walked = [&] {
        QByteArrayList bytes;
        for (int i = 0; i < list.count(); ++i)
            bytes << rowBytes(list.item(i));
        return bytes;
    };
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"setRows", [&] { setRows(&list, numberedRows(10)); }},
        {"appendRow", [&] { appendRow(&list, {"appended", QStringLiteral("appended")}); }},
        {"insertRow", [&] { insertRow(&list, 3, {"inserted", QStringLiteral("inserted")}); }},
        {"appendRows", [&] { appendRows(&list, numberedRows(4)); }},
        {"takeItem", [&] { delete list.takeItem(5); }},
        {"setData", [&] { list.item(2)->setData(RowBytesRole, QByteArray("changed")); }},
        {"sortItems", [&] { list.sortItems(Qt::DescendingOrder); }},
        {"removeRows in place",
         [&] {
             std::vector<bool> remove(size_t(list.count()), false);
             remove[0] = remove[3] = true;
             removeRows(&list, remove);
         }},
        {"appendRows after a sort", [&] { appendRows(&list, numberedRows(2)); }},
        {"clear", [&] { list.clear(); }},
        {"appendRows to an empty list", [&] { appendRows(&list, numberedRows(300)); }},
    };
    QCOMPARE(allRowBytes(&list), QByteArrayList());
    for (const auto &[name, change] : changes) {
        change();
        QVERIFY2(allRowBytes(&list) == walked(), name);
    }
    std::vector<bool> everyOther(size_t(list.count()));
    for (size_t i = 0; i < everyOther.size(); i += 2)
        everyOther[i] = true;
    removeRows(&list, everyOther);
    QCOMPARE(list.count(), 150);
    QCOMPARE(allRowBytes(&list), walked());
}

QTEST_MAIN(TestLargeLists)
#include "tst_largelists.moc"
