#pragma once

#include "app/DiskAnalyzer.h"

#include <QObject>

namespace nuvrel {

// The home volume's total and free bytes: read at start, every 30 s (other
// programs fill and free the disk too) and after every removal.
class DiskSpace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 total READ total NOTIFY totalChanged)
    Q_PROPERTY(qint64 free READ free NOTIFY freeChanged)

public:
    DiskSpace(const Locations &locations, QObject *parent);

    qint64 total() const { return m_total; }
    qint64 free() const { return m_free; }

    // Reads both figures again; each notifies only when it changed.
    Q_INVOKABLE void refresh();
    // Refreshes now, then every 30 s for the life of this object.
    void start();

signals:
    void totalChanged();
    void freeChanged();

private:
    DiskAnalyzer m_analyzer;
    qint64 m_total = 0;
    qint64 m_free = 0;
};

} // namespace nuvrel
