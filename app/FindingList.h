#pragma once

#include "app/model/ScanState.h"

#include <QCoroTask>
#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>

namespace nuvrel {

class AppState;

// One scan's list of findings the user can tick (Smart Care, Cleanup,
// Protection, large files, photos): its scan state and the operations on
// its ticks. Ticking copies the results out, changes them and stores them
// back, so observers see one change; nothing happens without results or
// while a clean runs (the ticks being acted on stay as they are).
class FindingList : public QObject
{
    Q_OBJECT

public:
    FindingList(AppState &app, QObject *parent);

    const ScanState &scanState() const { return m_scanState; }
    void setScanState(const ScanState &state);
    // The results, or none unless the scan has them.
    const ScanResults *results() const;
    bool isScanning() const { return m_scanState.isScanning(); }
    // Stores results as the scan's outcome.
    void setResults(const ScanResults &results) { setScanState(ScanState::results(results)); }
    void setProgress(double progress) { setScanState(ScanState::scanning(progress)); }
    // Publishes start, start + 0.05, … up to end as progress, pausing after
    // each value (scaled by the state's pace), until stop is set.
    QCoro::Task<> rampProgress(double start, double end, std::chrono::milliseconds pause, const std::atomic_bool *stop);
    QDateTime now() const;

    Q_INVOKABLE void setSelected(const QString &id, bool selected);
    Q_INVOKABLE void setManySelected(const QStringList &ids, bool selected);
    Q_INVOKABLE void setAllSelected(bool selected);
    // The ids of the ticked findings, and the ticks set back to exactly
    // those: what a button that ticks for the user restores on Cancel.
    QStringList selectedIds() const;
    void setSelection(const QStringList &ids);
    Q_INVOKABLE void toggle(const QString &id);
    // Unticks all when every item is ticked, else ticks all.
    Q_INVOKABLE void toggleAll();
    // "Never Show This Again" (the finding's own path) and "Exclude Folder"
    // (the folder that holds it).
    Q_INVOKABLE void exclude(const QString &id, bool folder);
    // The file manager's view of a finding: show it in its folder, or open
    // it with its default application.
    Q_INVOKABLE void reveal(const QString &id);
    Q_INVOKABLE void open(const QString &id);

    // Takes the excluded paths out of the results, if any went.
    void applyExclusions(const QList<QByteArray> &excluded);
    std::optional<CleanableItem> item(const QString &id) const;

signals:
    void scanStateChanged();

private:
    void updateSelection(const std::function<void(CleanableItem &)> &change);

    AppState &m_app;
    ScanState m_scanState;
};

} // namespace nuvrel
