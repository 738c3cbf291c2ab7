#pragma once

#include <QObject>
#include <QRandomGenerator>

namespace vantorel {

class TLevelListPanel;

// The orders the level list's context menu offers.
enum class TListOrder { ByFileName, ByFileNameDescending, ByTitle, ByTitleDescending, Reversed, Shuffled };

// Puts the shown game mode's rows in another order, or takes out the rows
// whose level an earlier row already holds; each is one write of the rows.
// The selection and the current row follow their rows.
class TLevelListOrder : public QObject
{
    Q_OBJECT

public:
    explicit TLevelListOrder(TLevelListPanel *levels);

    bool canReorder() const;
    bool canRemoveDuplicates() const;

    void reorder(TListOrder order);
    void removeDuplicates();

private:
    void rearrange(const std::vector<int> &from);

    TLevelListPanel *m_levels;
    // Seeded once from the system: the shared global generator locks on
    // each number, a quarter of a shuffle of 100,000 rows (bench: Shuffle).
    QRandomGenerator m_random = QRandomGenerator::securelySeeded();
};

} // namespace vantorel
