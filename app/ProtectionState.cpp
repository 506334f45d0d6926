#include "app/ProtectionState.h"
#include "app/AppState.h"
#include "app/ProgressRelay.h"
#include "app/ExclusionList.h"
#include "app/IgnoreList.h"
#include "app/JunkCleaning.h"
#include "app/SystemReview.h"
#include "platform/AtomicFile.h"
#include "platform/FileRemoval.h"
#include "platform/ScanStop.h"

#include <QCoroFuture>
#include <QtConcurrent>
#include <algorithm>

namespace nuvrel {
namespace {

// The results after a removal: the summary line stays the one of the review.
ScanResults withItems(const ScanResults &results, QList<CleanableItem> items)
{
    ScanResults changed = results;
    changed.itemCount = int(items.size());
    changed.items = std::move(items);
    return changed;
}

QList<CleanableItem> withoutId(const QList<CleanableItem> &items, const QUuid &id)
{
    QList<CleanableItem> kept;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(kept),
                 [&id](const CleanableItem &item) { return item.id != id; });
    return kept;
}

// The definitions finding names a file of the system itself, and a start-up
// place's finding a file that holds more than what it found (a crontab, a
// ~/.bashrc): they are never moved, whatever is ticked.
bool isRemovable(const CleanableItem &item)
{
    return item.category != Category::xprotect && !isStartupPlaceCategory(item.category);
}

const QString journalSource = QStringLiteral("Protection");

// A finding moved to the Trash, as the journal records it.
PlanOutcome trashedOutcome(const CleanableItem &item, const RemovalResult &moved)
{
    PlanOutcome outcome;
    outcome.entry.path = item.path;
    outcome.entry.size = item.size;
    outcome.kind = PlanOutcome::Kind::trashed;
    outcome.size = moved.itemSize;
    outcome.trashFolder = moved.trashFolder;
    outcome.trashName = moved.trashName;
    return outcome;
}

} // namespace

ProtectionState::ProtectionState(AppState &app)
    : QObject(&app), m_app(app), m_findings(new FindingList(app, this)),
      m_ignores(new ProtectionIgnores(app.services().preferences, this)), m_actions(new ProtectionActions(app, *this)),
      m_scanner(app.services())
{
    connect(m_findings, &FindingList::scanStateChanged, this, &ProtectionState::countsChanged);
}

QCoro::Task<> ProtectionState::scan()
{
    QPointer<ProtectionState> self(this);
    m_findings->setProgress(0);
    setScanLabel(protectionStageLabel(0));
    const QSet<QByteArray> ignored = IgnoreList::paths(*m_app.services().preferences);

    ProgressRelay<double> relay(this, [this](double value) { setScanProgress(value); });
    const SecurityScanner::Progress progress = relay.callback();
    // NOTE: named before co_await, see the GCC 12 note in README.
    const std::shared_ptr<std::atomic_bool> stop = m_stop.begin();
    // The baseline is read and written with the review, off this thread; a
    // review stopped before its end is compared with nothing and kept not.
    const QByteArray baselinePath = reviewBaselinePath(*m_app.services().preferences);
    const QDateTime started = m_app.services().clock->now();
    using Compared = std::pair<QList<CleanableItem>, std::optional<ReviewComparison>>;
    QFuture<Compared> review = QtConcurrent::run([scanner = m_scanner, ignored, progress, stop, baselinePath,
                                                  started]() -> Compared {
        const ScanStopScope scope(stop.get());
        SecurityScanner::Review done = scanner.review(ignored, progress);
        if (stop->load())
            return {std::move(done.findings), std::nullopt};
        const KeptReview kept = compareAndKeepReview(baselinePath, done.entries, started);
        return {withUnlistedChanges(std::move(done.findings), done.entries, kept.comparison, ignored), kept.comparison};
    });
    const auto [findings, comparison] = co_await review;
    relay.close();
    if (!self)
        co_return;

    const QList<CleanableItem> shown = ExclusionList::without(findings, m_app.exclusions()->paths());
    setComparison(comparison);
    ScanResults results;
    results.itemCount = int(shown.size());
    results.items = shown;
    results.message = stop->load() ? AppState::stoppedMessage() : protectionSummaryMessage(shown);
    if (stop->load())
        results.messageKind = ScanResults::MessageKind::stopped;
    m_findings->setResults(results);
}

void ProtectionState::startScan()
{
    // The task runs on by itself once its handle is dropped.
    scan();
}

