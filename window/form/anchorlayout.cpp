/*
 * Computes the geometry of a container's children from rules and distances recorded when each
 * child is adopted. Sibling names become pointers once the siblings are known. Each pass of
 * setGeometry() first picks up moves made since the last one, measured against the old area, then
 * places aligned, anchored and tied children in that order, since each group may depend on the one
 * before. place() records what each widget really got, and the next pass compares against that.
 * Nested anchor layouts run last, inside their new frames.
 */
#include "window/form/anchorlayout.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace vantorel {

namespace {

// One axis of a rectangle.
struct Span
{
    int pos = 0;
    int length = 0;
    // One past the last pixel: position 10 and length 20 end at 30, where QRect::right() would say
    // 29.
    int end() const { return pos + length; }
};

Span horizontal(const QRect &r)
{
    return {r.x(), r.width()};
}

Span vertical(const QRect &r)
{
    return {r.y(), r.height()};
}

// Where a child stood on one axis, and where the container's area was then:
// the distances its anchors keep.
struct Reference
{
    Span own;
    Span area;
    int nearGap() const { return own.pos - area.pos; }
    int farGap() const { return area.end() - own.end(); }
};

// Example: a child at 10, 20 long, in an area from 0 to 100 that grows to 140. Both anchors give
// position 10 and length 60, near only 10 and 20, far only 50 and 20, none 30 and 20. With both
// anchors `length` is ignored, and the result turns negative when the area is smaller than the two
// gaps; place() cuts that to zero.
Span anchoredSpan(const Reference &ref, const Span &area, bool nearAnchor, bool farAnchor,
                  int length)
{
    if (nearAnchor && farAnchor)
        return {area.pos + ref.nearGap(), area.length - ref.nearGap() - ref.farGap()};
    if (nearAnchor)
        return {area.pos + ref.nearGap(), length};
    if (farAnchor)
        return {area.end() - ref.farGap() - length, length};
    // Free on this axis: the child moves by half the area's growth.
    return {ref.own.pos + (area.pos - ref.area.pos) + (area.length - ref.area.length) / 2, length};
}

} // namespace

struct TAnchorLayout::Item
{
    // The order must match alignNames in readRules(), whose index is cast to this type.
    enum Align { None, Top, Bottom, Left, Right, Client };

    std::unique_ptr<QLayoutItem> layoutItem;
    QWidget *widget = nullptr;
    Align align = None;
    bool anchorLeft = false;
    bool anchorTop = false;
    bool anchorRight = false;
    bool anchorBottom = false;
    QMargins spacing;
    bool autoSize = false;
    QString topToName;
    QString rightToName;
    // Not owned: these point into m_items, where each item has its own allocation and so stays put
    // when the vector grows. takeAt() clears them before an item goes.
    Item *topTo = nullptr;
    Item *rightTo = nullptr;
    int topGap = 0;
    int rightGap = 0;
    Reference h;
    Reference v;
    QRect placed; // where the last pass put it

    bool isTied() const { return topTo || rightTo; }
    // The reference length is the lower bound: with 80 recorded, a hint of 95 gives 95 and a hint
    // of 60 gives 80.
    int width() const
    {
        return autoSize ? std::max(h.own.length, widget->sizeHint().width()) : h.own.length;
    }
    void readRules();
};

