#include "app/CleaningState.h"

namespace nuvrel {

int CleaningState::moduleIndex() const
{
    return m_active ? int(allAppModules().indexOf(m_module)) : -1;
}

QString CleaningState::caption() const
{
    return QStringLiteral("Cleaning\u2026 %1 of %2").arg(m_done).arg(m_total);
}

void CleaningState::begin(AppModule module, int total)
{
    m_active = true;
    m_module = module;
    m_done = 0;
    m_total = total;
    emit changed();
}

void CleaningState::advance(int done)
{
    if (!m_active || done == m_done)
        return;
    m_done = done;
    emit changed();
}

void CleaningState::finish()
{
    if (!m_active)
        return;
    m_active = false;
    emit changed();
}

} // namespace nuvrel
