#include "app/model/AppModule.h"
#include "app/model/PlatformWords.h"

#include <array>

namespace nuvrel {
namespace {

struct ModuleInfo
{
    const char *title;
    const char *subtitle;
};

const std::array<ModuleInfo, 6> &moduleTable()
{
    // Built once on first use and shared.
    static const std::array<ModuleInfo, 6> table{{
        {"Smart Care", "One-click optimization"},
        {"Cleanup", "Remove junk files"},
        {"Protection", "System configuration review"},
        {"Performance", "Monitor your Mac"},
        {"Applications", "Manage your apps"},
        {"My Clutter", "Find large files"},
    }};
    return table;
}

const ModuleInfo &info(AppModule module)
{
    return moduleTable()[static_cast<size_t>(module)];
}

} // namespace

const QList<AppModule> &allAppModules()
{
    static const QList<AppModule> all{AppModule::smartCare,   AppModule::cleanup,      AppModule::protection,
                                      AppModule::performance, AppModule::applications, AppModule::myClutter};
    return all;
}

QString rawValue(AppModule module)
{
    return QString::fromUtf8(info(module).title);
}

std::optional<AppModule> appModuleFromRaw(const QString &raw)
{
    for (AppModule module : allAppModules()) {
        if (rawValue(module) == raw)
            return module;
    }
    return std::nullopt;
}

QString subtitle(AppModule module)
{
    return PlatformWords::text(QString::fromUtf8(info(module).subtitle));
}

} // namespace nuvrel
