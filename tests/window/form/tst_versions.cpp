// The versions of "LevelList.ini" that outlive the window: kept as the file
// is read and written, listed by "Versions..." (Ctrl+H or the level list's
// menu) in a later window, compared with the current file, and restored as
// one write that Ctrl+Z takes back; a store that cannot be read or written
// is told, and the editor goes on without it.

#include "editorwindow.h"
#include "modalanswer.h"

#include <QApplication>
#include <QDirIterator>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeWidget>

using vantorel::MainWindow;
using vantorel::TDragListBox;

namespace {

// Not as the editor writes it: a restore must give back these very bytes.
const QByteArray Initial = "; ours\n[CTF]\n001=a.qlv\n002=b.qlv\n\n[Race]\n001=d.qlv\n";

void key(MainWindow &w, QWidget *widget, Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    activate(w);
    QTest::keyClick(widget, k, modifiers);
}

QAction *entry(const QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Right click on the level list's first row, then the entry `name`.
void levelListMenu(MainWindow &w, const QString &name)
{
    activate(w);
    TDragListBox *list = TFormDriver(w).levelList;
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, list->viewport()->mapTo(&w, list->rowRect(0).center()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *action = entry(menu, name);
    QVERIFY(action && action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// What the "Versions" dialog showed: a line a version ("date | time |
// game modes | rows"), and the changes of the version chosen.
struct TShownVersions
{
    QString title;
    QStringList rows;
    QString changes;
    bool gameModesWhole = true; // no version's game modes elided
};

// Goes down to the `row`th version with the arrow keys and restores it
// (with the button, or with Return when `withReturn`), or closes the
// dialog with Escape when `row` is -1 or Restore is off.
TModalAnswer::Answer chooseVersion(int row, TShownVersions *shown, bool withReturn = false)
{
    return [=](QWidget *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("versionList"));
        auto *changes = dialog->findChild<QPlainTextEdit *>(QStringLiteral("versionChanges"));
        auto *restore = dialog->findChild<QPushButton *>(QStringLiteral("restore"));
        if (!list || !changes || !restore) {
            dialog->close();
            QFAIL("no versions dialog");
        }
        shown->title = dialog->windowTitle();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            shown->rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(
                QStringLiteral(" | "));
            // The text plus the cell's margins fits the column.
            const int needed = list->fontMetrics().horizontalAdvance(item->text(2)) + 8;
            shown->gameModesWhole = shown->gameModesWhole && list->columnWidth(2) >= needed;
        }
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        shown->changes = changes->toPlainText();
        if (row < 0 || !restore->isEnabled())
            QTest::keyClick(list, Qt::Key_Escape);
        else if (withReturn)
            QTest::keyClick(list, Qt::Key_Return);
        else
            QTest::mouseClick(restore, Qt::LeftButton);
    };
}

} // namespace

class TestVersions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_state;

private slots:
    void init()
    {
        // Each test starts with no versions kept.
        m_state = std::make_unique<QTemporaryDir>();
#ifdef Q_OS_WIN
        qputenv("LOCALAPPDATA", QFile::encodeName(QDir::toNativeSeparators(m_state->path())));
#else
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
#endif
    }
    void restoreInALaterWindow_data();
    void restoreInALaterWindow();
    void restoreTakesInAnOutsideChangeFirst();
    void storeThatCannotBeUsed_data();
    void storeThatCannotBeUsed();
};

void TestVersions::restoreInALaterWindow_data()
{
    QTest::addColumn<QString>("how"); // "key", "menu" or "return"
    QTest::addColumn<int>("row");     // newest first: 0 the current file, 2 the file as first read
    QTest::addColumn<QString>("changes");

    QTest::newRow("Ctrl+H, the file as first read")
        << "key" << 2 << "Restoring it changes the current file:\nCTF: 1 row added, 0 rows removed\n    + a.qlv\n";
    QTest::newRow("the menu, the version before the last")
        << "menu" << 1 << "Restoring it changes the current file:\nCTF: 1 row added, 0 rows removed\n    + a.qlv\n";
    QTest::newRow("Return on a version") << "return" << 2
                                         << "Restoring it changes the current file:\nCTF: 1 row added, 0 rows "
                                            "removed\n    + a.qlv\n";
    QTest::newRow("the current file cannot be restored") << "key" << 0 << "This version is the current file.";
}

void TestVersions::restoreInALaterWindow()
{
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(QString, changes);

    // The first window reads the file, rewrites it (a plain click on a row
    // saves it as the editor writes it) and removes a row.
    TEditorWindow editor(Initial);
    QByteArrayList seen{Initial};
    clickRow(editor.form.levelList, 0);
    seen.prepend(editor.folder.levelListBytes());
    key(editor.window, editor.form.levelList, Qt::Key_Delete);
    seen.prepend(editor.folder.levelListBytes());
    QCOMPARE(seen.size(), 3);
    editor.window.close();

    // A later window on the same folder.
    MainWindow later;
    TSettingsFile settings;
    QVERIFY(editor.start(later, settings));
    const TFormDriver form(later);
    TShownVersions dialog;
    {
        TModalAnswer answer(chooseVersion(row, &dialog, how == u"return"));
        if (how == u"menu")
            levelListMenu(later, QStringLiteral("versions"));
        else
            key(later, form.levelList, Qt::Key_H, Qt::ControlModifier);
        QTRY_COMPARE(answer.answered(), 1);
    }
    QCOMPARE(dialog.title, QStringLiteral("Versions"));
    QCOMPARE(dialog.rows.size(), 3);
    static const QRegularExpression dateAndTime(QStringLiteral("^[^|]+ \\| \\d\\d:\\d\\d:\\d\\d \\| "));
    for (const QString &line : std::as_const(dialog.rows))
        QVERIFY2(dateAndTime.match(line).hasMatch(), qPrintable(line));
    QVERIFY2(dialog.rows[0].endsWith(QStringLiteral("| Race (1), CTF (1) | 2")), qPrintable(dialog.rows[0]));
    QVERIFY2(dialog.rows[1].endsWith(QStringLiteral("| Race (1), CTF (2) | 3")), qPrintable(dialog.rows[1]));
    QVERIFY2(dialog.rows[2].endsWith(QStringLiteral("| CTF (2), Race (1) | 3")), qPrintable(dialog.rows[2]));
    QVERIFY(dialog.gameModesWhole);
    QCOMPARE(dialog.changes, changes);

    if (row == 0) {
        // Restore is off: nothing was written.
        QCOMPARE(editor.folder.levelListBytes(), seen[0]);
        return;
    }
    QCOMPARE(editor.folder.levelListBytes(), seen[row]);
    // The game mode shown stays.
    QCOMPARE(shown(later).section(u' ', 1, 1), QStringLiteral("[CTF*|Race]"));
    QCOMPARE(form.levelList->count(), 2);
    // One step: Ctrl+Z gives back the file as it was before the restore.
    undo(later);
    QCOMPARE(editor.folder.levelListBytes(), seen[0]);
    redo(later);
    QCOMPARE(editor.folder.levelListBytes(), seen[row]);
}

// Another program changed the file: the restore still writes the version,
// and Ctrl+Z gives back the other program's file.
void TestVersions::restoreTakesInAnOutsideChangeFirst()
{
    TEditorWindow editor(Initial);
    clickRow(editor.form.levelList, 0);
    const QByteArray outside = "[Other]\r\n001=e.qlv\r\n";
    editor.folder.writeLevelList(outside);
    TShownVersions shown;
    {
        TModalAnswer answer(chooseVersion(1, &shown));
        key(editor.window, editor.form.levelList, Qt::Key_H, Qt::ControlModifier);
        QTRY_COMPARE(answer.answered(), 1);
    }
    // Compared with what the file holds now.
    QCOMPARE(shown.changes, QStringLiteral("Restoring it changes the current file:\n"
                                           "CTF: game mode added, 2 rows\n    + a.qlv\n    + b.qlv\n"
                                           "Race: game mode added, 1 row\n    + d.qlv\n"
                                           "Other: game mode removed, 1 row\n    - e.qlv\n"));
    QCOMPARE(editor.folder.levelListBytes(), Initial);
    undo(editor.window);
    QCOMPARE(editor.folder.levelListBytes(), outside);
}

void TestVersions::storeThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");

