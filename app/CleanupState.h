#pragma once

#include "app/FindingList.h"
#include "app/ScanStopFlag.h"
#include "scanners/CacheScanner.h"

#include <QCoroTask>
#include <QObject>

namespace nuvrel {

class AppState;

// Cleanup: the junk scan, and the clean that deletes the ticked junk for good
// (or moves it to the Trash when the user asked for that).
class CleanupState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(nuvrel::FindingList *findings READ findings CONSTANT)

public:
    explicit CleanupState(AppState &app);

    FindingList *findings() const { return m_findings; }
    const ScanState &scanState() const { return m_findings->scanState(); }
    void setScanState(const ScanState &state) { m_findings->setScanState(state); }

    QCoro::Task<> runScan();
    QCoro::Task<> clean();
    // For QML: start the flows above and let them run on.
    Q_INVOKABLE void startScan();
    Q_INVOKABLE void startClean();
    // Stops the running scan; it ends within moments and keeps what it
    // found so far, shown as "Stopped — partial results".
    Q_INVOKABLE void stop() { m_stop.stop(); }

private:
    AppState &m_app;
    FindingList *m_findings;
    CacheScanner m_cacheScanner;
    ScanStopFlag m_stop;
};

} // namespace nuvrel
