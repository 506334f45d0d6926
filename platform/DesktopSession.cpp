#include "platform/DesktopSession.h"

#include <QtGlobal>

namespace nuvrel {

QStringList currentDesktops()
{
    return QString::fromUtf8(qgetenv("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
}

} // namespace nuvrel
