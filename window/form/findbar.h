#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace vantorel {

class TDragListBox;

// The level list's find field: a small bar over the list's foot. Typing
// selects and scrolls to the first row from the current one on whose file
// name or title holds the text, ignoring case; next and previous go on
// from there, round past either end; Escape closes the bar and gives the
// list its focus back. Each search is one pass over the rows' shown texts.
class TFindBar : public QFrame
{
    Q_OBJECT

public:
    explicit TFindBar(TDragListBox *list);

    QLineEdit *edit() const { return m_edit; }

    // Shows the bar with its text selected and the focus in it.
    void open();
    void close();
    // With no text yet, they open the bar.
    void findNext();
    void findPrevious();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(int start, bool forward);
    void place();

    TDragListBox *m_list;
    QLineEdit *m_edit;
    QLabel *m_status;
};

} // namespace vantorel
