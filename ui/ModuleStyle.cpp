/*
 * Keeps one table with a symbol name and two gradient colours per module, indexed by the module's
 * enum value. icon reads the table directly, gradient builds QColor pairs from it once, and color
 * reuses the gradient's start.
 */
#include "ModuleStyle.h"

#include "SystemColors.h"

#include <array>

namespace nuvrel {
namespace {

struct ModuleLook
{
    const char *icon;
    QRgb start;
    QRgb end;
};

// In sidebar order, as AppModule declares the modules.
constexpr std::array<ModuleLook, 6> kLooks{{
    {"sparkles", systemColor::purple, systemColor::indigo},
    {"trash.circle.fill", systemColor::blue, systemColor::cyan},
    {"shield.checkered", systemColor::green, systemColor::mint},
    {"gauge.high", systemColor::orange, systemColor::yellow},
    {"square.grid.2x2.fill", systemColor::pink, systemColor::red},
    {"folder.fill", systemColor::teal, systemColor::blue},
}};

} // namespace

QString icon(AppModule module)
{
    return QString::fromUtf8(kLooks[static_cast<size_t>(module)].icon);
}

const ModuleGradient &gradient(AppModule module)
{
    // The gradients are built once, on the first call. A function-local static is initialised
    // thread-safely, and the returned reference stays valid until the program ends.
    static const auto gradients = [] {
        std::array<ModuleGradient, 6> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = {QColor::fromRgb(kLooks[i].start), QColor::fromRgb(kLooks[i].end)};
        return all;
    }();
    return gradients[static_cast<size_t>(module)];
}

QColor color(AppModule module)
{
    // A module's single colour is the start of its gradient.
    return gradient(module).start;
}

} // namespace nuvrel
