#pragma once

#include "app/FindingList.h"
#include "app/ReviewBaseline.h"
#include "app/ScanStopFlag.h"
#include "scanners/SecurityScanner.h"

#include <QCoroTask>
#include <QObject>

namespace nuvrel {

class AppState;

// Protection: the security review, the actions on its findings, the ignore
// list and the report. The screen names findings by id.
class ProtectionState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(nuvrel::FindingList *findings READ findings CONSTANT)
    Q_PROPERTY(QString scanLabel READ scanLabel NOTIFY scanLabelChanged)
    // The ignored paths as stored, in stored order.
    Q_PROPERTY(QStringList ignoredPaths READ ignoredPaths NOTIFY ignoredPathsChanged)
    // Counts of the current findings (0 unless there are results): caution,
    // moderate, and ticked ones that the ticked-removal would move.
    Q_PROPERTY(int highPriorityCount READ highPriorityCount NOTIFY countsChanged)
    Q_PROPERTY(int toReviewCount READ toReviewCount NOTIFY countsChanged)
    Q_PROPERTY(int tickedRemovableCount READ tickedRemovableCount NOTIFY countsChanged)
    // Whether the desktop has a software updater that openSoftwareUpdate opens.
    Q_PROPERTY(bool canOpenSoftwareUpdate READ canOpenSoftwareUpdate CONSTANT)
    // Since the last review: marks (the current findings' "New since …" or
    // "Changed since …" by id; unmarked ones are absent), markChanges (their
    // ReviewChange values by id), firstReviewNote,
    // nothingChangedNote (for a filter that keeps nothing), removedHeading
    // and removed, the entries gone since ([{name, path}]).
    Q_PROPERTY(QVariantMap changes READ changes NOTIFY countsChanged)

public:
    explicit ProtectionState(AppState &app);

    FindingList *findings() const { return m_findings; }
    const ScanState &scanState() const { return m_findings->scanState(); }
    void setScanState(const ScanState &state) { m_findings->setScanState(state); }
    // The stage the review is at, as its progress says.
    QString scanLabel() const { return m_scanLabel; }
    void setScanLabel(const QString &label);

    QCoro::Task<> scan();
    // Starts scan and returns at once.
    Q_INVOKABLE void startScan();
    void stop() { m_stop.stop(); }
    void setScanProgress(double progress);

    // Tick, trash and the ticked-removal act only on results.
    void toggleItem(const QUuid &id);
    void trashItem(const CleanableItem &finding);
    Q_INVOKABLE void trashItem(const QString &id);
    Q_INVOKABLE void trashSelectedItems();
    void ignoreItem(const CleanableItem &finding);
    Q_INVOKABLE void ignoreItem(const QString &id);
    // path is one of the stored texts of ignoredPaths.
    Q_INVOKABLE void unignorePath(const QString &path);
    QStringList ignoredPaths() const;

    Q_INVOKABLE void openBrowserExtensionSettings(const QString &browser);
    bool canOpenSoftwareUpdate() const;
    // Opens the desktop's software updater on its updates page, if it has one.
    Q_INVOKABLE void openSoftwareUpdate();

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
    void ignoredPathsChanged();
    void countsChanged();

private:
    int countFindings(const std::function<bool(const CleanableItem &)> &counted) const;

    AppState &m_app;
    FindingList *m_findings;
    SecurityScanner m_scanner;
    ScanStopFlag m_stop;
    std::optional<ReviewComparison> m_comparison;
    QString m_scanLabel = QStringLiteral("Checking...");
};

} // namespace nuvrel
