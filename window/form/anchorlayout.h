#pragma once

#include <QLayout>
#include <QMargins>

#include <memory>
#include <vector>

namespace vantorel {

// Lays out a container's child widgets by alignment and anchors, the way the
// window was designed: every child keeps the place it has in the form unless
// its rules say otherwise. The rules are read from dynamic properties that the
// form sets on each child:
// - "align": "top", "bottom", "left", "right" or "client". Aligned children
//   are stacked against the sides of the space that is still free (top, then
//   bottom, left, right, and client last, which takes what is left), each
//   inset by its border spacing: "spacingLeft", "spacingTop", "spacingRight",
//   "spacingBottom".
// - "anchors": a list of "left", "top", "right", "bottom". An anchored side
//   keeps its distance to the same side of the container; anchoring both sides
//   of an axis stretches the child along it, and with no anchor on an axis the
//   child keeps its centre's offset from the container's centre. Without the
//   property a child is anchored left and top, an aligned child at the sides
//   it is aligned to. On an aligned child, an anchor on the side facing away
//   from its alignment stretches it likewise.
// - "anchorTopTo" / "anchorRightTo": the object name of a sibling whose bottom
//   (left) edge this child's top (right) edge follows, at the distance of the
//   form. The sibling must not be tied itself.
// - "autoSize": the child is at least as wide as its size hint, so that a
//   caption measured in the running font is never cut; it grows away from its
//   anchored side.
// A child that the program moves or resizes keeps its new place, per axis:
// from then on its anchors keep the distances it has now.
// Qt's layouts place children from their size hints and stretch factors;
// the form's fixed places, its centre offsets and its buttons on the
// window's middle line have no form there, and every geometry of the window
// and each resize must stay as designed (tests/window/form/tst_anchorlayout).
class TAnchorLayout : public QLayout
{
    Q_OBJECT

public:
    // Takes over every child widget of `parent` as it stands now: its
    // geometry is its place in the form, the parent's size the form's size.
    explicit TAnchorLayout(QWidget *parent);
    ~TAnchorLayout() override;

    // Lays the children out now, and then the children's own anchor
    // layouts, so that the whole tree is in place when this returns.
    void realign();

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Item;

    void adopt(QLayoutItem *layoutItem);
    void resolveTies();
    void noteMoves(Item &item) const;
    void placeAligned(Item &item, QRect &rest, const QRect &area);
    void placeAnchored(Item &item, const QRect &area);
    void placeTied(Item &item, const QRect &area);
    static void place(Item &item, const QRect &rect);

    std::vector<std::unique_ptr<Item>> m_items;
    QRect m_area; // the rectangle of the last layout pass
    QSize m_formSize;
};

} // namespace vantorel
