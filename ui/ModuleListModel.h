#pragma once

#include "app/AppState.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqml.h>

namespace nuvrel {

// The sidebar's six rows in module order, each with the busy flag of its
// module, which follows the scan states of the given AppState.
class ModuleListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nuvrel::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)

public:
    enum Role {
        moduleRole = Qt::UserRole + 1,
        titleRole,
        iconRole,
        gradientStartRole,
        gradientEndRole,
        colorRole,
        busyRole
    };

    explicit ModuleListModel(QObject *parent = nullptr);

    AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static bool isBusy(const AppState &state, AppModule module);

signals:
    void appStateChanged();

private:
    void refreshBusy();

    QPointer<AppState> m_appState;
    QList<QMetaObject::Connection> m_connections;
    QList<bool> m_busy;
};

} // namespace nuvrel
