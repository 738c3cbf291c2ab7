// A window every user can read: names a screen reader finds on every
// control, the two combo boxes told apart by their names and labels, the
// window a window and the author's name a link, descriptions for the
// buttons whose captions are symbols, a header legible under any palette
// or style sheet, and a sort box that shows its items whole. What reaches
// a screen reader is read through Qt's accessibility interfaces, and, where
// an AT-SPI bus runs (see CMakeLists.txt), over AT-SPI as well.

#include "testwindow.h"

#include "window/form/directoryedit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// What a screen reader finds: every object of the tree under `node`, with
// its name. The rows of lists are left out: they name themselves.
void walk(QAccessibleInterface *node, QHash<QObject *, QString> &names)
{
    if (node->object())
        names.insert(node->object(), node->text(QAccessible::Name));
    if (node->role() == QAccessible::List)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *child = node->child(i))
            walk(child, names);
    }
}

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const vantorel::TDirectoryEdit *>(widget);
}

double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A dark desktop theme: light text on dark windows.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    return dark;
}

// Style sheets such as a user passes with -stylesheet: one light, one dark.
const char LightStyleSheet[] = "QWidget { background-color: #ffffff; color: #333333; }";
const char DarkStyleSheet[] = "QWidget { background-color: #202124; color: #e8eaed; }";

// The contrast a label's text is drawn at, from the header drawn with the
// label (`with`) and without it: the text's pixels against what they are
// drawn on. That is the label's own background when it paints one, which
// changes most of its pixels to one colour; otherwise what lies under the
// label. `drawn` counts the text's pixels.
double textContrast(const QImage &with, const QImage &without, const QRect &area, int *drawn)
{
    QHash<QRgb, int> changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                ++changed[with.pixel(x, y)];
        }
    }
    const auto ground = std::max_element(changed.cbegin(), changed.cend());
    const bool ownGround = ground != changed.cend() && *ground * 2 > area.width() * area.height();
    double best = 1;
    *drawn = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb under = ownGround ? ground.key() : without.pixel(x, y);
            if (with.pixel(x, y) == under)
                continue;
            ++*drawn;
            best = std::max(best, contrast(with.pixel(x, y), under));
        }
    }
    return best;
}

// One object a line, as atspidump prints it.
struct TSpiObject
{
    int depth = 0;
    QString role;
    QString name;
    QStringList states;
    QStringList actions;
    QStringList labelledBy;
};

QList<TSpiObject> parseSpiDump(const QString &dump)
{
    static const QRegularExpression line(
        QStringLiteral("^( *)([^\"]+) \"([^\"]*)\" \\[([^\\]]*)\\] \\{([^}]*)\\}(.*)$"));
    static const QRegularExpression label(QStringLiteral(" labelled-by \"([^\"]*)\""));
    QList<TSpiObject> objects;
    for (const QString &text : dump.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        TSpiObject object;
        object.depth = int(match.capturedLength(1) / 2);
        object.role = match.captured(2);
        object.name = match.captured(3);
        object.states = match.captured(4).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        object.actions = match.captured(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString relations = match.captured(6);
        for (auto it = label.globalMatch(relations); it.hasNext();)
            object.labelledBy << it.next().captured(1);
        objects << object;
    }
    return objects;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyControlIsNamed();
    void comboBoxesAreNamed_data();
    void comboBoxesAreNamed();
    void labelsAreBuddies_data();
    void labelsAreBuddies();
    void windowIsAWindow();
    void authorLinkIsALink();
    void atSpiTree();
    void symbolButtonsAreDescribed_data();
    void symbolButtonsAreDescribed();
    void headerContrast_data();
    void headerContrast();
    void sortBoxShowsItemsWhole();
};

void TestAccessibility::everyControlIsNamed()
{
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QHash<QObject *, QString> names;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(root);
    walk(root, names);

    int controls = 0;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!isControl(widget) || !widget->isVisibleTo(&window))
            continue;
        ++controls;
        const QString what = widget->objectName() + QLatin1Char(' ') + QLatin1String(widget->metaObject()->className());
        QVERIFY2(names.contains(widget), qPrintable(what + QStringLiteral(" is not in the tree")));
        const QString name = names.value(widget);
        // A word, not a bare symbol such as ">".
        QVERIFY2(std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetter(); }),
                 qPrintable(what + QStringLiteral(" is named \"") + name + QLatin1Char('"')));
    }
    // At least the form's ten, and the directory edit's edit and button.
    QVERIFY(controls >= 12);
}

