#pragma once

#include "platform/Notifier.h"

#include <QList>
#include <QMutex>

namespace nuvrel {

struct PostedNotification
{
    QString identifier;
    QString title;
    QString body;

    friend bool operator==(const PostedNotification &, const PostedNotification &) = default;
};

// Keeps every request instead of showing it.
class RecordingNotifier final : public Notifier
{
public:
    void requestAuthorization() override;
    void post(const QString &identifier, const QString &title, const QString &body) override;

    int authorizationRequests() const;
    QList<PostedNotification> posted() const;
    void clear();
    // As if the user clicked the notification posted under identifier.
    void click(const QString &identifier) const { activated(identifier); }

private:
    mutable QMutex m_mutex;
    int m_authorizationRequests = 0;
    QList<PostedNotification> m_posted;
};

} // namespace nuvrel
