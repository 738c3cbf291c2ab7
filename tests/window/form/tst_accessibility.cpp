// A window every user can read: names a screen reader finds on every
// control, descriptions for the buttons whose captions are symbols, a
// header legible under a dark palette, and a sort box that shows its items
// whole.

#include "testwindow.h"

#include "window/form/directoryedit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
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

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyControlIsNamed();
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

// Under a dark palette the header keeps its light background; each of its
// texts is drawn at a contrast of at least 4.5:1 with what lies under it.
void TestAccessibility::headerContrast_data()
{
    QTest::addColumn<QString>("label");
    for (const char *name : {"LTitle", "LDescription", "LVersion", "LAuthor", "LTarvo"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAccessibility::headerContrast()
{
    QFETCH(QString, label);

    const QPalette saved = QApplication::palette();
    QApplication::setPalette(darkPalette());
    TTestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *text = window.form.header->findChild<QLabel *>(label);
    QVERIFY(text);

    // The text's pixels are those that change when it is hidden.
    const QImage with = window.form.header->grab().toImage();
    text->hide();
    const QImage without = window.form.header->grab().toImage();
    QApplication::setPalette(saved);
    const QRect area = text->geometry();
    double best = 1;
    int drawn = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            ++drawn;
            best = std::max(best, contrast(with.pixel(x, y), without.pixel(x, y)));
        }
    }
    QVERIFY(drawn > 0);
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
