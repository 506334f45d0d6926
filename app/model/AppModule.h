#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>
#include <utility>

namespace nuvrel {

// The six modules of the main window, in sidebar order.
enum class AppModule { smartCare, cleanup, protection, performance, applications, myClutter };

const QList<AppModule> &allAppModules();
// The title; also the module's identity.
QString rawValue(AppModule module);
std::optional<AppModule> appModuleFromRaw(const QString &raw);
QString subtitle(AppModule module);

} // namespace nuvrel

Q_DECLARE_METATYPE(nuvrel::AppModule)
