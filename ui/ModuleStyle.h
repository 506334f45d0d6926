#pragma once

#include "app/model/AppModule.h"

#include <QColor>
#include <QString>

namespace nuvrel {

// How a module looks: its symbol and its two-colour gradient.
struct ModuleGradient
{
    QColor start; // top-leading corner
    QColor end; // bottom-trailing corner
};

QString icon(AppModule module);
const ModuleGradient &gradient(AppModule module);
QColor color(AppModule module);

} // namespace nuvrel