// The two combo boxes are named by their captions, not by their current
// items, which are their values; their labels label them.
void TestAccessibility::comboBoxesAreNamed_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("CBFilter") << "LFilter" << "Filter / Sort" << "File name";
    QTest::newRow("CBSection") << "LSection" << "Game mode" << "Directory does not exist.";
}

void TestAccessibility::comboBoxesAreNamed()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, value);

    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *box = window.findChild<QComboBox *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(box);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(box);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::ComboBox);
    QCOMPARE(node->text(QAccessible::Name), name);
    QCOMPARE(node->text(QAccessible::Value), value);
    // The popup's list is still its child, and pressing it opens the list.
    QCOMPARE(node->childCount(), 1);
    QCOMPARE(node->child(0)->object(), box->view());
    QAccessibleActionInterface *actions = node->actionInterface();
    QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));

    QStringList labels;
    for (const auto &[other, relation] : node->relations(QAccessible::Label))
        labels << other->object()->objectName();
    QCOMPARE(labels, QStringList{label});
}

// Each caption is the buddy of the control it names.
void TestAccessibility::labelsAreBuddies_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("LFerroxDir") << "DEFerroxDir";
    QTest::newRow("LFilter") << "CBFilter";
    QTest::newRow("LLevels") << "LBFileBrowser";
    QTest::newRow("LSection") << "CBSection";
    QTest::newRow("LLevelList") << "LBLevelList";
}

void TestAccessibility::labelsAreBuddies()
{
    QFETCH(QString, control);

    TTestWindow window;
    auto *label = window.findChild<QLabel *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(label);
    QVERIFY(label->buddy());
    QCOMPARE(label->buddy()->objectName(), control);
}

void TestAccessibility::windowIsAWindow()
{
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(root);
    QCOMPARE(root->role(), QAccessible::Window);
    QCOMPARE(root->text(QAccessible::Name), QStringLiteral("Vantorel"));
}

// The author's name is a link a screen reader can press, and Tab reaches it.
void TestAccessibility::authorLinkIsALink()
{
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(window.form.authorLink);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::Link);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Tarvo"));
    QVERIFY(node->state().focusable);
    QAccessibleActionInterface *actions = node->actionInterface();
    QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    window.calls.clear();
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window.calls, QStringList{QStringLiteral("onAuthorLinkClicked")});
}

// What a screen reader reads over AT-SPI: the window is a frame, the combo
// boxes bear their names and are labelled by their captions, and the link
// can take the focus and be pressed.
void TestAccessibility::atSpiTree()
{
#ifndef ATSPI_DUMP
    QSKIP("built without Qt D-Bus: no AT-SPI");
#else
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("AT-SPI runs on xcb");
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Qt joins the AT-SPI bus once the event loop runs.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
        QSKIP("no assistive technology listens (no AT-SPI bus)");

    // This process answers the dump's questions: the event loop runs while
    // it waits.
    QProcess dump;
    // The dump is a plain Qt D-Bus client; what Qt D-Bus itself leaves
    // allocated at exit is no leak of ours.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    dump.setProcessEnvironment(environment);
    QSignalSpy finished(&dump, &QProcess::finished);
    dump.start(QStringLiteral(ATSPI_DUMP), {QCoreApplication::applicationName()});
    QVERIFY(finished.wait(60000));
    const QString errors = QString::fromLocal8Bit(dump.readAllStandardError());
    if (dump.exitCode() == 77)
        QSKIP(qPrintable(QStringLiteral("no AT-SPI bus: ") + errors));
    QVERIFY2(dump.exitStatus() == QProcess::NormalExit && dump.exitCode() == 0, qPrintable(errors));
    const QString text = QString::fromUtf8(dump.readAllStandardOutput());
    const QList<TSpiObject> objects = parseSpiDump(text);

    const auto find = [&](const QString &role, const QString &name) -> const TSpiObject * {
        for (const TSpiObject &object : objects) {
            if (object.role == role && object.name == name)
                return &object;
        }
        return nullptr;
    };
    const TSpiObject *frame = find(QStringLiteral("frame"), QStringLiteral("Vantorel"));
    QVERIFY2(frame && frame->depth == 1, qPrintable(text));
    const TSpiObject *filter = find(QStringLiteral("combo box"), QStringLiteral("Filter / Sort"));
    QVERIFY2(filter, qPrintable(text));
    QCOMPARE(filter->labelledBy, QStringList{QStringLiteral("Filter / Sort:")});
    const TSpiObject *modes = find(QStringLiteral("combo box"), QStringLiteral("Game mode"));
    QVERIFY2(modes, qPrintable(text));
    QCOMPARE(modes->labelledBy, QStringList{QStringLiteral("Game mode:")});
    const TSpiObject *link = find(QStringLiteral("link"), QStringLiteral("Tarvo"));
    QVERIFY2(link, qPrintable(text));
    QVERIFY(link->states.contains(QStringLiteral("focusable")));
    QVERIFY(link->actions.contains(QStringLiteral("Press")));
#endif
}

