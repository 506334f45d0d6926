/*
 * Lists the app modules as sidebar rows. Each row's title, symbol and colours come from the module
 * style functions, and a busy flag is cached per row in m_busy. setAppState connects the model to
 * the scan, loading and cleaning signals of the state's parts. Each of those signals reruns
 * refreshBusy, which recomputes every row through isBusy and emits dataChanged only for rows whose
 * flag flipped.
 */
#include "ModuleListModel.h"

#include "app/model/AppModule.h"

namespace nuvrel {

// m_busy starts with one false per module, the same count as rowCount, so refreshBusy can index it
// by row before any state is set.
ModuleListModel::ModuleListModel(QObject *parent) : QAbstractListModel(parent), m_busy(allAppModules().size(), false)
{}

void ModuleListModel::setAppState(AppState *state)
{
    // Returning for the same state keeps its connections from being made twice.
    if (m_appState == state)
        return;
    // The old connections are dropped first, so signals from a former state no longer refresh this
    // model.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_appState = state;
    // The five finding lists share one signal and are connected in a loop. Duplicates,
    // applications and cleaning each have a signal of their own.
    if (state) {
        for (FindingList *list :
             {state->smartCare()->findings(), state->cleanup()->findings(), state->protection()->findings(),
              state->clutter()->largeFiles(), state->clutter()->photos()})
            m_connections.append(connect(list, &FindingList::scanStateChanged, this, &ModuleListModel::refreshBusy));
        m_connections.append(connect(state->clutter()->duplicates(), &DuplicatesState::scanStateChanged, this,
                                     &ModuleListModel::refreshBusy));
        m_connections.append(
            connect(state->applications(), &ApplicationsState::loadingChanged, this, &ModuleListModel::refreshBusy));
        m_connections.append(connect(state->cleaning(), &CleaningState::changed, this, &ModuleListModel::refreshBusy));
    }
    // This also runs for a null state, which turns every busy row back to false.
    refreshBusy();
    emit appStateChanged();
}

bool ModuleListModel::isBusy(const AppState &state, AppModule module)
{
    switch (module) {
    case AppModule::smartCare:
        // Smart care and cleanup are busy while scanning or while cleaning runs for that module.
        // Protection is busy only while it scans.
        return state.smartCare()->findings()->isScanning() || state.cleaning()->isCleaning(module);
    case AppModule::cleanup:
        return state.cleanup()->findings()->isScanning() || state.cleaning()->isCleaning(module);
    case AppModule::protection:
        return state.protection()->findings()->isScanning();
    case AppModule::performance:
        return false;
    case AppModule::applications:
        return state.applications()->loading();
    case AppModule::myClutter:
        return state.clutter()->isScanning();
    }
    // Reached only for a value outside the enumerators.
    return false;
}

void ModuleListModel::refreshBusy()
{
    const auto &modules = allAppModules();
    for (int row = 0; row < modules.size(); ++row) {
        // With no state, or once the QPointer has gone null because the state was destroyed, every
        // row reads as not busy.
        const bool busy = m_appState && isBusy(*m_appState, modules.at(row));
        if (busy != m_busy.at(row)) {
            m_busy[row] = busy;
            // Only the busy role is named, so views do not fetch the other roles again.
            emit dataChanged(index(row), index(row), {busyRole});
        }
    }
}

int ModuleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(allAppModules().size());
}

QVariant ModuleListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects invalid indices, rows out of range and indices that have a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AppModule module = allAppModules().at(index.row());
    switch (role) {
    // DisplayRole and titleRole give the same raw module name.
    case Qt::DisplayRole:
    case titleRole:
        return rawValue(module);
    case moduleRole:
        // The module value is its row, which is its position in allAppModules.
        return index.row();
    case iconRole:
        return icon(module);
    case gradientStartRole:
        return gradient(module).start;
    case gradientEndRole:
        return gradient(module).end;
    case colorRole:
        return color(module);
    case busyRole:
        return m_busy.at(index.row());
    }
    return {};
}

QHash<int, QByteArray> ModuleListModel::roleNames() const
{
    return {{moduleRole, "module"},
            {titleRole, "title"},
            {iconRole, "symbol"},
            {gradientStartRole, "gradientStart"},
            {gradientEndRole, "gradientEnd"},
            {colorRole, "moduleColor"},
            {busyRole, "busy"}};
}

} // namespace nuvrel
