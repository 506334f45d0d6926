#pragma once

#include "app/DuplicateRulesState.h"
#include "app/ScanStopFlag.h"
#include "app/model/ScanState.h"
#include "scanners/DuplicateScanner.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

namespace nuvrel {

class AppState;

// My Clutter's duplicates: the scan for groups of identical files and the
// operations on their copies. Tick and Trash act only on results.
class DuplicatesState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(nuvrel::DuplicateRulesState *rules READ rules CONSTANT)
    // Why the last move removed nothing; empty otherwise.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit DuplicatesState(AppState &app, QObject *parent);

    const DuplicateScanState &scanState() const { return m_scanState; }
    void setScanState(const DuplicateScanState &state);
    bool isScanning() const { return m_scanState.isScanning(); }
    DuplicateRulesState *rules() const { return m_rules; }
    QString message() const { return m_message; }

    QCoro::Task<> scan();
    // Starts scan and returns at once.
    Q_INVOKABLE void startScan();
    void stop() { m_stop.stop(); }
    void setScanProgress(double progress);

    // A copy inside a reference folder is never ticked.
    Q_INVOKABLE void toggle(const QString &groupId, const QString &itemId);
    // Leaves a similar-name group as it is (KeepRules.h).
    Q_INVOKABLE void keepLargest(const QString &groupId);
    // keepLargest in every exact group.
    Q_INVOKABLE void selectAll();
    // "Select by Rules": the chosen rules in every group.
    Q_INVOKABLE void selectByRules();
    // "Use Folder as Reference": the folder that holds a listed copy.
    Q_INVOKABLE void useFolderAsReference(const QString &groupId, const QString &itemId);
    // One guarded plan for every exact group: a group's moves are refused
    // when no copy of it would stay, and a reference folder is never
    // touched. Ticked files of similar-name groups go one by one. A ticked
    // copy whose move fails stays on disk but still leaves its group.
    Q_INVOKABLE void trashSelected();
    // A group left with one copy goes. A copy is moved only while another
    // copy of its group stays on disk as a separate file, and never from a
    // reference folder.
    Q_INVOKABLE bool trash(const QString &groupId, const QString &itemId);
    Q_INVOKABLE void reveal(const QString &groupId, const QString &itemId);
    Q_INVOKABLE void exclude(const QString &groupId, const QString &itemId, bool folder);
    void applyExclusions(const QList<QByteArray> &excluded);

signals:
    void scanStateChanged();
    void messageChanged();

private:
    // Copies the groups out, changes them and stores them back, when there
    // are results.
    void updateGroups(const std::function<void(QList<DuplicateGroup> &)> &change);
    std::optional<CleanableItem> copy(const QString &groupId, const QString &itemId) const;
    // Unticks the copies in reference folders and drops the groups made
    // only of them.
    void applyReferenceFolders();
    void setMessage(const QString &message);

    AppState &m_app;
    DuplicateRulesState *m_rules;
    DuplicateScanner m_scanner;
    ScanStopFlag m_stop;
    DuplicateScanState m_scanState;
    QString m_message;
};

} // namespace nuvrel
