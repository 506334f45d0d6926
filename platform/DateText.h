#pragma once

#include <QDate>
#include <QString>

namespace nuvrel {

// A date in the medium style of the default locale ("Mar 5, 2026" in US
// English): the locale's long format without the weekday and with the
// abbreviated month name. Qt offers only the long and short styles.
QString mediumDateText(const QDate &date);

} // namespace nuvrel
