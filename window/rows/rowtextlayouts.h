#pragma once

#include <QFont>
#include <QString>

#include <memory>
#include <unordered_map>

class QTextLayout;

namespace vantorel {

// One-line texts laid out once for drawing. Laying out a text shapes it,
// which costs far more than drawing its glyphs, and a list repaints the
// same few dozen rows after every edit and every step of a scroll: the
// layouts of the rows drawn last are kept, by text, for one font.
class TRowTextLayouts
{
public:
    // At most this many layouts are kept; more start the cache afresh.
    static constexpr qsizetype MaxKept = 512;

    TRowTextLayouts();
    ~TRowTextLayouts();

    // `text` laid out on one line in `font`, left-aligned from x 0; null
    // when the text breaks into lines, which only a full layout draws.
    const QTextLayout *layout(const QString &text, const QFont &font);

private:
    QFont m_font;
    std::unordered_map<QString, std::unique_ptr<QTextLayout>> m_layouts;
};

} // namespace vantorel
