#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>
#include <utility>

namespace nuvrel {

// The six modules of the main window, in sidebar order.
enum class AppModule { smartCare, cleanup, protection, performance, applications, myClutter };

struct ModuleGradient
{
    QColor start; // top-leading corner
    QColor end; // bottom-trailing corner
};

const QList<AppModule> &allAppModules();
// The title; also the module's identity.
QString rawValue(AppModule module);
std::optional<AppModule> appModuleFromRaw(const QString &raw);
QString subtitle(AppModule module);
QString icon(AppModule module);
const ModuleGradient &gradient(AppModule module);
QColor color(AppModule module);

} // namespace nuvrel

Q_DECLARE_METATYPE(nuvrel::AppModule)
