#include "ModuleListModel.h"

#include "app/model/AppModule.h"

namespace nuvrel {

ModuleListModel::ModuleListModel(QObject *parent) : QAbstractListModel(parent), m_busy(allAppModules().size(), false)
{}

void ModuleListModel::setAppState(AppState *state)
{
    if (m_appState == state)
        return;
    if (m_appState) {
        disconnect(m_appState, nullptr, this, nullptr);
        disconnect(m_appState->cleaning(), nullptr, this, nullptr);
    }
    m_appState = state;
    if (state) {
        for (auto changed : {&AppState::smartCareScanStateChanged, &AppState::cleanupScanStateChanged,
                             &AppState::protectionScanStateChanged, &AppState::clutterScanStateChanged,
                             &AppState::photoScanStateChanged, &AppState::duplicateScanStateChanged,
                             &AppState::applicationsLoadingChanged})
            connect(state, changed, this, &ModuleListModel::refreshBusy);
        connect(state->cleaning(), &CleaningState::changed, this, &ModuleListModel::refreshBusy);
    }
    refreshBusy();
    emit appStateChanged();
}

bool ModuleListModel::isBusy(const AppState &state, AppModule module)
{
    switch (module) {
    case AppModule::smartCare:
        return state.smartCareScanState().isScanning() || state.cleaning()->isCleaning(module);
    case AppModule::cleanup:
        return state.cleanupScanState().isScanning() || state.cleaning()->isCleaning(module);
    case AppModule::protection:
        return state.protectionScanState().isScanning();
    case AppModule::performance:
        return false;
    case AppModule::applications:
        return state.applicationsLoading();
    case AppModule::myClutter:
        return state.clutterScanState().isScanning() || state.photoScanState().isScanning()
            || state.duplicateScanState().isScanning();
    }
    return false;
}

void ModuleListModel::refreshBusy()
{
    const auto &modules = allAppModules();
    for (int row = 0; row < modules.size(); ++row) {
        const bool busy = m_appState && isBusy(*m_appState, modules.at(row));
        if (busy != m_busy.at(row)) {
            m_busy[row] = busy;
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
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AppModule module = allAppModules().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case titleRole:
        return rawValue(module);
    case moduleRole:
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
