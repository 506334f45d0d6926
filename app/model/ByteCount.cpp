#include "app/model/ByteCount.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace nuvrel {
namespace {

constexpr std::array<const char *, 7> units{"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};

int fractionDigits(size_t unit)
{
    return unit == 1 ? 0 : unit == 2 ? 1 : 2;
}

QString withoutTrailingZeros(QString number)
{
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return number;
}

} // namespace

QString formatByteCount(qint64 bytes, ByteCountStyle style)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");

    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    const quint64 magnitude = bytes < 0 ? 0 - static_cast<quint64>(bytes) : static_cast<quint64>(bytes);
    const double base = style == ByteCountStyle::file ? 1000.0 : 1024.0;
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    if (magnitude < static_cast<quint64>(base)) {
        return sign + english.toString(magnitude) + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }

    size_t unit = 1;
    long double value = static_cast<long double>(magnitude) / base;
    long double rounded = 0;
    for (;;) {
        const long double scale = std::pow(10.0L, fractionDigits(unit));
        rounded = std::round(value * scale) / scale;
        // A value that rounds up to a whole next unit is shown in that unit.
        if (rounded < base || unit + 1 == units.size())
            break;
        ++unit;
        value /= base;
    }
    const QString number = withoutTrailingZeros(
        english.toString(static_cast<double>(rounded), 'f', fractionDigits(unit)));
    return sign + number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace nuvrel
