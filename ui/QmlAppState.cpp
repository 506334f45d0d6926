#include "QmlAppState.h"

#include <QJSEngine>
#include <QPointer>

namespace nuvrel {
namespace {
QPointer<AppState> s_instance;
} // namespace

void QmlAppState::setInstance(AppState *state)
{
    s_instance = state;
}

AppState *QmlAppState::instance()
{
    return s_instance;
}

AppState *QmlAppState::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT(s_instance);
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

} // namespace nuvrel
