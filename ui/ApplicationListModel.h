#pragma once

#include "app/ApplicationsState.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqml.h>

namespace nuvrel {

// The applications of ApplicationsState as shown: only names containing searchText
// (case-insensitive), largest first or by name in the user's collation order.
class ApplicationListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        nuvrel::ApplicationsState *applications READ applications WRITE setApplications NOTIFY applicationsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool sortBySize READ sortBySize WRITE setSortBySize NOTIFY sortBySizeChanged)
    Q_PROPERTY(int count READ count NOTIFY shownChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY shownChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        SizeRole,
        DetailRole,
        // An ApplicationKind.
        KindRole,
        // False for an application Nuvrel must leave alone (a system-wide Flatpak).
        CanRemoveRole,
        // The image URL of its icon; empty when it has none.
        IconSourceRole,
    };
    Q_ENUM(Role)

    explicit ApplicationListModel(QObject *parent = nullptr);

    ApplicationsState *applications() const { return m_applications; }
    void setApplications(ApplicationsState *applications);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool sortBySize() const { return m_sortBySize; }
    void setSortBySize(bool bySize);
    int count() const { return int(m_shown.size()); }
    qint64 totalSize() const { return nuvrel::totalSize(m_shown); }

    // The shown list for applications, searchText and sortBySize.
    static QList<CleanableItem> shownList(const QList<CleanableItem> &applications, const QString &searchText,
                                          bool sortBySize);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void applicationsChanged();
    void searchTextChanged();
    void sortBySizeChanged();
    void shownChanged();

private:
    void refresh();

    QPointer<ApplicationsState> m_applications;
    QMetaObject::Connection m_connection;
    QString m_searchText;
    bool m_sortBySize = true;
    QList<CleanableItem> m_shown;
};

} // namespace nuvrel
