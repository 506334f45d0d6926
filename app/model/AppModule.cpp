#include "app/model/AppModule.h"
#include "app/model/PlatformWords.h"

#include "app/model/SystemColors.h"

#include <array>

namespace nuvrel {
namespace {

struct ModuleInfo
{
    const char *title;
    const char *subtitle;
    const char *icon;
    QRgb start;
    QRgb end;
};

const std::array<ModuleInfo, 6> &moduleTable()
{
    // Built once on first use and shared.
    static const std::array<ModuleInfo, 6> table{{
        {"Smart Care", "One-click optimization", "sparkles", systemColor::purple, systemColor::indigo},
        {"Cleanup", "Remove junk files", "trash.circle.fill", systemColor::blue, systemColor::cyan},
        {"Protection", "System configuration review", "shield.checkered", systemColor::green, systemColor::mint},
        {"Performance", "Monitor your Mac", "gauge.high", systemColor::orange, systemColor::yellow},
        {"Applications", "Manage your apps", "square.grid.2x2.fill", systemColor::pink, systemColor::red},
        {"My Clutter", "Find large files", "folder.fill", systemColor::teal, systemColor::blue},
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

QString icon(AppModule module)
{
    return QString::fromUtf8(info(module).icon);
}

const ModuleGradient &gradient(AppModule module)
{
    static const auto gradients = [] {
        std::array<ModuleGradient, 6> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = {QColor::fromRgb(moduleTable()[i].start), QColor::fromRgb(moduleTable()[i].end)};
        return all;
    }();
    return gradients[static_cast<size_t>(module)];
}

QColor color(AppModule module)
{
    return gradient(module).start;
}

} // namespace nuvrel
