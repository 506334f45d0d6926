#include "Modules.h"

#include "ModuleStyle.h"

namespace nuvrel {
namespace {

// An index outside the six falls back to the first module rather than
// reading past the table.
AppModule moduleAt(int index)
{
    const auto &all = allAppModules();
    return index >= 0 && index < all.size() ? all.at(index) : all.first();
}

} // namespace

QString Modules::title(int module) const
{
    return rawValue(moduleAt(module));
}

QString Modules::subtitle(int module) const
{
    return nuvrel::subtitle(moduleAt(module));
}

QString Modules::icon(int module) const
{
    return nuvrel::icon(moduleAt(module));
}

QColor Modules::gradientStart(int module) const
{
    return gradient(moduleAt(module)).start;
}

QColor Modules::gradientEnd(int module) const
{
    return gradient(moduleAt(module)).end;
}

QColor Modules::color(int module) const
{
    return nuvrel::color(moduleAt(module));
}

} // namespace nuvrel
