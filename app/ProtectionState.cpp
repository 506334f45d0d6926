#include "app/ProtectionState.h"
#include "app/AppState.h"
#include "app/ProgressRelay.h"
#include "app/ExclusionList.h"
#include "app/IgnoreList.h"
#include "app/SystemReview.h"
#include "platform/AtomicFile.h"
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

ProtectionState::ProtectionState(AppState &app)
    : QObject(&app), m_app(app), m_findings(new FindingList(app, this)), m_scanner(app.services())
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
    QFuture<QList<CleanableItem>> review = QtConcurrent::run([scanner = m_scanner, ignored, progress, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.scan(ignored, progress);
    });
    const QList<CleanableItem> findings = co_await review;
    relay.close();
    if (!self)
        co_return;

    const QList<CleanableItem> shown = ExclusionList::without(findings, m_app.exclusions());
    ScanResults results;
    results.itemCount = int(shown.size());
    results.items = shown;
    results.message = stop->load() ? AppState::stoppedMessage() : protectionSummaryMessage(shown);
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
    const RemovalResult moved = moveToTrash(finding.path, m_app.services().locations);
    if (!moved)
        return;
    PlanReport report;
    addTrashed(report, finding, moved);
    m_app.recordRemoval(report, QStringLiteral("Protection"));
    const ScanResults &results = scanState().payload();
    m_findings->setResults((withItems(results, withoutId(results.items, finding.id))));
}

void ProtectionState::trashItem(const QString &id)
{
    if (const std::optional<CleanableItem> finding = m_findings->item(id))
        trashItem(*finding);
}

void ProtectionState::trashSelectedItems()
{
    if (!scanState().hasResults())
        return;
    const ScanResults results = scanState().payload();
    QList<CleanableItem> kept;
    PlanReport report;
    for (const CleanableItem &item : results.items) {
        if (item.isSelected && isRemovable(item)) {
            // A failure still drops the finding.
            if (const RemovalResult moved = moveToTrash(item.path, m_app.services().locations))
                addTrashed(report, item, moved);
        } else {
            kept.append(item);
        }
    }
    m_app.recordRemoval(report, QStringLiteral("Protection"));
    m_findings->setResults((withItems(results, kept)));
}

void ProtectionState::ignoreItem(const CleanableItem &finding)
{
    // The definitions finding without a readable file has no path to ignore.
    if (finding.path.isEmpty())
        return;
    IgnoreList::add(*m_app.services().preferences, finding.path);
    emit ignoredPathsChanged();
    if (!scanState().hasResults())
        return;
    const ScanResults &results = scanState().payload();
    m_findings->setResults((withItems(results, withoutId(results.items, finding.id))));
}

void ProtectionState::ignoreItem(const QString &id)
{
    if (const std::optional<CleanableItem> finding = m_findings->item(id))
        ignoreItem(*finding);
}

void ProtectionState::unignorePath(const QString &path)
{
    IgnoreList::remove(*m_app.services().preferences, path);
    emit ignoredPathsChanged();
}

QStringList ProtectionState::ignoredPaths() const
{
    return IgnoreList::texts(*m_app.services().preferences);
}

void ProtectionState::openBrowserExtensionSettings(const QString &browser)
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
    const QByteArray program = findExecutable(programs, m_app.services().locations);
    if (!program.isEmpty())
        m_app.services().processRunner->startDetached(program, {page});
}

bool ProtectionState::canOpenSoftwareUpdate() const
{
    return softwareUpdater(m_app.services().locations).has_value();
}

void ProtectionState::openSoftwareUpdate()
{
    const std::optional<SoftwareUpdater> updater = softwareUpdater(m_app.services().locations);
    if (updater && m_app.services().processRunner)
        m_app.services().processRunner->startDetached(updater->program, updater->arguments);
}

bool ProtectionState::exportReport(const QList<CleanableItem> &findings, const QByteArray &path)
{
    const QString text = systemReviewReportText(findings, IgnoreList::paths(*m_app.services().preferences).size(),
                                                m_app.services().clock->now());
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