void ProtectionState::setScanProgress(double progress)
{
    m_findings->setProgress(progress);
    setScanLabel(protectionStageLabel(progress));
}

void ProtectionState::toggleItem(const QUuid &id)
{
    if (!scanState().hasResults())
        return;
    ScanResults results = scanState().payload();
    const auto found = std::find_if(results.items.begin(), results.items.end(),
                                    [&id](const CleanableItem &item) { return item.id == id; });
    if (found == results.items.end())
        return;
    found->isSelected = !found->isSelected;
    m_findings->setResults((results));
}

void ProtectionState::trashItem(const CleanableItem &finding)
{
    if (!scanState().hasResults() || !isRemovable(finding))
        return;
    QString refusal;
    const std::shared_ptr<RecordedRemoval> journal = m_app.beginRemoval(journalSource, refusal);
    if (!journal) {
        m_findings->setResults(withMessage(scanState().payload(), refusal));
        return;
    }
    const RemovalResult moved = moveToTrash(finding.path, m_app.services().locations);
    if (!moved)
        return;
    journal->record(trashedOutcome(finding, moved));
    m_app.removalRecorded();
    const ScanResults &results = scanState().payload();
    m_findings->setResults((withItems(results, withoutId(results.items, finding.id))));
    m_app.monitors()->disk()->refresh();
}

void ProtectionState::trashSelectedItems()
{
    if (!scanState().hasResults())
        return;
    const ScanResults results = scanState().payload();
    QString refusal;
    const std::shared_ptr<RecordedRemoval> journal = m_app.beginRemoval(journalSource, refusal);
    if (!journal) {
        m_findings->setResults(withMessage(results, refusal));
        return;
    }
    QList<CleanableItem> kept;
    bool recording = true;
    for (const CleanableItem &item : results.items) {
        if (recording && item.isSelected && isRemovable(item)) {
            // A failure still drops the finding.
            if (const RemovalResult moved = moveToTrash(item.path, m_app.services().locations))
                recording = journal->record(trashedOutcome(item, moved));
        } else {
            kept.append(item);
        }
    }
    m_app.removalRecorded();
    m_findings->setResults((withItems(results, kept)));
    m_app.monitors()->disk()->refresh();
}

void ProtectionState::ignoreItem(const CleanableItem &finding)
{
    // The definitions finding without a readable file has no path to ignore.
    if (finding.path.isEmpty())
        return;
    m_ignores->add(finding.path);
    if (!scanState().hasResults())
        return;
    const ScanResults &results = scanState().payload();
    m_findings->setResults((withItems(results, withoutId(results.items, finding.id))));
}

bool ProtectionState::exportReport(const QList<CleanableItem> &findings, const QByteArray &path)
{
    const QString text = systemReviewReportText(findings, IgnoreList::paths(*m_app.services().preferences).size(),
                                                m_app.services().clock->now(), m_comparison ? &*m_comparison : nullptr);
    return writeFileAtomically(path, text.toUtf8());
}

bool ProtectionState::exportReport(const QUrl &fileUrl)
{
    if (!fileUrl.isLocalFile())
        return false;
    // The exact bytes of the name, even when they are not UTF-8.
    const QByteArray path = QByteArray::fromPercentEncoding(fileUrl.path(QUrl::FullyEncoded).toLatin1());
    const QList<CleanableItem> findings = scanState().hasResults() ? scanState().payload().items
                                                                   : QList<CleanableItem>();
    return exportReport(findings, path);
}

int ProtectionState::highPriorityCount() const
{
    return countFindings([](const CleanableItem &item) { return item.safetyLevel == SafetyLevel::caution; });
}

int ProtectionState::toReviewCount() const
{
    return countFindings([](const CleanableItem &item) { return item.safetyLevel == SafetyLevel::moderate; });
}

int ProtectionState::tickedRemovableCount() const
{
    return countFindings([](const CleanableItem &item) { return item.isSelected && isRemovable(item); });
}

int ProtectionState::countFindings(const std::function<bool(const CleanableItem &)> &counted) const
{
    if (!scanState().hasResults())
        return 0;
    const QList<CleanableItem> &items = scanState().payload().items;
    return int(std::count_if(items.cbegin(), items.cend(), counted));
}

void ProtectionState::setScanLabel(const QString &label)
{
    if (m_scanLabel == label)
        return;
    m_scanLabel = label;
    emit scanLabelChanged();
}

} // namespace nuvrel
