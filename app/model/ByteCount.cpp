#include "app/model/ByteCount.h"

#include <QLocale>
#include <array>

namespace nuvrel {
namespace {

constexpr std::array<const char *, 7> units{"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};

int fractionDigits(size_t unit)
{
    return unit == 1 ? 0 : unit == 2 ? 1 : 2;
}

quint64 powerOf(quint64 base, size_t exponent)
{
    quint64 result = 1;
    for (size_t i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

} // namespace

QString formatByteCount(qint64 bytes, ByteCountStyle style)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");

    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    const quint64 magnitude = bytes < 0 ? 0 - static_cast<quint64>(bytes) : static_cast<quint64>(bytes);
    const quint64 base = style == ByteCountStyle::file ? 1000 : 1024;
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    if (magnitude < base)
        return sign + english.toString(magnitude)
            + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));

    // Exact integer rounding, half away from zero: a binary fraction such as
    // 1.065 must not round differently from its decimal spelling.
    size_t unit = 1;
    quint64 scale = 1;
    unsigned __int128 scaled = 0;
    for (;; ++unit) {
        scale = powerOf(10, fractionDigits(unit));
        const unsigned __int128 divisor = powerOf(base, unit);
        scaled = (static_cast<unsigned __int128>(magnitude) * scale * 2 + divisor) / (divisor * 2);
        // A value that rounds up to a whole next unit is shown in that unit.
        if (scaled < base * scale || unit + 1 == units.size())
            break;
    }

    const quint64 whole = static_cast<quint64>(scaled / scale);
    quint64 fraction = static_cast<quint64>(scaled % scale);
    QString number = english.toString(whole);
    if (fraction != 0) {
        int digits = fractionDigits(unit);
        // Zero fraction digits are dropped: "1.5 MB", not "1.50 MB".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        number += english.decimalPoint() + QString::number(fraction).rightJustified(digits, QLatin1Char('0'));
    }
    return sign + number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace nuvrel
