#include "platform/DateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace nuvrel {
namespace {

// The locale's long date format without the weekday, which Qt's long format
// carries and the platform's long and medium styles do not.
QString longFormatWithoutWeekday(const QLocale &locale)
{
    static const QRegularExpression weekday(QStringLiteral("\\s*dddd[,.]?\\s*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(weekday, QStringLiteral(" "));
    // A weekday at the end leaves its separator behind.
    while (format.endsWith(QLatin1Char(' ')) || format.endsWith(QLatin1Char(',')))
        format.chop(1);
    return format.trimmed();
}

} // namespace

QString mediumDateText(const QDate &date)
{
    const QLocale locale;
    QString format = longFormatWithoutWeekday(locale);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format);
}

QString longDateText(const QDate &date)
{
    const QLocale locale;
    return locale.toString(date, longFormatWithoutWeekday(locale));
}

QString shortTimeText(const QTime &time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

} // namespace nuvrel