void TAnchorLayout::Item::readRules()
{
    static const QStringList alignNames = {QString(), QStringLiteral("top"), QStringLiteral("bottom"),
                                           QStringLiteral("left"), QStringLiteral("right"),
                                           QStringLiteral("client")};
    const QString alignName = widget->property("align").toString();
    // An unknown name has index -1, which is raised to 0, so the child is treated as not aligned
    // after the warning.
    align = Align(std::max<qsizetype>(0, alignNames.indexOf(alignName)));
    if (!alignNames.contains(alignName))
        qWarning("TAnchorLayout: %s has an unknown align \"%s\"", qPrintable(widget->objectName()),
                 qPrintable(alignName));

    // By default a child is anchored at its top left; an aligned child at
    // the sides it is aligned to.
    anchorLeft = align != Right;
    anchorTop = align != Bottom;
    // Top, for example, ends up with left, top and right, and client with all four sides.
    anchorRight = align != None && align != Left;
    anchorBottom = align != None && align != Top;
    const QVariant anchors = widget->property("anchors");
    // A property that is set replaces all four defaults, so an empty list leaves the child free on
    // both axes. Unknown sides are reported and otherwise have no effect.
    if (anchors.isValid()) {
        static const QStringList sideNames = {QStringLiteral("left"), QStringLiteral("top"),
                                              QStringLiteral("right"), QStringLiteral("bottom")};
        const QStringList sides = anchors.toStringList();
        for (const QString &side : sides) {
            if (!sideNames.contains(side))
                qWarning("TAnchorLayout: %s has an unknown anchor \"%s\"", qPrintable(widget->objectName()),
                         qPrintable(side));
        }
        anchorLeft = sides.contains(sideNames[0]);
        anchorTop = sides.contains(sideNames[1]);
        anchorRight = sides.contains(sideNames[2]);
        anchorBottom = sides.contains(sideNames[3]);
    }
    spacing = QMargins(widget->property("spacingLeft").toInt(), widget->property("spacingTop").toInt(),
                       widget->property("spacingRight").toInt(),
                       widget->property("spacingBottom").toInt());
    autoSize = widget->property("autoSize").toBool();
    topToName = widget->property("anchorTopTo").toString();
    rightToName = widget->property("anchorRightTo").toString();
}

TAnchorLayout::TAnchorLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    // The layout puts no size limits on its container; the container's size is decided elsewhere.
    setSizeConstraint(QLayout::SetNoConstraint);
    // Has to be set before the loop, because adopt() measures each child against it.
    m_area = parent->contentsRect();
    m_formSize = m_area.size();
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Child windows have positions of their own on the screen and are not part of the form.
        if (child->isWindow())
            continue;
        // Captions are measured in the font the style gives them.
        child->ensurePolished();
        adopt(new QWidgetItem(child));
    }
    // Waits until every child is adopted, since a child may be tied to one that comes later in the
    // list.
    resolveTies();
}

TAnchorLayout::~TAnchorLayout() = default;

// Takes ownership. The item must hold a widget, because its properties and geometry are read at
// once; addItem() turns away the others.
void TAnchorLayout::adopt(QLayoutItem *layoutItem)
{
    auto item = std::make_unique<Item>();
    item->layoutItem.reset(layoutItem);
    item->widget = layoutItem->widget();
    item->readRules();
    item->placed = item->widget->geometry();
    item->h = {horizontal(item->placed), horizontal(m_area)};
    item->v = {vertical(item->placed), vertical(m_area)};
    m_items.push_back(std::move(item));
}

void TAnchorLayout::resolveTies()
{
    const auto find = [this](const QString &name) -> Item * {
        for (const auto &item : m_items) {
            if (item->widget->objectName() == name)
                return item.get();
        }
        qWarning("TAnchorLayout: no sibling named \"%s\"", qPrintable(name));
        return nullptr;
    };
    for (const auto &item : m_items) {
        // Ties already resolved are skipped, so their gaps stay as first measured when addItem()
        // calls this again. Example: a sibling ending at 60 and a child at 66 give a gap of 6; if
        // the sibling later ends at 70, the child goes to 76.
        if (!item->topToName.isEmpty() && !item->topTo) {
            item->topTo = find(item->topToName);
            if (item->topTo)
                item->topGap = item->v.own.pos - item->topTo->v.own.end();
        }
        if (!item->rightToName.isEmpty() && !item->rightTo) {
            item->rightTo = find(item->rightToName);
            if (item->rightTo)
                item->rightGap = item->rightTo->h.own.pos - item->h.own.end();
        }
    }
}

