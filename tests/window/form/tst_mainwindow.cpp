/*
 * Drives the main window as a user would and compares what comes out with tables of expected
 * values. Each test builds its own window, so nothing carries over between them except the URL
 * catcher, which is registered with the desktop services for the whole run and has to be emptied
 * before a test counts addresses. Table-driven tests pair a _data function with the test of the
 * same name, and the form and text tables use the control's object name as row tag, which the test
 * reads back to find the widget. Layout is checked twice: as built, and after the resize rule has
 * run.
 */
#include "modalanswer.h"
#include "testwindow.h"

#include "window/form/directoryedit.h"
#include "window/rows/draglistbox.h"
#include "window/form/mainwindow.h"
#include "window/rows/rowlistmodel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using vantorel::MainWindow;

// Receives the addresses the window asks the desktop to open.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Grows with each opened address and is never emptied here; a test that counts entries clears
    // it first.
    QList<QUrl> urls;
    // Qt finds this method at run time by the name given to setUrlHandler, so it must stay
    // invokable and keep its name and single QUrl parameter. A rename here alone would still
    // compile, but the addresses would no longer arrive.
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
};

using UserAction = std::function<void(TTestWindow &)>;
// Lets a function travel through a test data column, which stores its values as QVariant.
Q_DECLARE_METATYPE(UserAction)

// Starts the real drag of a file browser row on a press, and refuses or
// takes the drop as told.
class TDragWindow : public TTestWindow
{
public:
    // The answer given to every drag move over the level list; set it before the drag starts.
    bool acceptDrop = true;

protected:
    void onFileBrowserPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                const QPoint &pos) override
    {
        // Both versions are called by name: TTestWindow's override first, then MainWindow's own
        // handler, which a plain call to the direct base would not guarantee to reach.
        TTestWindow::onFileBrowserPressed(button, modifiers, pos);
        MainWindow::onFileBrowserPressed(button, modifiers, pos);
    }
    void onLevelListDragOver(QObject *source, const QPoint &pos, bool *accept) override
    {
        // The base runs first because its answer is then overwritten: acceptDrop has the last
        // word, whatever the base put into accept.
        TTestWindow::onLevelListDragOver(source, pos, accept);
        *accept = acceptDrop;
    }
};

// Qt Test runs the private slots in the order they are declared, apart from initTestCase, which
// comes first, and cleanupTestCase, which comes last. A slot ending in _data is not a test itself
// but fills the rows for the slot it is named after, so the two names must change together.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, since the URL handler registered in initTestCase points at
    // it until cleanupTestCase.
    TUrlCatcher m_urls;

    // Looks the control up by object name at any depth below the window.
    static QWidget *control(QWidget &window, const QString &name)
    {
        auto *widget = window.findChild<QWidget *>(name);
        // QVERIFY cannot be used here because it returns without a value. A missing control
        // therefore aborts the whole run, and callers may use the result without a null check.
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    // The first x coordinate past the widget, one more than QRect::right() gives. A label at x 497
    // with width 15 ends at 512.
    static int rightOf(const QWidget *w) { return w->x() + w->width(); }
    // The sort box is as wide as its items need in the running font, never
    // narrower than the form says; the filter edit beside it starts later.
    static QRect grownSortBox(const TTestWindow &window, const QWidget *widget, const QRect &bounds)
    {
        // 80 is the sort box's width in the form. If the font needs 95, grown is 15: the box {8,
        // 24, 80, 21} becomes {8, 24, 95, 21} and the edit {88, 24, 120, 21} becomes {103, 24,
        // 105, 21}, so the edit's right end stays at 208. A font that needs less than 80 gives 0
        // and leaves both as they are.
        const int grown = std::max(0, window.form.filterBox->sizeHint().width() - 80);
        if (widget == window.form.filterBox)
            return bounds.adjusted(0, 0, grown, 0);
        if (widget == window.form.filterEdit)
            return bounds.adjusted(grown, 0, 0, 0);
        // Other widgets are returned unchanged, so callers can pass any control through here.
        return bounds;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void form_data();
    void form();
    void labelsFitTheirCaptions();
    void resize_data();
    void resize();
    void resizeInSteps();
    void window();
    void texts_data();
    void texts();
    void lists();
    void looks();
    void tabOrder_data();
    void tabOrder();
    void handlers_data();
    void handlers();
    void dragOntoTheLevelList_data();
    void dragOntoTheLevelList();
    void authorLink();
    void authorLinkByKeyboard_data();
    void authorLinkByKeyboard();
};

void TestMainWindow::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorel"));
    // Only https addresses are diverted to the catcher; one with another scheme would still go to
    // the real desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
}

