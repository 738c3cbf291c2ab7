#pragma once

#include <QLabel>

namespace vantorel {

struct THiddenLevelEntries;

// The notice above the level list that tells of the entries of the shown
// game mode its rows leave out (THiddenLevelEntries): how many, why, that
// the next edit of the list drops them from the file and that Ctrl+Z
// brings them back. Not a dialog: it stands between the list's caption and
// the list, whose top moves down to make room, and back up when the notice
// goes. Without a notice the list keeps the form's place.
class TLevelListNotice : public QLabel
{
    Q_OBJECT

public:
    // Stands above `list`, in the list's parent.
    explicit TLevelListNotice(QWidget *list);

    // Shows the notice for `hidden`; hides it when nothing is hidden.
    void tell(const THiddenLevelEntries &hidden);
    void clear();

    static QString noticeText(const THiddenLevelEntries &hidden);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_list;
    // The list's top without the notice: where the notice stands.
    int m_top = 0;
    bool m_placing = false;
};

} // namespace vantorel
