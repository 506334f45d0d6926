#pragma once

#include <QString>

namespace nuvrel::PreferenceKeys {

inline const QString lastSmartCareScan = QStringLiteral("notif_lastSmartCareScan");

} // namespace nuvrel::PreferenceKeys
