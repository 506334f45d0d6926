#include "platform/DateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace nuvrel {

QString mediumDateText(const QDate &date)
{
    const QLocale locale;
    static const QRegularExpression weekday(QStringLiteral("\\s*dddd[,.]?\\s*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(weekday, QStringLiteral(" "));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // A weekday at the end leaves its separator behind.
    while (format.endsWith(QLatin1Char(' ')) || format.endsWith(QLatin1Char(',')))
        format.chop(1);
    return locale.toString(date, format.trimmed());
}

} // namespace nuvrel
