#pragma once

#include "app/SimilarPhotosState.h"
#include "ui/FindingsModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqml.h>

namespace nuvrel {

// The groups of similar photos as rows, each with its photos side by side.
// Ticks come from the photo scan's findings, so the grid and the groups
// show one selection; a photo moved to the Trash leaves its group, and a
// group left with one photo goes.
class SimilarGroupsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nuvrel::SimilarPhotosState *similar READ similar WRITE setSimilar NOTIFY similarChanged)
    Q_PROPERTY(nuvrel::FindingsModel *photos READ photos WRITE setPhotos NOTIFY photosChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        PhotosRole = Qt::UserRole + 1,
        HeadlineRole,
    };
    Q_ENUM(Role)

    explicit SimilarGroupsModel(QObject *parent = nullptr);

    SimilarPhotosState *similar() const { return m_similar; }
    void setSimilar(SimilarPhotosState *similar);
    FindingsModel *photos() const { return m_photos; }
    void setPhotos(FindingsModel *photos);
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void similarChanged();
    void photosChanged();
    void countChanged();

private:
    struct Row
    {
        QVariantList photos;
        QString headline;
        QStringList ids;
    };

    void refresh();

    QPointer<SimilarPhotosState> m_similar;
    QPointer<FindingsModel> m_photos;
    QList<Row> m_rows;
};

} // namespace nuvrel