    QTest::newRow("the state folder is a file") << "state file" << "Unable to create file";
    QTest::newRow("the index is a folder") << "index folder" << "Unable to open file";
}

// Faults that stop root too. The message comes once; editing goes on.
void TestVersions::storeThatCannotBeUsed()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);

    // A first window keeps the file's first version; then the store is
    // damaged.
    TEditorWindow editor(Initial);
    editor.window.close();
    const QString vantorel = m_state->filePath(QStringLiteral("vantorel"));
    if (fault == u"state file") {
        QVERIFY(QDir(vantorel).removeRecursively());
        testfiles::write(vantorel, "not a folder");
    } else {
        QDirIterator stores(vantorel + QStringLiteral("/versions"), QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(stores.hasNext());
        const QString index = stores.next() + QStringLiteral("/index");
        QVERIFY(QFile::remove(index));
        QVERIFY(QDir().mkdir(index));
    }

    TShownBox box;
    TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &box));
    MainWindow later;
    TSettingsFile settings;
    // As startIn, but the message takes the focus at once.
    QDir::setCurrent(editor.folder.path());
    later.setSettingsPath(settings.path());
    later.show();
    const TFormDriver form(later);
    QTRY_COMPARE(answer.answered(), 1);
    activate(later);
    QCOMPARE(box.title, QStringLiteral("Versions"));
    QVERIFY2(box.text.startsWith(told), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(QStringLiteral("Earlier versions of this \"LevelList.ini\" are not kept until it is "
                                              "opened again.")),
             qPrintable(box.text));
    QCOMPARE(box.icon, QMessageBox::Critical);

    // The editor goes on: the edit is written, and no second message comes.
    clickRow(form.levelList, 0);
    key(later, form.levelList, Qt::Key_Delete);
    QCOMPARE(editor.folder.levelListBytes(), QByteArray("; ours\r\n[Race]\r\n001=d.qlv\r\n\r\n[CTF]\r\n001=b.qlv\r\n"));
    QTest::qWait(50);
    QCOMPARE(answer.answered(), 1);
    // Versions... says why there are none.
    key(later, form.levelList, Qt::Key_H, Qt::ControlModifier);
    QTRY_COMPARE(answer.answered(), 2);
}

QTEST_MAIN(TestVersions)
#include "tst_versions.moc"
