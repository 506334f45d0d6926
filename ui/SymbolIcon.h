#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace nuvrel {

// A symbol of the symbol font drawn into an icon, for places outside QML
// (the tray) where no icon theme can be relied on.
QIcon symbolIcon(const QString &name, const QColor &color);

} // namespace nuvrel