void TAnchorLayout::realign()
{
    if (QWidget *parent = parentWidget())
        setGeometry(parent->contentsRect());
}

void TAnchorLayout::addItem(QLayoutItem *item)
{
    if (!item->widget()) {
        qWarning("TAnchorLayout: only widgets can be laid out");
        // Ownership came with the call, so a refused item is deleted here.
        delete item;
        return;
    }
    adopt(item);
    resolveTies();
}

QLayoutItem *TAnchorLayout::itemAt(int index) const
{
    // Null past the end is part of QLayout's contract: callers count up until they get it.
    return index >= 0 && index < count() ? m_items[index]->layoutItem.get() : nullptr;
}

QLayoutItem *TAnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    std::unique_ptr<Item> taken = std::move(m_items[index]);
    m_items.erase(m_items.begin() + index);
    // Items tied to the removed one fall back to their alignment or anchors. Their stored names
    // remain, so a later addItem() looks for the sibling again.
    for (const auto &item : m_items) {
        if (item->topTo == taken.get())
            item->topTo = nullptr;
        if (item->rightTo == taken.get())
            item->rightTo = nullptr;
    }
    return taken->layoutItem.release();
}

int TAnchorLayout::count() const
{
    return int(m_items.size());
}

QSize TAnchorLayout::sizeHint() const
{
    return m_formSize;
}

void TAnchorLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Must come before any placing, which overwrites `placed`, and before m_area changes, because
    // the program moved the children within the old area.
    for (const auto &item : m_items)
        noteMoves(*item);

    // The space still free; placeAligned() cuts a strip off it for each child. Within one
    // alignment, the order of m_items decides who is nearer the side.
    QRect rest = rect;
    for (Item::Align align : {Item::Top, Item::Bottom, Item::Left, Item::Right, Item::Client}) {
        for (const auto &item : m_items) {
            if (item->align == align)
                placeAligned(*item, rest, rect);
        }
    }
    for (const auto &item : m_items) {
        if (item->align == Item::None && !item->isTied())
            placeAnchored(*item, rect);
    }
    // Last, because a tie reads the sibling's position from this same pass.
    for (const auto &item : m_items) {
        if (item->isTied())
            placeTied(*item, rect);
    }
    m_area = rect;

    // A hidden child gets its resize event only when shown; lay it out now so
    // that the program can move its children in their new frame.
    for (const auto &item : m_items) {
        if (auto *layout = qobject_cast<TAnchorLayout *>(item->widget->layout()))
            layout->realign();
    }
}

// A geometry that differs from `placed` was set by someone else, and only then is that axis
// measured anew. Otherwise the old reference stays, which avoids rounding drift: a free child
// whose area grows from 100 to 101 to 102 moves by 0 and then 1, whereas measuring anew each time
// would give 0 twice.
void TAnchorLayout::noteMoves(Item &item) const
{
    const QRect now = item.widget->geometry();
    if (now.x() != item.placed.x() || now.width() != item.placed.width())
        item.h = {horizontal(now), horizontal(m_area)};
    if (now.y() != item.placed.y() || now.height() != item.placed.height())
        item.v = {vertical(now), vertical(m_area)};
}

