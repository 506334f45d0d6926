#pragma once

#include <QDate>
#include <QTime>
#include <QString>

namespace nuvrel {

// A date in the medium style of the default locale ("Mar 5, 2026" in US
// English): the locale's long format without the weekday and with the
// abbreviated month name. Qt offers only the long and short styles.
QString mediumDateText(const QDate &date);
// A date in the long style of the default locale ("March 5, 2026" in US
// English): the locale's long format without the weekday.
QString longDateText(const QDate &date);
// A time in the short style of the default locale ("3:07 PM" in US English).
QString shortTimeText(const QTime &time);

} // namespace nuvrel