void TestAccessibility::symbolButtonsAreDescribed_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("BAddSel") << "Add the selected levels";
    QTest::newRow("BAddAll") << "Add all shown levels";
    QTest::newRow("BAdd") << "Add a game mode";
    QTest::newRow("BRemove") << "Remove the game mode";
}

// The description is read after the name; the tool tip shows the name's words.
void TestAccessibility::symbolButtonsAreDescribed()
{
    QFETCH(QString, description);

    TTestWindow window;
    auto *button = window.findChild<QPushButton *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(button);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(button);
    QVERIFY(node);
    QCOMPARE(node->text(QAccessible::Description), description);
    QVERIFY(!button->toolTip().isEmpty());
    QCOMPARE(node->text(QAccessible::Name), button->toolTip());
}

// Under a dark palette and under light and dark style sheets the header
// keeps its light background, and each of its texts is drawn at a contrast
// of at least 4.5:1 with what it is drawn on.
void TestAccessibility::headerContrast_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("darkPalette");
    QTest::addColumn<QString>("styleSheet");
    for (const char *name : {"LTitle", "LDescription", "LVersion", "LAuthor", "LTarvo"}) {
        const QString label = QString::fromLatin1(name);
        QTest::addRow("%s, dark palette", name) << label << true << QString();
        QTest::addRow("%s, light style sheet", name) << label << false << QString::fromLatin1(LightStyleSheet);
        QTest::addRow("%s, dark style sheet", name) << label << false << QString::fromLatin1(DarkStyleSheet);
    }
}

void TestAccessibility::headerContrast()
{
    QFETCH(QString, label);
    QFETCH(bool, darkPalette);
    QFETCH(QString, styleSheet);

    const QPalette saved = QApplication::palette();
    const auto restore = qScopeGuard([&] {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(saved);
    });
    if (darkPalette)
        QApplication::setPalette(::darkPalette());
    qApp->setStyleSheet(styleSheet);
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *text = window.form.header->findChild<QLabel *>(label);
    QVERIFY(text);

    const QImage with = window.form.header->grab().toImage();
    text->hide();
    const QImage without = window.form.header->grab().toImage();
    int drawn = 0;
    const double best = textContrast(with, without, text->geometry(), &drawn);
    QVERIFY2(drawn > 0, "the text does not show at all");
    QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(best, 0, 'f', 2)));
}

// Wide enough for "File name" and "Level name" in the running font; the
// filter edit starts where the box ends.
void TestAccessibility::sortBoxShowsItemsWhole()
{
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QComboBox *box = window.form.filterBox;
    for (int i = 0; i < box->count(); ++i) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->itemText(i);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        // The style draws the text a pixel inside the field on either side.
        QVERIFY2(box->fontMetrics().horizontalAdvance(option.currentText) <= field.width() - 2,
                 qPrintable(option.currentText));
    }
    QCOMPARE(window.form.filterEdit->x(), box->x() + box->width());
    QCOMPARE(window.form.filterEdit->x() + window.form.filterEdit->width(), window.form.fileBrowserPanel->width());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