void TestMainWindow::cleanupTestCase()
{
    // The registration is global to the process, so it is withdrawn while m_urls still exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// Every control as the form places it, before the window is first shown.
void TestMainWindow::form_data()
{
    // Bounds are x, y, width and height relative to the parent panel, not to the window. The three
    // lower panels fill the width of 518 exactly: 208 + 102 + 208.
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QRect>("bounds");

    // The row name doubles as the object name that form() looks up, so it must match the control
    // exactly.
    const auto row = [](const char *name, const char *parent, const char *className, QRect bounds) {
        QTest::newRow(name) << QString::fromLatin1(parent) << QByteArray(className) << bounds;
    };
    row("PHeader", "FVantorel", "QFrame", {0, 0, 518, 48});
    row("IHeader", "PHeader", "QLabel", {1, 1, 200, 46});
    row("LTitle", "PHeader", "QLabel", {8, 1, 101, 24});
    row("LDescription", "PHeader", "QLabel", {8, 24, 97, 14});
    row("LAuthor", "PHeader", "QLabel", {483, 24, 13, 14});
    row("LVersion", "PHeader", "QLabel", {447, 8, 65, 14});
    row("LTarvo", "PHeader", "QLabel", {497, 24, 15, 14});
    row("PFerroxDir", "FVantorel", "QFrame", {0, 48, 518, 48});
    row("LFerroxDir", "PFerroxDir", "QLabel", {8, 8, 132, 14});
    row("DEFerroxDir", "PFerroxDir", "vantorel::TDirectoryEdit", {8, 24, 481, 21});
    row("PFileBrowser", "FVantorel", "QFrame", {0, 96, 208, 288});
    row("LLevels", "PFileBrowser", "QLabel", {8, 56, 165, 14});
    row("LFilter", "PFileBrowser", "QLabel", {8, 8, 59, 14});
    row("CBFilter", "PFileBrowser", "QComboBox", {8, 24, 80, 21});
    row("EFilter", "PFileBrowser", "QLineEdit", {88, 24, 120, 21});
    row("LBFileBrowser", "PFileBrowser", "QListView", {8, 72, 200, 208});
    row("PList", "FVantorel", "QFrame", {310, 96, 208, 288});
    row("LLevelList", "PList", "QLabel", {0, 56, 46, 14});
    row("LSection", "PList", "QLabel", {0, 8, 61, 14});
    row("CBSection", "PList", "QComboBox", {0, 24, 171, 21});
    row("LBLevelList", "PList", "QListView", {0, 72, 200, 208});
    row("BAdd", "PList", "QPushButton", {170, 24, 16, 21});
    row("BRemove", "PList", "QPushButton", {186, 24, 16, 21});
    row("PControls", "FVantorel", "QFrame", {208, 96, 102, 288});
    row("BAddSel", "PControls", "QPushButton", {40, 112, 28, 25});
    row("BAddAll", "PControls", "QPushButton", {40, 137, 28, 25});
}

void TestMainWindow::form()
{
    QFETCH(QString, parent);
    QFETCH(QByteArray, className);
    QFETCH(QRect, bounds);

    // The window is deliberately not shown: showing it runs the resize rule, which already changes
    // panel widths at the design size, the file browser's from 208 to 239.
    TTestWindow window;
    QWidget *widget = control(window, QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // Compares against the meta-object's class names, hence the namespace in the directory edit's
    // row. Base classes count too, so a derived list box passes as a QListView.
    QVERIFY(widget->inherits(className));
    // The header picture is a QLabel as well, but it has no caption to measure and its pixmap is
    // taller than the label, so it is checked by exact geometry in the other branch.
    if (qobject_cast<QLabel *>(widget) && widget != window.form.headerImage) {
        // Captions are measured in the running font: a label may be wider
        // than the form says, never narrower, and grows away from its anchor.
        QCOMPARE(widget->width(), std::max(bounds.width(), widget->sizeHint().width()));
        QCOMPARE(widget->y(), bounds.y());
        QCOMPARE(widget->height(), bounds.height());
        // These two are anchored at their right end: the version label at 447 + 65 and the link at
        // 497 + 15, both 512. A wider caption moves their x to the left. The "by" label in turn
        // ends one pixel before wherever the link starts, and the remaining labels keep their x.
        if (widget == window.form.versionLabel || widget == window.form.authorLink)
            QCOMPARE(rightOf(widget), bounds.x() + bounds.width());
        else if (widget == window.form.byLabel)
            QCOMPARE(rightOf(widget), window.form.authorLink->x() - 1);
        else
            QCOMPARE(widget->x(), bounds.x());
    } else {
        QCOMPARE(widget->geometry(), grownSortBox(window, widget, bounds));
    }
}

void TestMainWindow::labelsFitTheirCaptions()
{
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QLabel *label : window.findChildren<QLabel *>()) {
        // An empty label, such as the one holding the picture, has no caption that could be cut
        // off.
        if (!label->text().isEmpty())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
    }
    // "by" and the author's name stay apart, at the right end of the header.
    QVERIFY(window.form.byLabel->geometry().right() < window.form.authorLink->geometry().left());
    // QRect::right() is the last pixel inside the rectangle, so a gap of 6 to the header's edge
    // reads as width - 7 here, while the tests using rightOf() subtract 6.
    QCOMPARE(window.form.authorLink->geometry().right(), window.form.header->width() - 7);
}

// The window once shown (the resize rule has run) and after the user
// resized it. Controls not listed keep their place.
void TestMainWindow::resize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");

    // Groups the expected controls under one window size; the loop at the end turns each control
    // into a test row of its own, so one misplaced control does not hide the others.
    struct Case
    {
        const char *tag;
        QSize size;
        QList<std::pair<const char *, QRect>> controls;
    };
    // The figures follow from the window size. Both list panels get half of the width less 40,
    // rounded down, and the middle panel takes the rest: 518 gives 239, 40, 239, while 519 gives
    // 239, 41, 239. The lists are 80 lower than their panel, so 288 gives 208 and 154 gives 74.
    // The upper of the two add buttons sits 32 above the panel's middle: 154 / 2 - 32 = 45, with
    // the other 25 below it.
    const QList<Case> cases = {
        {"design 518x384",
         {518, 384},
         {{"PHeader", {0, 0, 518, 48}},
          {"PFerroxDir", {0, 48, 518, 48}},
          {"DEFerroxDir", {8, 24, 481, 21}},
          {"PFileBrowser", {0, 96, 239, 288}},
          {"CBFilter", {8, 24, 80, 21}},
          {"EFilter", {88, 24, 151, 21}},
          {"LBFileBrowser", {8, 72, 231, 208}},
          {"PList", {279, 96, 239, 288}},
          {"CBSection", {0, 24, 202, 21}},
          {"LBLevelList", {0, 72, 231, 208}},
          {"BAdd", {201, 24, 16, 21}},
          {"BRemove", {217, 24, 16, 21}},
          {"PControls", {239, 96, 40, 288}},
          {"BAddSel", {6, 112, 28, 25}},
          {"BAddAll", {6, 137, 28, 25}}}},
        {"odd width 519x384",
         {519, 384},
         {{"PHeader", {0, 0, 519, 48}},
          {"DEFerroxDir", {8, 24, 482, 21}},
          {"PFileBrowser", {0, 96, 239, 288}},
          {"PList", {280, 96, 239, 288}},
          {"PControls", {239, 96, 41, 288}},
          {"BAddSel", {6, 112, 28, 25}},
          {"BAddAll", {6, 137, 28, 25}}}},
        {"minimum 350x250",
         {350, 250},
         {{"PHeader", {0, 0, 350, 48}},
          {"PFerroxDir", {0, 48, 350, 48}},
          {"DEFerroxDir", {8, 24, 313, 21}},
          {"PFileBrowser", {0, 96, 155, 154}},
          {"CBFilter", {8, 24, 80, 21}},
          {"EFilter", {88, 24, 67, 21}},
          {"LBFileBrowser", {8, 72, 147, 74}},
          {"PList", {195, 96, 155, 154}},
          {"CBSection", {0, 24, 118, 21}},
          {"LBLevelList", {0, 72, 147, 74}},
          {"BAdd", {117, 24, 16, 21}},
          {"BRemove", {133, 24, 16, 21}},
          {"PControls", {155, 96, 40, 154}},
          {"BAddSel", {6, 45, 28, 25}},
          {"BAddAll", {6, 70, 28, 25}}}},
        {"large 1000x700",
         {1000, 700},
         {{"PHeader", {0, 0, 1000, 48}},
          {"PFerroxDir", {0, 48, 1000, 48}},
          {"DEFerroxDir", {8, 24, 963, 21}},
          {"PFileBrowser", {0, 96, 480, 604}},
          {"CBFilter", {8, 24, 80, 21}},
          {"EFilter", {88, 24, 392, 21}},
          {"LBFileBrowser", {8, 72, 472, 524}},
          {"PList", {520, 96, 480, 604}},
          {"CBSection", {0, 24, 443, 21}},
          {"LBLevelList", {0, 72, 472, 524}},
          {"BAdd", {442, 24, 16, 21}},
          {"BRemove", {458, 24, 16, 21}},
          {"PControls", {480, 96, 40, 604}},
          {"BAddSel", {6, 270, 28, 25}},
          {"BAddAll", {6, 295, 28, 25}}}},
    };
    for (const Case &c : cases) {
        // The tag joins size and control to stay unique, as in "minimum 350x250 PList", so the
        // control's name needs a column of its own.
        for (const auto &[name, bounds] : c.controls)
            QTest::addRow("%s %s", c.tag, name) << c.size << QString::fromLatin1(name) << bounds;
    }
}

