#pragma once

#include "ui/FindingsModel.h"

#include <QPointer>
#include <QSortFilterProxyModel>

namespace nuvrel {

// The photos of one source label (or of all, for "All"), with the labels
// present as filter choices and the figures of the shown photos.
class PhotoSourceFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nuvrel::FindingsModel *photos READ photos WRITE setPhotos NOTIFY photosChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    // "All", then "Photos App" when present, then the other labels sorted.
    Q_PROPERTY(QStringList sources READ sources NOTIFY summaryChanged)
    Q_PROPERTY(int count READ count NOTIFY summaryChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY summaryChanged)

public:
    static constexpr char allSources[] = "All";

    explicit PhotoSourceFilter(QObject *parent = nullptr);

    FindingsModel *photos() const { return m_photos; }
    void setPhotos(FindingsModel *photos);
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    QStringList sources() const { return m_sources; }
    int count() const { return rowCount(); }
    qint64 totalSize() const;

signals:
    void photosChanged();
    void filterChanged();
    void summaryChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void updateSources();

    QPointer<FindingsModel> m_photos;
    QString m_filter = QString::fromLatin1(allSources);
    QStringList m_sources{QString::fromLatin1(allSources)};
};

} // namespace nuvrel
