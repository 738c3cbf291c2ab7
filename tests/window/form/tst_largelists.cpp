// Long rows and many rows in the two list boxes: every row can be read
// whole, wherever it sorts, and edits of many rows at once leave the list
// as taking them out one by one would.

#include "formdriver.h"
#include "gamefolder.h"

#include "window/rows/draglistbox.h"
#include "levels/listrows.h"
#include "window/form/mainwindow.h"
#include "window/rows/rowlistmodel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using namespace vantorel;

namespace {

// Titles hold 32 bytes at most; file names are what makes a row long.
const QByteArray LongName = "_the_fortress_of_the_seven_winds_and_the_long_road_home.qlv";

QStringList rowTexts(const vantorel::TDragListBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->rowText(i);
    return texts;
}

void clickRow(vantorel::TDragListBox *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    list->scrollToRow(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->rowRect(row).center());
}

// Whether `row` can be read whole: its box is at least as wide as its text
// with the item's margins, and the list scrolls far enough to show all of it.
bool readableWhole(const vantorel::TDragListBox *list, int row)
{
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int needed = list->fontMetrics().horizontalAdvance(list->rowText(row)) + margins;
    const int width = list->rowRect(row).width();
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
    void rowsKeepBytesAndTextTogether();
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
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));
    if (mode == 1) {
        form.filterBox->setFocus();
        QTest::keyClick(form.filterBox, Qt::Key_Down);
    }
    QCOMPARE(form.filterBox->currentIndex(), mode);

    vantorel::TDragListBox *list = form.fileBrowser;
    QVERIFY(list->rowText(row).contains(QString::fromLatin1(LongName)));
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
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));
    vantorel::TDragListBox *list = form.levelList;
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

// removeSelectedRows against the same rows taken out one by one from the
// top of Qt's own list widget: the rows left, the row with the focus, the
// selection and a row followed through the change.
void TestLargeLists::removeRowsAsOneByOne_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("removed"); // pairs: first row, row after the run
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("tracked");

    const auto everyOther = [](int count, int from) {
        QList<int> runs;
        for (int i = from; i < count; i += 2)
            runs << i << i + 1;
        return runs;
    };
    QTest::newRow("one row, focus on it") << 50 << QList<int>{20, 21} << 20 << 30;
    QTest::newRow("first rows, focus on them") << 50 << QList<int>{0, 3} << 1 << 2;
    const QList<int> odd = everyOther(1000, 1);
    const QList<int> even = everyOther(1000, 0);
    QTest::newRow("every other, focus kept") << 1000 << odd << 500 << 998;
    QTest::newRow("every other, focus removed") << 1000 << odd << 501 << 501;
    QTest::newRow("every other from the top, focus first") << 1000 << even << 0 << 1;
    QTest::newRow("blocks, focus between") << 1000 << QList<int>{10, 20, 250, 750, 900, 901} << 600 << 100;
    QTest::newRow("all") << 1000 << QList<int>{0, 1000} << 999 << 3;
    QTest::newRow("no focus") << 1000 << even << -1 << -1;
}

void TestLargeLists::removeRowsAsOneByOne()
{
    QFETCH(int, count);
    QFETCH(QList<int>, removed);
    QFETCH(int, focus);
    QFETCH(int, tracked);

    TDragListBox list;
    QListWidget reference;
    const std::vector<TRow> rows = numberedRows(count);
    list.rows()->setRows(rows);
    for (const TRow &row : rows)
        reference.addItem(row.text);
    std::vector<bool> remove(size_t(count), false);
    for (int i = 0; i < removed.size(); i += 2)
        std::fill(remove.begin() + removed[i], remove.begin() + removed[i + 1], true);
    for (QAbstractItemView *box : std::initializer_list<QAbstractItemView *>{&list, &reference}) {
        box->setSelectionMode(QAbstractItemView::ExtendedSelection);
        box->resize(200, 300);
        box->show();
        const QAbstractItemModel *model = box->model();
        QItemSelection selection;
        for (int i = 0; i < removed.size(); i += 2)
            selection.select(model->index(removed[i], 0), model->index(removed[i + 1] - 1, 0));
        box->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        if (focus >= 0)
            box->selectionModel()->setCurrentIndex(model->index(focus, 0), QItemSelectionModel::NoUpdate);
    }
    const QPersistentModelIndex followed = tracked >= 0 ? list.model()->index(tracked, 0) : QModelIndex();
    const QString followedText = followed.isValid() && !remove[size_t(tracked)] ? followed.data().toString() : QString();

    list.removeSelectedRows();
    for (int i = 0, row = 0; i < count; ++i) {
        if (remove[size_t(i)])
            delete reference.takeItem(row);
        else
            ++row;
    }

    QStringList referenceTexts;
    for (int i = 0; i < reference.count(); ++i)
        referenceTexts << reference.item(i)->text();
    QCOMPARE(rowTexts(&list), referenceTexts);
    QCOMPARE(list.currentRow(), reference.currentRow());
    QCOMPARE(list.selectedRowNumbers(), QList<int>());
    QCOMPARE(reference.selectedItems().size(), 0);
    QCOMPARE(followed.data().toString(), followedText);
    for (int i = 0; i < list.count(); ++i)
        QCOMPARE(list.rows()->bytes(i), "bytes " + list.rowText(i).sliced(4).toLatin1());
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
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));
    vantorel::TDragListBox *list = form.levelList;
    QCOMPARE(list->count(), 300);

    clickRow(list, 10);
    QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(list->selectedRowNumbers().size(), 290);
    QTest::keyClick(list, Qt::Key_Delete);

    QCOMPARE(list->count(), 10);
    QCOMPARE(list->currentRow(), 9);
    QByteArray saved = "[CTF]\r\n";
    for (int i = 1; i <= 10; ++i)
        saved += QByteArray::number(i).rightJustified(3, '0') + '=' + names[i % 3] + "\r\n";
    QCOMPARE(game.levelListBytes(), saved);
}

