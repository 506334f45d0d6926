#pragma once

#include "app/FindingList.h"
#include "app/ProtectionActions.h"
#include "app/ProtectionIgnores.h"
#include "app/ReviewBaseline.h"
#include "app/ScanStopFlag.h"
#include "scanners/SecurityScanner.h"

#include <QCoroTask>
#include <QObject>

namespace nuvrel {

class AppState;

// Protection: the security review, the actions on its findings, the ignore
// list and the report.
class ProtectionState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(nuvrel::FindingList *findings READ findings CONSTANT)
    Q_PROPERTY(QString scanLabel READ scanLabel NOTIFY scanLabelChanged)
    Q_PROPERTY(nuvrel::ProtectionIgnores *ignores READ ignores CONSTANT)
    Q_PROPERTY(nuvrel::ProtectionActions *actions READ actions CONSTANT)
    // Counts of the current findings (0 unless there are results): caution,
    // moderate, and ticked ones that the ticked-removal would move.
    Q_PROPERTY(int highPriorityCount READ highPriorityCount NOTIFY countsChanged)
    Q_PROPERTY(int toReviewCount READ toReviewCount NOTIFY countsChanged)
    Q_PROPERTY(int tickedRemovableCount READ tickedRemovableCount NOTIFY countsChanged)
    // Since the last review: marks (the current findings' "New since …" or
    // "Changed since …" by id; unmarked ones are absent), markChanges (their
    // ReviewChange values by id), firstReviewNote,
    // nothingChangedNote (for a filter that keeps nothing), removedHeading
    // and removed, the entries gone since ([{name, path}]).
    Q_PROPERTY(QVariantMap changes READ changes NOTIFY countsChanged)

public:
    explicit ProtectionState(AppState &app);

    FindingList *findings() const { return m_findings; }
    ProtectionIgnores *ignores() const { return m_ignores; }
    ProtectionActions *actions() const { return m_actions; }
    const ScanState &scanState() const { return m_findings->scanState(); }
    void setScanState(const ScanState &state) { m_findings->setScanState(state); }
    // The stage the review is at, as its progress says.
    QString scanLabel() const { return m_scanLabel; }
    void setScanLabel(const QString &label);

    QCoro::Task<> scan();
    // Starts scan and returns at once.
    Q_INVOKABLE void startScan();
    // Stops the running review; it ends within moments and keeps what it
    // found so far, shown as "Stopped — partial results".
    Q_INVOKABLE void stop() { m_stop.stop(); }
    void setScanProgress(double progress);

    // Tick, trash and the ticked-removal act only on results.
    void toggleItem(const QUuid &id);
    void trashItem(const CleanableItem &finding);
    Q_INVOKABLE void trashSelectedItems();
    void ignoreItem(const CleanableItem &finding);

    // Writes the report of findings to path; false when it could not.
    bool exportReport(const QList<CleanableItem> &findings, const QByteArray &path);
    // The report of the current findings, to the local file that fileUrl
    // names (as a save dialog gives it).
    Q_INVOKABLE bool exportReport(const QUrl &fileUrl);

    // Set before the results it belongs to, which notify its readers;
    // nothing for a review stopped before its end.
    void setComparison(std::optional<ReviewComparison> comparison);
    QVariantMap changes() const;

    int highPriorityCount() const;
    int toReviewCount() const;
    int tickedRemovableCount() const;

signals:
    void scanLabelChanged();
    void countsChanged();

private:
    int countFindings(const std::function<bool(const CleanableItem &)> &counted) const;

    AppState &m_app;
    FindingList *m_findings;
    ProtectionIgnores *m_ignores;
    ProtectionActions *m_actions;
    SecurityScanner m_scanner;
    ScanStopFlag m_stop;
    std::optional<ReviewComparison> m_comparison;
    QString m_scanLabel = QStringLiteral("Checking...");
};

} // namespace nuvrel
