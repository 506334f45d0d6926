#include "app/SimilarPhotosState.h"

#include "app/ProgressRelay.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

namespace nuvrel {

SimilarPhotosState::SimilarPhotosState(const Locations &locations, FindingList *photos, QObject *parent)
    : QObject(parent), m_locations(locations), m_photos(photos)
{}

void SimilarPhotosState::setLevel(int level)
{
    if (level < 0 || level >= allSimilarityLevels().size() || allSimilarityLevels()[level] == m_level)
        return;
    m_level = allSimilarityLevels()[level];
    m_groups = m_found.groups(m_level);
    emit changed();
}

QStringList SimilarPhotosState::levelNames() const
{
    QStringList names;
    for (SimilarityLevel level : allSimilarityLevels())
        names.append(displayName(level));
    return names;
}

QCoro::Task<> SimilarPhotosState::find(QList<CleanableItem> photos)
{
    QPointer<SimilarPhotosState> self(this);
    const quint64 generation = ++m_generation;
    m_phase = Phase::finding;
    m_progress = 0;
    m_groups.clear();
    emit changed();
    // Progress is shown only while this comparison is still the current one.
    ProgressRelay<double> relay(this, [this, generation](double value) {
        if (m_generation == generation && m_phase == Phase::finding) {
            m_progress = value;
            emit changed();
        }
    });
    const SimilarPhotos::ProgressCallback progress = relay.callback();
    // The future is named: GCC 12 destroys a temporary awaited in place
    // twice, and the lambda's copy of the photos with it, which took a
    // reference from the photo scan's own list.
    QFuture<SimilarPhotos> comparing = QtConcurrent::run(
        [photos = std::move(photos), locations = m_locations, progress] {
            return SimilarPhotos::find(photos, locations, progress);
        });
    SimilarPhotos found = co_await comparing;
    relay.close();
    if (self && m_generation == generation)
        publish(std::move(found));
}

void SimilarPhotosState::publish(SimilarPhotos found)
{
    m_found = std::move(found);
    m_groups = m_found.groups(m_level);
    m_phase = Phase::ready;
    m_progress = 1;
    emit changed();
}

void SimilarPhotosState::clear()
{
    ++m_generation;
    m_found = {};
    m_groups.clear();
    m_phase = Phase::idle;
    m_progress = 0;
    emit changed();
}

void SimilarPhotosState::findInPhotos()
{
    if (const ScanResults *results = m_photos ? m_photos->results() : nullptr)
        find(results->items);
}

void SimilarPhotosState::keepBest()
{
    const ScanResults *results = m_photos ? m_photos->results() : nullptr;
    if (!results)
        return;
    QSet<QUuid> listed;
    for (const CleanableItem &item : results->items)
        listed.insert(item.id);
    QStringList best;
    QStringList others;
    for (const SimilarPhotoGroup &found : m_groups) {
        // Photos moved to the Trash since take no part; the best of those
        // left stays.
        SimilarPhotoGroup group;
        for (const SimilarPhoto &photo : found.photos) {
            if (listed.contains(photo.item.id))
                group.photos.append(photo);
        }
        if (group.photos.size() < 2)
            continue;
        const qsizetype kept = group.bestIndex();
        for (qsizetype i = 0; i < group.photos.size(); ++i)
            (i == kept ? best : others).append(group.photos[i].item.id.toString(QUuid::WithoutBraces));
    }
    m_photos->setManySelected(others, true);
    m_photos->setManySelected(best, false);
}

} // namespace nuvrel
