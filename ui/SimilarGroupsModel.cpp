#include "ui/SimilarGroupsModel.h"

#include "app/model/ByteCount.h"
#include "app/PathText.h"
#include "platform/DateText.h"
#include "ui/ThumbnailProvider.h"

namespace nuvrel {
namespace {

QString resolutionText(QSize size)
{
    return size.isValid() ? QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()) : QStringLiteral("—");
}

// When it was taken, or else when the file was last changed.
QString dateText(const SimilarPhoto &photo)
{
    if (photo.facts.taken)
        return mediumDateText(photo.facts.taken->date());
    if (photo.item.identity)
        return mediumDateText(QDateTime::fromMSecsSinceEpoch(photo.item.identity->modifiedNs / 1'000'000).date());
    return {};
}

} // namespace

SimilarGroupsModel::SimilarGroupsModel(QObject *parent) : QAbstractListModel(parent)
{}

void SimilarGroupsModel::setSimilar(SimilarPhotosState *similar)
{
    if (m_similar == similar)
        return;
    if (m_similar)
        disconnect(m_similar, nullptr, this, nullptr);
    m_similar = similar;
    if (m_similar)
        connect(m_similar, &SimilarPhotosState::changed, this, &SimilarGroupsModel::refresh);
    refresh();
    emit similarChanged();
}

void SimilarGroupsModel::setPhotos(FindingsModel *photos)
{
    if (m_photos == photos)
        return;
    if (m_photos)
        disconnect(m_photos, nullptr, this, nullptr);
    m_photos = photos;
    if (m_photos) {
        connect(m_photos, &QAbstractItemModel::modelReset, this, &SimilarGroupsModel::refresh);
        connect(m_photos, &QAbstractItemModel::dataChanged, this, &SimilarGroupsModel::refresh);
        connect(m_photos, &QAbstractItemModel::rowsRemoved, this, &SimilarGroupsModel::refresh);
    }
    refresh();
    emit photosChanged();
}

void SimilarGroupsModel::refresh()
{
    QHash<QUuid, bool> ticked; // the photos still listed, and their ticks
    if (m_photos) {
        for (const CleanableItem &item : m_photos->items())
            ticked.insert(item.id, item.isSelected);
    }
    QList<Row> rows;
    if (m_similar) {
        for (const SimilarPhotoGroup &group : m_similar->groups()) {
            SimilarPhotoGroup present;
            for (const SimilarPhoto &photo : group.photos) {
                if (ticked.contains(photo.item.id))
                    present.photos.append(photo);
            }
            if (present.photos.size() < 2)
                continue;
            Row row;
            const qsizetype best = present.bestIndex();
            for (qsizetype i = 0; i < present.photos.size(); ++i) {
                const SimilarPhoto &photo = present.photos[i];
                row.ids.append(photo.item.id.toString(QUuid::WithoutBraces));
                row.photos.append(QVariantMap{
                    {QStringLiteral("itemId"), row.ids.last()},
                    {QStringLiteral("name"), photo.item.name},
                    {QStringLiteral("folder"), folderText(photo.item.path)},
                    {QStringLiteral("thumbnailUrl"), ThumbnailProvider::urlFor(photo.item.path)},
                    {QStringLiteral("resolution"), resolutionText(photo.facts.resolution)},
                    {QStringLiteral("sizeText"), formatByteCount(photo.item.size, ByteCountStyle::file)},
                    {QStringLiteral("date"), dateText(photo)},
                    {QStringLiteral("camera"), photo.facts.camera},
                    {QStringLiteral("isBest"), i == best},
                    {QStringLiteral("isSelected"), ticked.value(photo.item.id)},
                });
            }
            row.headline = QString::number(present.photos.size()) + QStringLiteral(" photos — ")
                + formatByteCount(present.reclaimableSize(), ByteCountStyle::file)
                + QStringLiteral(" besides the best");
            rows.append(row);
        }
    }
    const bool sameGroups = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const Row &a, const Row &b) { return a.ids == b.ids; });
    if (sameGroups) {
        // Only ticks changed: the list keeps its place.
        m_rows = rows;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {PhotosRole});
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
    emit countChanged();
}

int SimilarGroupsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SimilarGroupsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case PhotosRole:
        return row.photos;
    case HeadlineRole:
        return row.headline;
    }
    return {};
}

QHash<int, QByteArray> SimilarGroupsModel::roleNames() const
{
    return {{PhotosRole, "photos"}, {HeadlineRole, "headline"}};
}

} // namespace nuvrel
