#include "scanners/FlatpakList.h"

#include <cmath>
#include <limits>

namespace nuvrel {
namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Bytes per unit; GLib prints decimal units, IEC ones are read as well.
std::optional<double> unitFactor(const QByteArray &unit)
{
    const QByteArray lower = unit.toLower();
    if (lower.isEmpty() || lower == "b" || lower == "byte" || lower == "bytes")
        return 1.0;
    static const char *const decimal[] = {"kb", "mb", "gb", "tb", "pb", "eb"};
    static const char *const binary[] = {"kib", "mib", "gib", "tib", "pib", "eib"};
    for (int i = 0; i < 6; ++i) {
        if (lower == decimal[i])
            return std::pow(1000.0, i + 1);
        if (lower == binary[i])
            return std::pow(1024.0, i + 1);
    }
    return std::nullopt;
}

} // namespace

QList<QByteArray> flatpakListArguments()
{
    return {"list", "--app", "--columns=application:f,name:f,size:f,installation:f"};
}

bool isFlatpakIdentifier(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 255 || !text.contains('.'))
        return false;
    for (const QByteArray &part : text.split('.')) {
        if (part.isEmpty() || part.startsWith('-'))
            return false;
        for (const char c : part) {
            if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_' && c != '-')
                return false;
        }
    }
    return true;
}

std::optional<qint64> parseFlatpakSize(QByteArray text)
{
    text = text.trimmed();
    qsizetype i = 0;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    if (i == 0)
        return std::nullopt;
    qsizetype numberEnd = i;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        const qsizetype fractionStart = i;
        while (i < text.size() && isAsciiDigit(text[i]))
            ++i;
        if (i == fractionStart)
            return std::nullopt;
        numberEnd = i;
    }
    QByteArray number = text.left(numberEnd);
    number.replace(',', '.');
    // Whatever stands between number and unit; the unit is letters to the end.
    while (i < text.size() && !isAsciiLetter(text[i]) && !isAsciiDigit(text[i]))
        ++i;
    const QByteArray unit = text.mid(i);
    for (const char c : unit) {
        if (!isAsciiLetter(c))
            return std::nullopt;
    }
    const std::optional<double> factor = unitFactor(unit);
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!factor || !ok)
        return std::nullopt;
    const double bytes = std::round(value * *factor);
    if (!(bytes < double(std::numeric_limits<qint64>::max())))
        return std::nullopt;
    return qint64(bytes);
}

QList<FlatpakApplication> parseFlatpakList(const QByteArray &output)
{
    QList<FlatpakApplication> applications;
    for (QByteArray line : output.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QList<QByteArray> columns = line.split('\t');
        if (columns.size() < 4)
            continue;
        const QByteArray identifier = columns[0].trimmed();
        const QByteArray installation = columns[3].trimmed();
        const std::optional<qint64> size = parseFlatpakSize(columns[2]);
        if (!isFlatpakIdentifier(identifier) || !size || (installation != "user" && installation != "system"))
            continue;
        const QString name = QString::fromUtf8(columns[1].trimmed());
        applications.append(
            {identifier, name.isEmpty() ? QString::fromLatin1(identifier) : name, *size, installation == "user"});
    }
    return applications;
}

} // namespace nuvrel
