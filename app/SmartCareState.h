#pragma once

#include "app/FindingList.h"
#include "app/ScanStopFlag.h"
#include "scanners/CacheScanner.h"
#include "scanners/FileScanner.h"

#include <QCoroTask>
#include <QObject>

namespace nuvrel {

class AppState;

// Smart Care: one scan for junk and very large files, and the clean of what
// the user ticked.
class SmartCareState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(nuvrel::FindingList *findings READ findings CONSTANT)

public:
    explicit SmartCareState(AppState &app);

    FindingList *findings() const { return m_findings; }
    const ScanState &scanState() const { return m_findings->scanState(); }
    void setScanState(const ScanState &state) { m_findings->setScanState(state); }

    QCoro::Task<> runScan();
    QCoro::Task<> clean();
    // For QML: start the flows above and let them run on; they end on their
    // own, each guarding itself against the state going away.
    Q_INVOKABLE void startScan();
    Q_INVOKABLE void startClean();
    // Stops the running scan; it ends within moments and keeps what it
    // found so far, shown as "Stopped — partial results".
    Q_INVOKABLE void stop() { m_stop.stop(); }

    // The findings that the protected clean would take: old enough and safe.
    QList<CleanableItem> protectedCleanItems(const ScanResults &results) const;
    // Ticks exactly protectedCleanItems.
    Q_INVOKABLE void selectProtectedCleanItems();
    // The size of protectedCleanItems of the results; 0 without results.
    Q_INVOKABLE qint64 protectedCleanSize() const;

private:
    AppState &m_app;
    FindingList *m_findings;
    CacheScanner m_cacheScanner;
    FileScanner m_fileScanner;
    ScanStopFlag m_stop;
};

} // namespace nuvrel
