#include "window/rows/widestrowdelegate.h"

#include "window/rows/duplicatemark.h"
#include "window/rows/rowchanges.h"

#include "window/rows/rowlistmodel.h"

#include <QApplication>
#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <limits>

namespace vantorel {

TWidestRowDelegate::TWidestRowDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
    m_latin1.fill(-1);
    view->setItemDelegate(this);
    if (auto *list = qobject_cast<QListView *>(view))
        list->setUniformItemSizes(true);
    view->installEventFilter(this);
    follow(view->model());
}

void TWidestRowDelegate::follow(QAbstractItemModel *model)
{
    if (!model)
        return;
    const auto reread = [this] { invalidate(true); };
    m_rows = qobject_cast<TRowListModel *>(model);
    // Our own rows say where each row went (rowsRearranged, below).
    followRowChanges(model, this,
                     {[this](int first, int last) { rowsInserted(first, last); },
                      [this](int first, int last) { rowsRemoved(first, last); }, [reread](int) { reread(); }, reread,
                      m_rows ? std::function<void()>() : reread});
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &top, const QModelIndex &bottom, const QList<int> &roles) {
                textsChanged(top.row(), bottom.row(), roles);
            });
    if (!m_rows)
        return;
    // The estimates follow our own rows' moves.
    connect(m_rows, &TRowListModel::rowsRearranged, this, &TWidestRowDelegate::rowsRearranged);
}

void TWidestRowDelegate::rowsRearranged(const std::vector<int> &from)
{
    // Every row kept, in another order (a sort, a shuffle): the widest row
    // is still there, and no row need be measured.
    if (from.size() != m_estimates.size())
        invalidate(false);
    if (m_stale)
        return;
    std::vector<TEstimate> estimates(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        estimates[i] = m_estimates[size_t(from[i])];
    m_estimates = std::move(estimates);
}

void TWidestRowDelegate::rowsInserted(int first, int last)
{
    invalidate(false);
    if (m_stale)
        return;
    std::vector<TEstimate> added;
    added.reserve(size_t(last - first + 1));
    for (int row = first; row <= last; ++row)
        added.push_back(estimate(row));
    m_estimates.insert(m_estimates.begin() + first, added.begin(), added.end());
}

void TWidestRowDelegate::rowsRemoved(int first, int last)
{
    invalidate(false);
    if (!m_stale)
        m_estimates.erase(m_estimates.begin() + first, m_estimates.begin() + last + 1);
}

void TWidestRowDelegate::textsChanged(int first, int last, const QList<int> &roles)
{
    // Only the shown text changes a width.
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
        return;
    invalidate(false);
    if (m_stale)
        return;
    for (int row = first; row <= last; ++row)
        m_estimates[size_t(row)] = estimate(row);
}

void TWidestRowDelegate::invalidate(bool allRows)
{
    m_widest = -1;
    if (allRows) {
        m_stale = true;
        m_estimates.clear();
    }
}

bool TWidestRowDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The view is no editor: its events are only watched, never taken.
    if (watched != m_view)
        return QStyledItemDelegate::eventFilter(watched, event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_latin1.fill(-1);
        m_others.clear();
        m_measured.clear();
        m_hinted = {};
        invalidate(true);
    }
    return false;
}

void TWidestRowDelegate::estimateAll() const
{
    const int rows = m_view->model() ? m_view->model()->rowCount(m_view->rootIndex()) : 0;
    m_estimates.clear();
    m_estimates.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        m_estimates.push_back(estimate(row));
    m_stale = false;
}

TWidestRowDelegate::TEstimate TWidestRowDelegate::estimate(int row) const
{
    const QString text = m_rows ? m_rows->text(row)
                                : m_view->model()->index(row, 0, m_view->rootIndex()).data().toString();
    int sum = 0;
    for (const QChar c : text)
        sum += advance(c.unicode());
    return TEstimate(std::min<int>(sum, std::numeric_limits<TEstimate>::max()));
}

int TWidestRowDelegate::advance(char16_t c) const
{
    if (c < m_latin1.size()) {
        int &known = m_latin1[c];
        if (known < 0)
            known = m_view->fontMetrics().horizontalAdvance(QChar(c));
        return known;
    }
    const auto found = m_others.constFind(c);
    if (found != m_others.cend())
        return *found;
    const QFontMetrics metrics = m_view->fontMetrics();
    // Half of a pair alone has no advance; let it count as the widest glyph.
    const int width = QChar::isSurrogate(c) ? metrics.maxWidth() : metrics.horizontalAdvance(QChar(c));
    m_others.insert(c, width);
    return width;
}

