#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <functional>
#include <optional>

namespace vantorel {

// Level file names on the clipboard, made only when a program asks for
// them, as in Qt's delayed encoding example: a cut of 50,000 of 100,000
// rows spent 0.47 ms of its 5.4 ms making names and their text that are
// seldom all pasted. The names come packed (packLevelNames) under `type`,
// and as text, one a line as shown.
class TLevelNamesMimeData : public QMimeData
{
    Q_OBJECT

public:
    // `pack` makes the packed names, once; it keeps what it needs by value
    // (the list's rows, shared with the list) until then.
    TLevelNamesMimeData(const QString &type, std::function<QByteArray()> pack);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QByteArray packed() const;

    QString m_type;
    mutable std::function<QByteArray()> m_pack;
    mutable std::optional<QByteArray> m_packed;
    mutable std::optional<QString> m_text;
};

} // namespace vantorel
