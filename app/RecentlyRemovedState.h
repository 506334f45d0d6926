#pragma once

#include "app/PutBack.h"

#include <QObject>
#include <QVariantList>

namespace nuvrel {

// The "Recently Removed" view's state: the journal's sessions, newest
// first, and Put Back of a session or of one item.
class RecentlyRemovedState : public QObject
{
    Q_OBJECT
    // One map per session: id, time (text), source, itemCount, size (text),
    // restorable (items that can still be put back) and items, each a map of
    // path (as pathText), name, size (text), state (text) and canPutBack.
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY changed)
    // What the last Put Back did; empty before one.
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit RecentlyRemovedState(const Locations &locations, QObject *parent = nullptr);

    QVariantList sessions() const { return m_sessions; }
    QString message() const { return m_message; }

    // Reads the journal again (the Trash may have been emptied meanwhile).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void putBackSession(const QString &sessionId);
    // path is the item's pathText.
    Q_INVOKABLE void putBackItem(const QString &sessionId, const QString &path);

signals:
    void changed();
    // After a Put Back brought something back: the screen it was removed
    // from (the session's source, "Duplicates", "Large Files", …) lists it
    // no more and should look again.
    void putBackInto(const QString &source);

private:
    void putBack(const QString &sessionId, const std::optional<QByteArray> &onlyPath);

    Locations m_locations;
    QVariantList m_sessions;
    QString m_message;
};

} // namespace nuvrel
