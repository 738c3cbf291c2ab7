#include "window/form/gamemodebox.h"

#include "levels/bytetext.h"
#include "levels/listrows.h"
#include "window/form/dialogs.h"

#include <QComboBox>

namespace vantorel {

namespace {

void setRows(QComboBox *box, const std::vector<TRow> &rows)
{
    box->clear();
    for (const TRow &row : rows)
        box->addItem(row.text, row.bytes);
}

} // namespace

QByteArray gameModeAt(const QComboBox *box, int index)
{
    return box->itemData(index, RowBytesRole).toByteArray();
}

QByteArrayList gameModes(const QComboBox *box)
{
    QByteArrayList names;
    names.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        names.append(gameModeAt(box, i));
    return names;
}

void setGameModes(QComboBox *box, const QByteArrayList &names)
{
    std::vector<TRow> rows;
    rows.reserve(size_t(names.size()));
    for (const QByteArray &name : names)
        rows.push_back(plainRow(name));
    sortRows(rows);
    setRows(box, rows);
}

int gameModeIndex(const QComboBox *box, const QByteArray &name)
{
    for (int i = 0; i < box->count(); ++i) {
        if (gameModeAt(box, i) == name)
            return i;
    }
    return -1;
}

void selectGameMode(QComboBox *box, const QByteArray &name)
{
    const int index = gameModeIndex(box, name);
    if (index >= 0)
        box->setCurrentIndex(index);
}

void addGameMode(QComboBox *box, const QByteArray &name)
{
    setGameModes(box, gameModes(box) << name);
    selectGameMode(box, name);
}

QString refusedGameModeName(const QByteArrayList &existing, const QByteArray &name)
{
    // An empty name is told as such even beside a section named "".
    const TGameModeName check = !name.isEmpty() && existing.contains(name) ? TGameModeName::Exists
                                                                           : checkGameModeName(existing, name);
    return refusalText(check, name);
}

bool askGameModeName(QWidget *window, const QString &caption, const QString &prompt, const QString &initial,
                     const QByteArrayList &existing, QByteArray *name)
{
    QString text;
    if (!askText(window, caption, prompt, &text, initial) || (!initial.isEmpty() && text == initial))
        return false;
    *name = typedBytes(text);
    const QString refusal = refusedGameModeName(existing, *name);
    if (refusal.isEmpty())
        return true;
    showError(window, caption, refusal);
    return false;
}

QString refusalText(TGameModeName check, const QByteArray &name)
{
    switch (check) {
    case TGameModeName::Valid:
        return {};
    case TGameModeName::Empty:
        return QStringLiteral("A name is needed.");
    case TGameModeName::Exists:
        return QStringLiteral("The game mode \"") + displayText(name)
            + QStringLiteral("\" already exists.");
    case TGameModeName::CommentLike:
        return QStringLiteral("A game mode name cannot begin with \";\".");
    case TGameModeName::LineBreak:
        return QStringLiteral("A game mode name cannot hold a line break.");
    }
    return {};
}

} // namespace vantorel