// Every change of the rows, in one pass each, keeps each row's bytes with
// its text, in the order a plain list of rows changed alike has them; Qt's
// model tester checks what the views are told.
void TestLargeLists::rowsKeepBytesAndTextTogether()
{
    TRowListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A row held across the changes, as the selection and a drag hold one.
    QPersistentModelIndex held;
    std::vector<TRow> expected;
    const auto numbered = [](int from, int count) {
        std::vector<TRow> rows;
        for (int i = from; i < from + count; ++i)
            rows.push_back({"bytes " + QByteArray::number(i), QStringLiteral("row %1").arg(i)});
        return rows;
    };
    const auto reorder = [&](const std::vector<int> &from) {
        std::vector<TRow> rows;
        for (const int row : from)
            rows.push_back(expected[size_t(row)]);
        expected = rows;
        model.rearrange(from);
    };
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"setRows", [&] { model.setRows(expected = numbered(0, 10)); held = model.index(7); }},
        {"insertRows", [&] {
             const std::vector<TRow> added = numbered(100, 3);
             expected.insert(expected.begin() + 2, added.begin(), added.end());
             model.insertRows(2, added);
         }},
        {"appendRows", [&] {
             const std::vector<TRow> added = numbered(200, 4);
             expected.insert(expected.end(), added.begin(), added.end());
             model.appendRows(added);
         }},
        {"removeRows", [&] {
             expected.erase(expected.begin() + 1, expected.begin() + 3);
             QVERIFY(model.removeRows(1, 2));
         }},
        {"insertRows: at the top", [&] {
             const std::vector<TRow> added = numbered(300, 2);
             expected.insert(expected.begin(), added.begin(), added.end());
             model.insertRows(0, added);
         }},
        {"removeRows: the last rows", [&] {
             expected.erase(expected.end() - 3, expected.end());
             QVERIFY(model.removeRows(model.rowCount() - 3, 3));
         }},
        {"rearrange: reversed", [&] {
             std::vector<int> from(expected.size());
             for (size_t i = 0; i < from.size(); ++i)
                 from[i] = int(from.size() - 1 - i);
             reorder(from);
         }},
        {"rearrange: every other row removed", [&] {
             std::vector<int> from;
             for (int i = 1; i < int(expected.size()); i += 2)
                 from.push_back(i);
             reorder(from);
         }},
        {"clear", [&] { expected.clear(); model.clear(); }},
    };
    // The changes run once on rows no one else holds, changed in place, and
    // once while the history holds the rows it saw, which it must leave as
    // they were.
    for (const bool shared : {false, true}) {
        for (const auto &[name, change] : changes) {
            const TPackedBytes seen = shared ? model.allBytes() : TPackedBytes();
            QByteArrayList seenExpected;
            for (const TRow &row : expected)
                seenExpected.append(row.bytes);
            change();
            if (shared)
                QVERIFY2(seen.toList() == seenExpected, name);
            QCOMPARE(model.rowCount(), int(expected.size()));
            for (int i = 0; i < model.rowCount(); ++i) {
                QVERIFY2(model.bytes(i) == expected[size_t(i)].bytes, name);
                QVERIFY2(model.index(i).data().toString() == expected[size_t(i)].text, name);
                QVERIFY2(model.index(i).data(RowBytesRole).toByteArray() == expected[size_t(i)].bytes, name);
            }
            QCOMPARE(model.allBytes().size(), qsizetype(expected.size()));
            // Row 7 of the first rows ("row 7") is followed until it is removed.
            if (held.isValid())
                QVERIFY2(held.data().toString() == QStringLiteral("row 7"), name);
        }
    }
}

QTEST_MAIN(TestLargeLists)
#include "tst_largelists.moc"
