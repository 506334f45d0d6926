#include "app/AppState.h"
#include "app/ExclusionList.h"
#include "app/IgnoreList.h"
#include "app/PathText.h"
#include "app/SystemReview.h"
#include "platform/AtomicFile.h"
#include "platform/DocumentsFolder.h"
#include "platform/ExecutableLookup.h"
#include "platform/FileRemoval.h"
#include "platform/ScanStop.h"
#include "platform/SoftwareUpdater.h"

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

// The definitions finding names a file of the system itself: it is never
// moved, whatever is ticked.
bool isRemovable(const CleanableItem &item)
{
    return item.category != Category::xprotect;
}

// A finding moved to the Trash, as the journal records it.
void addTrashed(PlanReport &report, const CleanableItem &item, const RemovalResult &moved)
{
    PlanOutcome outcome;
    outcome.entry.path = item.path;
    outcome.entry.size = item.size;
    outcome.kind = PlanOutcome::Kind::trashed;
    outcome.trashFolder = moved.trashFolder;
    outcome.trashName = moved.trashName;
    report.outcomes.append(outcome);
}

} // namespace

QCoro::Task<> AppState::scanProtection()
{
    QPointer<AppState> self(this);
    setProtectionScanState(ScanState::scanning(0));
    setProtectionScanLabel(protectionStageLabel(0));
    const QSet<QByteArray> ignored = IgnoreList::paths(*m_services.preferences);

    // Progress reaches the state only while it exists.
    SecurityScanner::Progress progress = [self](double value) {
        if (self)
            self->setProtectionScanProgress(value);
    };
    // NOTE: the future is made before the co_await: GCC 12 destroys a
    // capturing lambda written inside a co_await expression twice.
    const std::shared_ptr<std::atomic_bool> stop = beginScan(Scan::protection);
    QFuture<QList<CleanableItem>> review = QtConcurrent::run([scanner = *m_securityScanner, ignored, progress, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.scan(ignored, progress);
    });
    const QList<CleanableItem> findings = co_await review;
    if (!self)
        co_return;

    const QList<CleanableItem> shown = ExclusionList::without(findings, exclusions());
    ScanResults results;
    results.itemCount = int(shown.size());
    results.items = shown;
    results.message = stop->load() ? stoppedMessage() : protectionSummaryMessage(shown);
    setProtectionScanState(ScanState::results(results));
}

void AppState::startProtectionScan()
{
    // The task runs on by itself once its handle is dropped.
    scanProtection();
}

void AppState::setProtectionScanProgress(double progress)
{
    setProtectionScanState(ScanState::scanning(progress));
    setProtectionScanLabel(protectionStageLabel(progress));
}

void AppState::toggleProtectionItem(const QUuid &id)
{
    if (!m_protectionScanState.hasResults())
        return;
    ScanResults results = m_protectionScanState.payload();
    const auto found = std::find_if(results.items.begin(), results.items.end(),
                                    [&id](const CleanableItem &item) { return item.id == id; });
    if (found == results.items.end())
        return;
    found->isSelected = !found->isSelected;
    setProtectionScanState(ScanState::results(results));
}

void AppState::trashProtectionItem(const CleanableItem &finding)
{
    if (!m_protectionScanState.hasResults() || !isRemovable(finding))
        return;
    const RemovalResult moved = moveToTrash(finding.path, m_services.locations);
    if (!moved)
        return;
    PlanReport report;
    addTrashed(report, finding, moved);
    recordRemoval(report, QStringLiteral("Protection"));
    const ScanResults &results = m_protectionScanState.payload();
    setProtectionScanState(ScanState::results(withItems(results, withoutId(results.items, finding.id))));
}

void AppState::trashProtectionItem(const QString &id)
{
    if (const std::optional<CleanableItem> finding = protectionFinding(id))
        trashProtectionItem(*finding);
}

void AppState::trashSelectedProtectionItems()
{
    if (!m_protectionScanState.hasResults())
        return;
    const ScanResults results = m_protectionScanState.payload();
    QList<CleanableItem> kept;
    PlanReport report;
    for (const CleanableItem &item : results.items) {
        if (item.isSelected && isRemovable(item)) {
            // A failure still drops the finding.
            if (const RemovalResult moved = moveToTrash(item.path, m_services.locations))
                addTrashed(report, item, moved);
        } else {
            kept.append(item);
        }
    }
    recordRemoval(report, QStringLiteral("Protection"));
    setProtectionScanState(ScanState::results(withItems(results, kept)));
}

