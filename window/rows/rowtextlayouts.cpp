/*
 * Keeps shaped layouts in a map that owns them. A new font or a full map empties it, so a pointer
 * from layout() can be relied on only until the next call.
 */
#include "window/rows/rowtextlayouts.h"

#include <QTextLayout>

namespace vantorel {

namespace {

// Wider than any row: left-aligned text starts at 0 whatever the width.
constexpr qreal LineWidth = 1'000'000;

} // namespace

TRowTextLayouts::TRowTextLayouts() = default;
TRowTextLayouts::~TRowTextLayouts() = default;

const QTextLayout *TRowTextLayouts::layout(const QString &text, const QFont &font)
{
    // The key is the text alone, so layouts made in another font must go before the lookup.
    if (font != m_font) {
        m_layouts.clear();
        m_font = font;
    }
    if (const auto found = m_layouts.find(text); found != m_layouts.end())
        return found->second.get();
    if (text.contains(QChar::LineSeparator) || text.contains(QLatin1Char('\n')))
        return nullptr;
    // With 512 kept, the next new text empties the map and is then alone in it.
    if (m_layouts.size() >= size_t(MaxKept))
        m_layouts.clear();
    auto laidOut = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    // No wrapping at the width: the single line created below takes the whole text.
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    laidOut->setTextOption(option);
    // Keeps the shaped glyphs after the layout, for every later draw.
    laidOut->setCacheEnabled(true);
    laidOut->beginLayout();
    QTextLine line = laidOut->createLine();
    if (line.isValid()) {
        line.setLineWidth(LineWidth);
        line.setPosition(QPointF(0, 0));
    }
    laidOut->endLayout();
    return m_layouts.emplace(text, std::move(laidOut)).first->second.get();
}

} // namespace vantorel
