#include "window/form/levellistnotice.h"

#include "levels/levellist.h"

#include <QEvent>

#include <algorithm>

namespace vantorel {

namespace {

// Between the notice and the list.
constexpr int Gap = 4;
// The list keeps room for a few rows even in a small window; the notice's
// text is cut instead, and its tool tip holds it whole.
constexpr int MinimumListHeight = 48;

QString entries(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

} // namespace

TLevelListNotice::TLevelListNotice(QWidget *list)
    : QLabel(list->parentWidget())
    , m_list(list)
{
    setObjectName(QStringLiteral("levelListNotice"));
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::StyledPanel);
    setMargin(2);
    // Told apart from the form's captions as a tool tip is.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    hide();
    m_list->installEventFilter(this);
}

QString TLevelListNotice::noticeText(const THiddenLevelEntries &hidden)
{
    QStringList why;
    if (hidden.missingFile > 0)
        why << (hidden.missingFile == 1 ? QStringLiteral("1 missing level file")
                                        : QStringLiteral("%1 missing level files").arg(hidden.missingFile));
    if (hidden.afterGap > 0)
        why << QStringLiteral("%1 after a gap in the numbering").arg(hidden.afterGap);
    const bool one = hidden.total() == 1;
    return QStringLiteral("%1 of this game mode not shown: %2. The next edit, even a click on a row, drops "
                          "%3 from the file; Ctrl+Z brings %3 back.")
        .arg(entries(hidden.total()), why.join(QStringLiteral(", ")),
             one ? QStringLiteral("it") : QStringLiteral("them"));
}

void TLevelListNotice::tell(const THiddenLevelEntries &hidden)
{
    if (hidden.total() == 0) {
        clear();
        return;
    }
    const QString text = noticeText(hidden);
    setText(text);
    setToolTip(text);
    if (isHidden()) {
        m_top = m_list->y();
        show();
    }
    place();
}

void TLevelListNotice::clear()
{
    if (isHidden())
        return;
    hide();
    const QRect list = m_list->geometry();
    m_placing = true;
    m_list->setGeometry(list.x(), m_top, list.width(), list.bottom() + 1 - m_top);
    m_placing = false;
}

// The notice as wide as the list, as high as its text needs; the list
// below it down to where its bottom was.
void TLevelListNotice::place()
{
    const QRect list = m_list->geometry();
    const int bottom = list.bottom() + 1;
    const int room = std::max(0, bottom - m_top - Gap - MinimumListHeight);
    const int height = std::min(heightForWidth(list.width()), room);
    m_placing = true;
    setGeometry(list.x(), m_top, list.width(), height);
    m_list->setGeometry(list.x(), m_top + height + Gap, list.width(), bottom - (m_top + height + Gap));
    m_placing = false;
}

// The window's layout resizes the list; the notice follows its width.
bool TLevelListNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && !m_placing && !isHidden()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QLabel::eventFilter(watched, event);
}

} // namespace vantorel
