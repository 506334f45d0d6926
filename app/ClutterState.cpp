#include "app/ClutterState.h"
#include "app/AppState.h"
#include "app/ExclusionList.h"
#include "app/JunkCleaning.h"
#include "app/ProgressRelay.h"
#include "app/model/ByteCount.h"
#include "platform/ScanStop.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace nuvrel {

using namespace std::chrono_literals;

namespace {

constexpr qint64 kLargeFileFloor = 50'000'000;

ScanResults foundResults(const QList<CleanableItem> &items, const QString &what)
{
    ScanResults results;
    results.items = items;
    results.recountTotals();
    results.message = QStringLiteral("Found %1 %2 totaling %3")
                          .arg(QString::number(results.itemCount), what,
                               formatByteCount(results.totalSize, ByteCountStyle::file));
    return results;
}

QString movedMessage(qint64 bytes)
{
    return QStringLiteral("Moved ") + formatByteCount(bytes, ByteCountStyle::file) + QStringLiteral(" to Trash");
}

qsizetype indexOfItem(const QList<CleanableItem> &items, const QUuid &id)
{
    const auto found = std::find_if(items.cbegin(), items.cend(),
                                    [&id](const CleanableItem &item) { return item.id == id; });
    return found == items.cend() ? -1 : found - items.cbegin();
}

// The journal names a move after the list it came from.
const QString largeFilesSource = QStringLiteral("Large Files");
const QString photosSource = QStringLiteral("Photos");

} // namespace

ClutterState::ClutterState(AppState &app)
    : QObject(&app), m_app(app), m_largeFiles(new FindingList(app, this)), m_photos(new FindingList(app, this)),
      m_duplicates(new DuplicatesState(app, this)),
      m_similarPhotos(new SimilarPhotosState(app.services().locations, m_photos, this)), m_fileScanner(app.services()),
      m_photoScanner(app.services())
{}

bool ClutterState::isScanning() const
{
    return m_largeFiles->isScanning() || m_photos->isScanning() || m_duplicates->isScanning();
}

void ClutterState::stop()
{
    m_largeFileStop.stop();
    m_photoStop.stop();
    m_duplicates->stop();
}

QCoro::Task<> ClutterState::scanLargeFiles()
{
    QPointer<ClutterState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = m_largeFileStop.begin();
    m_largeFiles->setProgress(0);
    // The scanner reports nothing of its own: the steps around it are paced.
    co_await m_largeFiles->rampProgress(0.0, 0.25, 100ms, stop.get());
    if (!self)
        co_return;

    // NOTE: named before co_await, see the GCC 12 note in README.
    QFuture<QList<CleanableItem>> search = QtConcurrent::run([scanner = m_fileScanner, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.findLargeFiles(kLargeFileFloor);
    });
    const QList<CleanableItem> found = co_await search;
    if (!self)
        co_return;

    co_await m_largeFiles->rampProgress(0.3, 1.0, 80ms, stop.get());
    if (!self)
        co_return;
    ScanResults results = foundResults(ExclusionList::without(found, m_app.exclusions()->paths()),
                                       QStringLiteral("large files"));
    if (stop->load()) {
        results.message = AppState::stoppedMessage();
        results.messageKind = ScanResults::MessageKind::stopped;
    }
    m_largeFiles->setResults(results);
}

QCoro::Task<> ClutterState::scanPhotoLibrary()
{
    QPointer<ClutterState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = m_photoStop.begin();
    m_photos->setProgress(0);
    m_similarPhotos->clear(); // its groups name the photos of the last scan
    ProgressRelay<double> relay(this, [this](double value) { setPhotoScanProgress(value); });
    const PhotoScanner::ProgressCallback progress = relay.callback();

    QFuture<QList<CleanableItem>> scan = QtConcurrent::run([scanner = m_photoScanner, progress, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.scanPhotos(progress);
    });
    const QList<CleanableItem> photos = co_await scan;
    relay.close();
    if (!self)
        co_return;
    ScanResults results = foundResults(ExclusionList::without(photos, m_app.exclusions()->paths()),
                                       QStringLiteral("photos"));
    if (stop->load()) {
        results.message = AppState::stoppedMessage();
        results.messageKind = ScanResults::MessageKind::stopped;
    }
    m_photos->setResults(results);
}

// A dropped QCoro task runs on to its end; each flow guards itself against
// the state going away.
void ClutterState::startLargeFileScan()
{
    scanLargeFiles();
}

void ClutterState::startPhotoScan()
{
    scanPhotoLibrary();
}

void ClutterState::setPhotoScanProgress(double progress)
{
    m_photos->setProgress(progress);
}

void ClutterState::trashSelected(FindingList &list, const QString &source)
{
    const ScanResults *current = list.results();
    if (!current)
        return;
    ScanResults results = *current;
    QString refusal;
    const std::shared_ptr<RecordedRemoval> journal = m_app.beginRemoval(source, refusal);
    if (!journal) {
        list.setResults(withMessage(results, refusal));
        return;
    }
    const qint64 freed = results.trashSelectedItems(
        [this, &journal](const CleanableItem &item) { return m_app.trashItem(item, *journal); });
    results.message = movedMessage(freed);
    results.messageKind = ScanResults::MessageKind::cleaned;
    list.setResults(results);
    m_app.removalRecorded();
    m_app.monitors()->disk()->refresh();
}

void ClutterState::trashSelectedLargeFiles()
{
    trashSelected(*m_largeFiles, largeFilesSource);
}

void ClutterState::trashSelectedPhotos()
{
    trashSelected(*m_photos, photosSource);
}

bool ClutterState::trashOne(FindingList &list, const QString &id, const QString &source)
{
    const ScanResults *current = list.results();
    if (!current)
        return false;
    const qsizetype index = indexOfItem(current->items, QUuid(id));
    QString refusal;
    const std::shared_ptr<RecordedRemoval> journal = index < 0 ? nullptr : m_app.beginRemoval(source, refusal);
    if (!journal) {
        if (!refusal.isEmpty())
            list.setResults(withMessage(*current, refusal));
        return false;
    }
    if (!m_app.trashItem(current->items.at(index), *journal))
        return false;
    m_app.removalRecorded();
    ScanResults results = *current;
    results.removeItem(results.items.at(index).id);
    list.setResults(results);
    m_app.monitors()->disk()->refresh();
    return true;
}

bool ClutterState::trashLargeFile(const QString &id)
{
    return trashOne(*m_largeFiles, id, largeFilesSource);
}

bool ClutterState::trashPhoto(const QString &id)
{
    return trashOne(*m_photos, id, photosSource);
}

} // namespace nuvrel
