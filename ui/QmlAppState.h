#pragma once

#include "app/AppState.h"

#include <QtQml/qqml.h>

namespace nuvrel {

// Makes the one AppState, built by the application entry (or a test) with its
// services, the QML singleton "AppState". The engine never builds its own.
struct QmlAppState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON

public:
    // NOTE: must be called before any engine first asks for the singleton.
    static void setInstance(AppState *state);
    static AppState *instance();
    static AppState *create(QQmlEngine *engine, QJSEngine *scriptEngine);
};

} // namespace nuvrel
