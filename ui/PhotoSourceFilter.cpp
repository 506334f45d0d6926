/*
 * Filters a photos FindingsModel by each photo's detail text, which serves as its source label,
 * and keeps the labels found as menu choices. Structural changes in the source rebuild the labels,
 * and a new filter reruns filterAcceptsRow. count and totalSize are computed from the proxy's rows
 * on each read; summaryChanged tells QML to read them again.
 */
#include "ui/PhotoSourceFilter.h"

#include <QSet>

namespace nuvrel {
namespace {
const QString photosApp = QStringLiteral("Photos App");
} // namespace

PhotoSourceFilter::PhotoSourceFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    // A changed tick can neither show nor hide a photo; only new findings
    // change the labels.
    connect(this, &QAbstractItemModel::modelReset, this, &PhotoSourceFilter::updateSources);
    // Inserted or removed photos can add or drop labels, just as a reset can.
    connect(this, &QAbstractItemModel::rowsInserted, this, &PhotoSourceFilter::updateSources);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &PhotoSourceFilter::updateSources);
    // A data change keeps the labels but still re-announces count and total.
    connect(this, &QAbstractItemModel::dataChanged, this, &PhotoSourceFilter::summaryChanged);
}

void PhotoSourceFilter::setPhotos(FindingsModel *photos)
{
    if (m_photos == photos)
        return;
    m_photos = photos;
    setSourceModel(photos);
    updateSources();
    emit photosChanged();
}

void PhotoSourceFilter::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    // This reruns filterAcceptsRow for every source row without sorting again.
    invalidateRowsFilter();
    emit filterChanged();
    emit summaryChanged();
}

bool PhotoSourceFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // "All" accepts every row. Any other filter must equal the detail text exactly, so a label
    // that no photo has shows nothing.
    if (m_filter == QLatin1String(allSources))
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return index.data(FindingsModel::DetailRole).toString() == m_filter;
}

qint64 PhotoSourceFilter::totalSize() const
{
    qint64 sum = 0;
    // The sum runs over the proxy's rows, so only photos that pass the filter count. It is linear
    // in rows on each read.
    for (int row = 0; row < rowCount(); ++row)
        sum += index(row, 0).data(FindingsModel::SizeRole).toLongLong();
    return sum;
}

void PhotoSourceFilter::updateSources()
{
    QSet<QString> labels;
    if (m_photos) {
        for (const CleanableItem &photo : m_photos->items()) {
            // Empty details, and details equal to "All", are skipped, so "All" appears only once,
            // first.
            if (!photo.detail.isEmpty() && photo.detail != QLatin1String(allSources))
                labels.insert(photo.detail);
        }
    }
    QStringList others;
    for (const QString &label : std::as_const(labels)) {
        if (label != photosApp)
            others.append(label);
    }
    // For example, labels {"Photos App", "Downloads", "Camera"} give All, Photos App, Camera,
    // Downloads.
    others.sort();
    QStringList sources{QString::fromLatin1(allSources)};
    if (labels.contains(photosApp))
        sources.append(photosApp);
    sources.append(others);
    // The current filter is kept even when its label has gone from the list.
    m_sources = sources;
    emit summaryChanged();
}

} // namespace nuvrel