void TestMainWindow::resize()
{
    QFETCH(QSize, size);
    QFETCH(QString, name);
    QFETCH(QRect, bounds);

    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(size);
    // The window system may apply or answer a resize later, so the size is waited for before any
    // control is measured.
    QTRY_COMPARE(window.size(), size);

    QWidget *widget = control(window, name);
    QCOMPARE(widget->geometry(), grownSortBox(window, widget, bounds));
    // The header's right-hand labels keep to the right edge.
    QCOMPARE(rightOf(window.form.versionLabel), size.width() - 6);
    // Both labels end 6 short of the window's width at every size: at 350 that is 344. The "by"
    // label is tied to the link rather than to the edge, as its place depends on how wide the
    // link's caption is.
    QCOMPARE(rightOf(window.form.authorLink), size.width() - 6);
    QCOMPARE(rightOf(window.form.byLabel), window.form.authorLink->x() - 1);
}

// Many small resizes end where one big resize does: no control drifts.
void TestMainWindow::resizeInSteps()
{
    TTestWindow stepped;
    TTestWindow direct;
    for (TTestWindow *window : {&stepped, &direct}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    // The first loop goes from 518x384 to 535x367, the second from there to 518x401, since 367 + 2
    // * 17 = 401. Width thus returns to its start through odd and even values, where a rule that
    // added up rounded differences would leave an offset.
    for (int i = 1; i <= 17; ++i)
        stepped.resize(518 + i, 384 - i);
    for (int i = 1; i <= 17; ++i)
        stepped.resize(535 - i, 367 + 2 * i);
    direct.resize(518, 401);
    // Both windows must have reached the final size before their controls are compared, or a late
    // resize would look like drift.
    QTRY_COMPARE(stepped.size(), QSize(518, 401));
    QTRY_COMPARE(direct.size(), QSize(518, 401));

    // The form's controls: the window's children and theirs.
    for (QWidget *panel : direct.findChildren<QFrame *>(Qt::FindDirectChildrenOnly)) {
        // Controls are paired by object name, and only two levels are walked, which leaves out the
        // inner parts of composite widgets.
        QCOMPARE(control(stepped, panel->objectName())->geometry(), panel->geometry());
        for (QWidget *widget : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QCOMPARE(control(stepped, widget->objectName())->geometry(), widget->geometry());
    }
}

void TestMainWindow::window()
{
    TTestWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("FVantorel"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Vantorel"));
    QCOMPARE(window.size(), QSize(518, 384));
    QCOMPARE(window.minimumSize(), QSize(350, 250));
    // Exactly one icon size is expected; adding another to the icon makes this fail.
    QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
    QVERIFY(window.isWindow());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The resize rule moves controls on first show but must leave the window's own size alone.
    QCOMPARE(window.size(), QSize(518, 384));
    const QPoint offCentre = window.geometry().center() - window.screen()->availableGeometry().center();
    // The distance is the sum of the x and y offsets; up to 2 is allowed for halves lost when odd
    // sizes are centred.
    QVERIFY2(offCentre.manhattanLength() <= 2, "the window is not centred");

    // Asks for less than the minimum in both directions, and QWidget::resize clamps the request to
    // 350x250.
    window.resize(100, 100);
    QCOMPARE(window.size(), QSize(350, 250));
}

void TestMainWindow::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("enabled");

    // Tool tip and enabled state default to none and true, so a row names them only where they
    // differ. The table describes a fresh window with no directory set, which is why the game mode
    // controls are disabled.
    const auto row = [](const char *name, const char *text, const char *toolTip = "", bool enabled = true) {
        QTest::newRow(name) << QString::fromLatin1(text) << QString::fromLatin1(toolTip) << enabled;
    };
    row("LTitle", "Vantorel");
    row("LDescription", "Quellix level list editor");
    row("LAuthor", "by");
    // The two parts are joined by the compiler, so the macro has to expand to a string literal.
    row("LVersion", "Version " VANTOREL_VERSION); // the CMake project's
    row("LTarvo", "Tarvo");
    row("LFerroxDir", "Ferrox2 installation directory:");
    row("DEFerroxDir", "");
    row("LLevels", "Level files in the chosen directory:");
    row("LFilter", "Filter / Sort:");
    row("CBFilter", "File name");
    row("EFilter", "");
    row("LLevelList", "Level list:");
    row("LSection", "Game mode:");
    row("CBSection", "Directory does not exist.", "", false);
    row("BAdd", "+", "Add game mode", false);
    row("BRemove", "-", "Remove game mode", false);
    row("BAddSel", ">", "Add selected level(s)");
    row("BAddAll", ">>", "Add all levels");
}

void TestMainWindow::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(bool, enabled);

    TTestWindow window;
    QWidget *widget = control(window, QString::fromLatin1(QTest::currentDataTag()));
    // The text is reached through a different class for each kind of control. One that fits no
    // branch leaves this empty and passes only if its row expects an empty text.
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        shown = button->text();
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        shown = combo->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        shown = edit->text();
    else if (auto *directory = qobject_cast<vantorel::TDirectoryEdit *>(widget))
        shown = directory->text();
    QCOMPARE(shown, text);
    QCOMPARE(widget->toolTip(), toolTip);
    QCOMPARE(widget->isEnabled(), enabled);
}

void TestMainWindow::lists()
{
    TTestWindow window;
    // Collects all entries in order, so a missing, extra or swapped entry fails the comparison.
    const auto items = [](const QComboBox *combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    QCOMPARE(items(window.form.filterBox), (QStringList{QStringLiteral("File name"), QStringLiteral("Level name")}));
    QCOMPARE(window.form.filterBox->currentIndex(), 0);
    QVERIFY(!window.form.filterBox->isEditable());
    QCOMPARE(items(window.form.gameModeBox), QStringList{QStringLiteral("Directory does not exist.")});
    QCOMPARE(window.form.gameModeBox->currentIndex(), 0);
    QVERIFY(!window.form.gameModeBox->isEditable());

    for (vantorel::TDragListBox *list : {window.form.fileBrowser, window.form.levelList}) {
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list->count(), 0);
    }
    QVERIFY(!window.form.levelList->isEnabled());

    QCOMPARE(window.form.directoryEdit->dialogTitle(), QStringLiteral("Ferrox2 installation directory"));
    QCOMPARE(window.form.directoryEdit->browseButton()->width(), 23);
}

void TestMainWindow::looks()
{
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The header: a light grey raised panel; the picture under the title.
    QCOMPARE(window.form.header->frameShape(), QFrame::Panel);
    QCOMPARE(window.form.header->frameShadow(), QFrame::Raised);
    const QImage header = window.form.header->grab().toImage();
    // This point lies right of the picture, which ends at x 201, and below the labels, which end
    // at y 38, so it shows the bare panel colour.
    QCOMPARE(header.pixelColor(300, 40), QColor(0xE0, 0xE0, 0xE0));
    for (QFrame *panel : {window.form.directoryPanel, window.form.fileBrowserPanel, window.form.levelListPanel,
                          window.form.addButtonsPanel})
        QCOMPARE(panel->frameShape(), QFrame::NoFrame);
    QCOMPARE(window.form.headerImage->pixmap().size(), QSize(200, 100));
    // The picture is 200x100 but its label only 46 high; top left alignment makes the upper part
    // the visible one.
    QCOMPARE(window.form.headerImage->alignment(), Qt::AlignLeft | Qt::AlignTop);
    // The order of sibling widgets is also their stacking order, later ones on top. If the picture
    // came after the labels, it would cover them.
    const QObjectList order = window.form.header->children();
    QVERIFY(order.indexOf(window.form.headerImage) < order.indexOf(window.form.titleLabel));
    QVERIFY(order.indexOf(window.form.headerImage) < order.indexOf(window.form.descriptionLabel));

    QVERIFY(window.form.titleLabel->font().bold());
    QCOMPARE(window.form.titleLabel->font().pixelSize(), 19);
    QCOMPARE(window.form.titleLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(window.form.descriptionLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(window.form.authorLink->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(window.form.authorLink->font().underline());
    QCOMPARE(window.form.authorLink->cursor().shape(), Qt::PointingHandCursor);
}

// Tab walks the controls in the form's order, skipping disabled ones; the
// author link comes last, so that the focus does not start on it.
void TestMainWindow::tabOrder_data()
{
    QTest::addColumn<bool>("enableAll");
    QTest::addColumn<QStringList>("order");
    const QString edit = QStringLiteral("DEFerroxDir");
    const QStringList browser = {QStringLiteral("CBFilter"), QStringLiteral("EFilter"),
                                 QStringLiteral("LBFileBrowser"), QStringLiteral("BAddSel"),
                                 QStringLiteral("BAddAll")};
    const QStringList list = {QStringLiteral("CBSection"), QStringLiteral("BAdd"), QStringLiteral("BRemove"),
                              QStringLiteral("LBLevelList")};
    const QString link = QStringLiteral("LTarvo");
    // The first control is repeated at the end to prove that Tab wraps round after the link. With
    // the level list's controls disabled that makes 8 stops, with all enabled 12. The browse
    // button is not a stop in either.
    QTest::newRow("as designed") << false << (QStringList{edit} + browser + QStringList{link, edit});
    QTest::newRow("all enabled") << true << (QStringList{edit} + browser + list + QStringList{link, edit});
}

void TestMainWindow::tabOrder()
{
    QFETCH(bool, enableAll);
    QFETCH(QStringList, order);

    TTestWindow window;
    if (enableAll) {
        // Done before the window is shown, so the walk starts with the final set of enabled
        // controls.
        for (QWidget *widget : window.findChildren<QWidget *>())
            widget->setEnabled(true);
    }
    window.show();
    // Keyboard focus exists only in an active window; being exposed is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.form.directoryEdit->setFocus();
    QStringList visited;
    for (int i = 0; i < order.size(); ++i) {
        // The focus is noted before Tab is pressed, so the first entry is the starting control and
        // the list matches the expected order one for one.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // The directory edit's focus is its line edit.
        visited << (focus == window.form.directoryEdit->lineEdit() ? QStringLiteral("DEFerroxDir")
                                                             : focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(visited, order);
}

// Each handler runs when the user does what raises it.
void TestMainWindow::handlers_data()
{
    QTest::addColumn<UserAction>("action");
    QTest::addColumn<QString>("handler");

    // The action is only stored here and runs in handlers() on a window that is already shown and
    // active. The row's tag is the handler expected in the recorded calls.
    const auto row = [](const char *handler, UserAction action) {
        QTest::newRow(handler) << action << QString::fromLatin1(handler);
    };
    row("onResize", [](TTestWindow &w) { w.resize(600, 400); });
    row("onClose", [](TTestWindow &w) { w.close(); });
    row("onAuthorLinkClicked", [](TTestWindow &w) { QTest::mouseClick(w.form.authorLink, Qt::LeftButton); });
    row("onDirectoryEdited", [](TTestWindow &w) {
        QTest::keyClicks(w.form.directoryEdit->lineEdit(), QStringLiteral("/games"));
        QTest::keyClick(w.form.directoryEdit->lineEdit(), Qt::Key_Return);
    });
    row("onDirectoryChosen", [](TTestWindow &w) {
        // The answer must be set up before the click, because the click does not return until the
        // modal dialog has been closed. That is also why the accepted directory can be read
        // straight after it.
        TModalAnswer answer([](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            files->setDirectory(QDir::tempPath());
            QTest::mouseClick(files->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open),
                              Qt::LeftButton);
        });
        QTest::mouseClick(w.form.directoryEdit->browseButton(), Qt::LeftButton);
        // As the system writes paths, whatever Qt's dialog answered.
        QCOMPARE(w.acceptedDirectory, QDir::toNativeSeparators(QDir::tempPath()));
    });
    row("onBrowserOrderChanged", [](TTestWindow &w) {
        w.form.filterBox->setFocus();
        QTest::keyClick(w.form.filterBox, Qt::Key_Down);
    });
    row("onFilterTextChanged", [](TTestWindow &w) { QTest::keyClick(w.form.filterEdit, Qt::Key_C); });
    row("onFileBrowserPressed",
        [](TTestWindow &w) { QTest::mouseClick(w.form.fileBrowser->viewport(), Qt::LeftButton); });
    row("onGameModeChanged", [](TTestWindow &w) {
        // The box starts disabled with a single entry, so it is enabled and given a second one for
        // the Down key to move to. Adding it leaves the current entry as it was.
        w.form.gameModeBox->setEnabled(true);
        w.form.gameModeBox->addItem(QStringLiteral("CTF"));
        w.form.gameModeBox->setFocus();
        QTest::keyClick(w.form.gameModeBox, Qt::Key_Down);
    });
    row("onAddGameModeClicked", [](TTestWindow &w) {
        // A disabled button ignores clicks, and this one is disabled until there is a directory to
        // work on.
        w.form.addGameModeButton->setEnabled(true);
        QTest::mouseClick(w.form.addGameModeButton, Qt::LeftButton);
    });
    row("onRemoveGameModeClicked", [](TTestWindow &w) {
        w.form.removeGameModeButton->setEnabled(true);
        QTest::mouseClick(w.form.removeGameModeButton, Qt::LeftButton);
    });
    row("onAddSelectedClicked", [](TTestWindow &w) { QTest::mouseClick(w.form.addSelectedButton, Qt::LeftButton); });
    row("onAddAllClicked", [](TTestWindow &w) { QTest::mouseClick(w.form.addAllButton, Qt::LeftButton); });
    row("onLevelListPressed", [](TTestWindow &w) {
        w.form.levelList->setEnabled(true);
        QTest::mouseClick(w.form.levelList->viewport(), Qt::LeftButton);
    });
    row("onLevelListKeyPressed", [](TTestWindow &w) {
        // The list starts disabled, and a disabled widget can neither take the focus nor receive
        // the key.
        w.form.levelList->setEnabled(true);
        w.form.levelList->setFocus();
        QTest::keyClick(w.form.levelList, Qt::Key_Delete);
    });
}

void TestMainWindow::handlers()
{
    QFETCH(UserAction, action);
    QFETCH(QString, handler);

    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.calls.count(QStringLiteral("onFirstShown")), 1);
    // Showing the window raises handlers of its own. Without this, a call left over from then
    // could satisfy a row such as onResize although the action did nothing.
    window.calls.clear();

    action(window);
    // One action may raise several handlers, so the expected one only has to be among the calls;
    // on failure the message lists all that ran.
    QVERIFY2(window.calls.contains(handler), qPrintable(window.calls.join(QLatin1Char(' '))));
}

// Drags need a real window system: run on xcb under Xvfb (see CMakeLists).
void TestMainWindow::dragOntoTheLevelList_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("accepted") << true << true;
    QTest::newRow("refused") << false << false;
}

void TestMainWindow::dragOntoTheLevelList()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("drags drop on xcb only");
    QFETCH(bool, accept);
    QFETCH(bool, dropped);

    TDragWindow window;
    window.acceptDrop = accept;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.form.fileBrowser->rows()->setRows({vantorel::plainRow("a.qlv <A>")});
    // A disabled list would receive no drag events, so neither the drag over nor the drop could be
    // seen.
    window.form.levelList->setEnabled(true);
    window.calls.clear();

    // The drag runs its own event loop: the hand's moves over the level
    // list and its release come from timers.
    QWidget *list = window.form.levelList->viewport();
    // The timers are started before the press, since the running drag holds up the lines below
    // until the release. The delays keep the order: two moves at 50 and 150 ms, then the release
    // at 300 ms. Naming the list as context cancels a timer if the list is gone.
    QTimer::singleShot(50, list, [list] { QTest::mouseMove(list, QPoint(20, 20)); });
    QTimer::singleShot(150, list, [list] { QTest::mouseMove(list, QPoint(25, 30)); });
    QTimer::singleShot(300, list, [list] { QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(25, 30)); });
    QWidget *browser = window.form.fileBrowser->viewport();
    QTest::mousePress(browser, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(browser, QPoint(10, 12));
    // The drag has to reach the list in both rows. Without this check the refused row would also
    // pass if no drag had ever started.
    QVERIFY2(window.calls.contains(QStringLiteral("onLevelListDragOver")),
             qPrintable(window.calls.join(QLatin1Char(' '))));
    QCOMPARE(window.calls.contains(QStringLiteral("onLevelListDropped")), dropped);
}

void TestMainWindow::authorLink()
{
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The catcher is shared by all tests, so addresses opened earlier are dropped before counting.
    m_urls.urls.clear();

    // A press on the link that is released elsewhere is no click.
    QTest::mousePress(window.form.authorLink, Qt::LeftButton);
    // (-5, -5) is relative to the link and so lies outside it.
    QTest::mouseRelease(window.form.authorLink, Qt::LeftButton, {}, QPoint(-5, -5));
    QVERIFY(m_urls.urls.isEmpty());

    QTest::mouseClick(window.form.authorLink, Qt::LeftButton);
    QCOMPARE(m_urls.urls.size(), 1);
    // Only the host is compared, so the rest of the address may change without touching the test.
    QCOMPARE(m_urls.urls.first().host(), QStringLiteral("www.example.com"));
}

// Tab brings the focus to the link, which shows it, and Return, Enter or
// Space open the page.
void TestMainWindow::authorLinkByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Enter on the number pad is a key of its own and arrives with the keypad modifier, unlike
    // Return.
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void TestMainWindow::authorLinkByKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    m_urls.urls.clear();
    // The last control before the link while the level list is off.
    window.form.addAllButton->setFocus(Qt::TabFocusReason);
    // Taken while the button has the focus, to be compared with the link's look after Tab. The two
    // pictures must differ, or a keyboard user could not see where the focus is.
    const QImage unfocused = window.form.authorLink->grab().toImage();
    QTest::keyClick(window.form.addAllButton, Qt::Key_Tab);
    QVERIFY(window.form.authorLink->hasFocus());
    QVERIFY(window.form.authorLink->grab().toImage() != unfocused);
    // Gaining the focus alone must not open the page; this also makes sure that the one address
    // counted below comes from the key.
    QVERIFY(m_urls.urls.isEmpty());

    QTest::keyClick(window.form.authorLink, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_urls.urls.size(), 1);
    QCOMPARE(m_urls.urls.first().host(), QStringLiteral("www.example.com"));
}

// Supplies main(), which creates the application object and runs the test class. The moc file is
// included after it because the Q_OBJECT classes are defined in this source file and not in a
// header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
