/*
 * Every member takes the mutex, so notifications posted from other threads can be read from the
 * test thread; posted() returns a copy.
 */
#include "support/RecordingNotifier.h"

namespace nuvrel {

void RecordingNotifier::requestAuthorization()
{
    QMutexLocker lock(&m_mutex);
    ++m_authorizationRequests;
}

void RecordingNotifier::post(const QString &identifier, const QString &title, const QString &body)
{
    QMutexLocker lock(&m_mutex);
    m_posted.append({identifier, title, body});
}

int RecordingNotifier::authorizationRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_authorizationRequests;
}

QList<PostedNotification> RecordingNotifier::posted() const
{
    QMutexLocker lock(&m_mutex);
    return m_posted;
}

void RecordingNotifier::clear()
{
    QMutexLocker lock(&m_mutex);
    // Both counts are reset under one lock, so readers never see one reset without the other.
    m_authorizationRequests = 0;
    m_posted.clear();
}

} // namespace nuvrel