void TAnchorLayout::placeAligned(Item &item, QRect &rest, const QRect &area)
{
    const QMargins &sp = item.spacing;
    // Leaves `rest` untouched, so several client children would share the same rectangle.
    if (item.align == Item::Client) {
        place(item, rest.marginsRemoved(sp));
        return;
    }
    const bool stacksVertically = item.align == Item::Top || item.align == Item::Bottom;
    const bool atNearSide = item.align == Item::Top || item.align == Item::Left;
    // True when the child is also anchored at the side facing away from its alignment; its length
    // then follows the whole area, not the free space.
    const bool stretches = (item.align == Item::Top && item.anchorBottom)
            || (item.align == Item::Bottom && item.anchorTop)
            || (item.align == Item::Left && item.anchorRight)
            || (item.align == Item::Right && item.anchorLeft);

    Span along = stacksVertically ? vertical(rest) : horizontal(rest);
    const Span areaAlong = stacksVertically ? vertical(area) : horizontal(area);
    const Reference &ref = stacksVertically ? item.v : item.h;
    const int nearSpacing = stacksVertically ? sp.top() : sp.left();
    const int farSpacing = stacksVertically ? sp.bottom() : sp.right();
    const int length = stacksVertically ? item.widget->height() : item.widget->width();

    Span own;
    if (atNearSide) {
        own.pos = along.pos + nearSpacing;
        // Example: free space from 40 to 300 in an area of 0 to 300, spacings of 5 and a far gap
        // of 100. The child starts at 45 and is 155 long, ending at 200, and the free space
        // shrinks to 205 to 300.
        own.length = stretches ? areaAlong.end() - ref.farGap() - own.pos : length;
        const int taken = own.end() + farSpacing - along.pos;
        along = {along.pos + taken, along.length - taken};
    } else {
        const int end = along.end() - farSpacing;
        own.pos = stretches ? areaAlong.pos + ref.nearGap() : end - length;
        // Without stretching this is just `length`: with free space from 0 to 300, spacings of 5
        // and a length of 40, the child covers 255 to 295 and 250 remain free.
        own.length = end - own.pos;
        along.length = own.pos - nearSpacing - along.pos;
    }
    // Children longer than the free space leave it empty rather than negative for those that
    // follow.
    along.length = std::max(0, along.length);

    // Across the stacking direction the child fills the free space less its spacing, whatever its
    // anchors say.
    const Span across = stacksVertically ? horizontal(rest) : vertical(rest);
    const int acrossNear = stacksVertically ? sp.left() : sp.top();
    const int acrossFar = stacksVertically ? sp.right() : sp.bottom();
    const Span cross{across.pos + acrossNear, across.length - acrossNear - acrossFar};

    if (stacksVertically) {
        place(item, QRect(cross.pos, own.pos, cross.length, own.length));
        rest = QRect(rest.x(), along.pos, rest.width(), along.length);
    } else {
        place(item, QRect(own.pos, cross.pos, own.length, cross.length));
        rest = QRect(along.pos, rest.y(), along.length, rest.height());
    }
}

void TAnchorLayout::placeAnchored(Item &item, const QRect &area)
{
    // Only the width heeds autoSize; the height comes from the reference or from a stretch.
    const Span x = anchoredSpan(item.h, horizontal(area), item.anchorLeft, item.anchorRight, item.width());
    const Span y = anchoredSpan(item.v, vertical(area), item.anchorTop, item.anchorBottom, item.v.own.length);
    place(item, QRect(x.pos, y.pos, x.length, y.length));
}

void TAnchorLayout::placeTied(Item &item, const QRect &area)
{
    Span x = anchoredSpan(item.h, horizontal(area), item.anchorLeft, item.anchorRight, item.width());
    // A tie replaces the anchored result for its axis, stretching included. With the sibling at
    // 200, a gap of 8 and a width of 60, the child starts at 132, so a wider caption grows to the
    // left.
    if (item.rightTo)
        x = {item.rightTo->placed.x() - item.rightGap - item.width(), item.width()};
    Span y = anchoredSpan(item.v, vertical(area), item.anchorTop, item.anchorBottom, item.v.own.length);
    if (item.topTo)
        y = {item.topTo->placed.y() + item.topTo->placed.height() + item.topGap, item.v.own.length};
    place(item, QRect(x.pos, y.pos, x.length, y.length));
}

void TAnchorLayout::place(Item &item, const QRect &rect)
{
    item.widget->setGeometry(rect.x(), rect.y(), std::max(0, rect.width()), std::max(0, rect.height()));
    // Read back rather than copied from `rect`, because the widget's minimum or maximum size may
    // have changed the request. Storing the request would make noteMoves() take that difference
    // for a move by the program.
    item.placed = item.widget->geometry();
}

} // namespace vantorel