void AppState::ignoreProtectionItem(const CleanableItem &finding)
{
    // The definitions finding without a readable file has no path to ignore.
    if (finding.path.isEmpty())
        return;
    IgnoreList::add(*m_services.preferences, finding.path);
    emit protectionIgnoredPathsChanged();
    if (!m_protectionScanState.hasResults())
        return;
    const ScanResults &results = m_protectionScanState.payload();
    setProtectionScanState(ScanState::results(withItems(results, withoutId(results.items, finding.id))));
}

void AppState::ignoreProtectionItem(const QString &id)
{
    if (const std::optional<CleanableItem> finding = protectionFinding(id))
        ignoreProtectionItem(*finding);
}

void AppState::unignoreProtectionPath(const QString &path)
{
    IgnoreList::remove(*m_services.preferences, path);
    emit protectionIgnoredPathsChanged();
}

QStringList AppState::protectionIgnoredPaths() const
{
    return IgnoreList::texts(*m_services.preferences);
}

void AppState::openBrowserExtensionSettings(const QString &browser)
{
    const QString name = browser.toLower();
    QList<QByteArray> programs;
    QByteArray page;
    if (name == QLatin1String("chrome")) {
        programs = {"google-chrome", "google-chrome-stable", "chromium", "chromium-browser"};
        page = "chrome://extensions";
    } else if (name == QLatin1String("chromium")) {
        programs = {"chromium", "chromium-browser"};
        page = "chrome://extensions";
    } else if (name == QLatin1String("firefox")) {
        programs = {"firefox", "firefox-esr"};
        page = "about:addons";
    } else {
        // Safari and anything else: there is nothing to open here.
        return;
    }
    const QByteArray program = findExecutable(programs, m_services.locations);
    if (!program.isEmpty())
        m_services.processRunner->startDetached(program, {page});
}

bool AppState::canOpenSoftwareUpdate() const
{
    return softwareUpdater(m_services.locations).has_value();
}

void AppState::openSoftwareUpdate()
{
    const std::optional<SoftwareUpdater> updater = softwareUpdater(m_services.locations);
    if (updater && m_services.processRunner)
        m_services.processRunner->startDetached(updater->program, updater->arguments);
}

bool AppState::exportSystemReviewReport(const QList<CleanableItem> &findings, const QByteArray &path)
{
    const QString text = systemReviewReportText(findings, IgnoreList::paths(*m_services.preferences).size(),
                                                m_services.clock->now());
    return writeFileAtomically(path, text.toUtf8());
}

bool AppState::exportSystemReviewReport(const QUrl &fileUrl)
{
    if (!fileUrl.isLocalFile())
        return false;
    // The exact bytes of the name, even when they are not UTF-8.
    const QByteArray path = QByteArray::fromPercentEncoding(fileUrl.path(QUrl::FullyEncoded).toLatin1());
    const QList<CleanableItem> findings = m_protectionScanState.hasResults() ? m_protectionScanState.payload().items
                                                                             : QList<CleanableItem>();
    return exportSystemReviewReport(findings, path);
}

QUrl AppState::documentsFolderUrl() const
{
    return fileUrl(documentsFolder(m_services.locations));
}

int AppState::protectionHighPriorityCount() const
{
    return countProtectionFindings([](const CleanableItem &item) { return item.safetyLevel == SafetyLevel::caution; });
}

int AppState::protectionToReviewCount() const
{
    return countProtectionFindings([](const CleanableItem &item) { return item.safetyLevel == SafetyLevel::moderate; });
}

int AppState::protectionTickedRemovableCount() const
{
    return countProtectionFindings([](const CleanableItem &item) { return item.isSelected && isRemovable(item); });
}

int AppState::countProtectionFindings(const std::function<bool(const CleanableItem &)> &counted) const
{
    if (!m_protectionScanState.hasResults())
        return 0;
    const QList<CleanableItem> &items = m_protectionScanState.payload().items;
    return int(std::count_if(items.cbegin(), items.cend(), counted));
}

std::optional<CleanableItem> AppState::protectionFinding(const QString &id) const
{
    if (!m_protectionScanState.hasResults())
        return std::nullopt;
    const QUuid uuid(id);
    for (const CleanableItem &item : m_protectionScanState.payload().items) {
        if (item.id == uuid)
            return item;
    }
    return std::nullopt;
}

} // namespace nuvrel