// Measures the rows with the largest estimates as the view shows them.
int TWidestRowDelegate::widestWidth(const QStyleOptionViewItem &option) const
{
    if (m_stale)
        estimateAll();
    std::vector<std::pair<int, int>> top; // (estimate, row), largest first
    top.reserve(MeasuredRows + 1);
    for (size_t row = 0; row < m_estimates.size(); ++row) {
        const int value = m_estimates[row];
        if (top.size() == MeasuredRows && value <= top.back().first)
            continue;
        const std::pair<int, int> entry(value, int(row));
        top.insert(std::upper_bound(top.begin(), top.end(), entry, std::greater<>()), entry);
        if (top.size() > MeasuredRows)
            top.pop_back();
    }
    // Most edits leave the widest rows as they were: their widths are kept
    // by text, and only a row new among them is measured.
    QHash<QString, int> measured;
    int widest = 0;
    for (const auto &[value, row] : top) {
        const QModelIndex index = m_view->model()->index(row, 0, m_view->rootIndex());
        const QString text = index.data().toString();
        const auto known = m_measured.constFind(text);
        const int width = known != m_measured.cend() ? *known : QStyledItemDelegate::sizeHint(option, index).width();
        measured.insert(text, width);
        widest = std::max(widest, width);
    }
    m_measured = std::move(measured);
    return widest;
}

QSize TWidestRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A view of uniform rows asks for one row after every change, mostly
    // the same row again: its own size is kept for the next time.
    const QString text = index.data().toString();
    if (text != m_hinted.text || option.font != m_hinted.font) {
        m_hinted.text = text;
        m_hinted.font = option.font;
        m_hinted.size = QStyledItemDelegate::sizeHint(option, index);
    }
    QSize hint = m_hinted.size;
    if (m_widest < 0)
        m_widest = widestWidth(option);
    hint.setWidth(std::max(hint.width(), m_widest));
    return hint;
}

// The row's text laid out for drawing, when it is plain text on one line
// that fits `width` and Qt's style would draw it left-aligned from the left
// of the row; else null.
const QTextLayout *TWidestRowDelegate::plainTextLayout(const QStyleOptionViewItem &item, int width) const
{
    using Item = QStyleOptionViewItem;
    if (item.text.isEmpty() || !(item.features & Item::HasDisplay)
        || (item.features & (Item::HasDecoration | Item::HasCheckIndicator | Item::WrapText))
        || (item.state & QStyle::State_Editing) || item.direction != Qt::LeftToRight
        || (item.displayAlignment & Qt::AlignHorizontal_Mask & ~(Qt::AlignLeft | Qt::AlignLeading)))
        return nullptr;
    const QTextLayout *layout = m_layouts.layout(item.text, item.font);
    if (!layout || layout->lineCount() != 1 || layout->lineAt(0).naturalTextWidth() > width)
        return nullptr;
    return layout;
}

void TWidestRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(RowDuplicateRole).toBool())
        option->backgroundBrush = duplicateRowBrush(option->palette);
}

void TWidestRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    paintRow(painter, option, index);
    if (index.data(RowDuplicateRole).toBool())
        drawDuplicateBar(painter, option);
}

void TWidestRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *widget = item.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The text's box as the item style makes it: the row less a margin on
    // either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = item.rect.adjusted(margin, 0, -margin, 0);
    const QTextLayout *text = plainTextLayout(item, box.width());
    if (!text) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background, text and focus frame in the order and the
    // colours of the item style; the text from its kept layout, centred
    // upright in its box.
    QStyleOptionViewItem frame = item;
    frame.text.clear();
    frame.features &= ~QStyleOptionViewItem::HasDisplay;
    frame.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &frame, painter, widget);
    // The text's colours follow the window's activity, the focus frame's do not.
    const QPalette::ColorGroup enabledGroup = (item.state & QStyle::State_Enabled) ? QPalette::Normal
                                                                                    : QPalette::Disabled;
    QPalette::ColorGroup group = enabledGroup;
    if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QPalette::ColorRole role = (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setClipRect(item.rect, Qt::IntersectClip);
    painter->setPen(item.palette.color(group, role));
    const qreal height = text->lineAt(0).height();
    text->draw(painter, QPointF(box.left(), box.top() + (box.height() - height) / 2));
    if (item.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(item);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &frame, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = item.palette.color(
            enabledGroup, (item.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

} // namespace vantorel
