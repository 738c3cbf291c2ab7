#pragma once

#include <QRect>
#include <QScrollBar>

#include <optional>

namespace vantorel {

// A scroll bar that is drawn again only when what it shows changes. Qt's
// scroll bar repaints itself on every change of its range or value, and an
// edit of a long list changes the range by a row, which moves the handle by
// less than a pixel; the style then fills the whole bar again for nothing.
// Measured (bench: ScrollBarAfterEdit/rows:100000), following one such
// change costs this bar about 1 us and Qt's about 0.4 ms, a quarter to half
// of the disk work of an edit of 10,000 rows.
class TSteadyScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit TSteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What the style draws from the bar's numbers: the handle's box and
    // whether the bar stands at either end (the arrows show that).
    struct TLook
    {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const TLook &) const = default;
    };
    TLook look() const;

    // Unset until the bar is first drawn.
    std::optional<TLook> m_drawn;
};

} // namespace vantorel
