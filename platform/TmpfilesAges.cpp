#include "platform/TmpfilesAges.h"

#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace nuvrel {
namespace {

constexpr qint64 kConfigLimit = 1024 * 1024;
// More files than any system has; the rest are not read.
constexpr qsizetype kConfigFileLimit = 4096;

// The units systemd accepts in a time span, in milliseconds.
std::optional<double> unitMilliseconds(const QByteArray &unit)
{
    constexpr double second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    static const QHash<QByteArray, double> units{
        {"", second}, // a bare number is seconds
        {"us", 0.001},
        {"usec", 0.001},
        {"ms", 1},
        {"msec", 1},
        {"s", second},
        {"sec", second},
        {"second", second},
        {"seconds", second},
        {"m", minute},
        {"min", minute},
        {"minute", minute},
        {"minutes", minute},
        {"h", hour},
        {"hr", hour},
        {"hour", hour},
        {"hours", hour},
        {"d", day},
        {"day", day},
        {"days", day},
        {"w", 7 * day},
        {"week", 7 * day},
        {"weeks", 7 * day},
        {"M", 30.4375 * day},
        {"month", 30.4375 * day},
        {"months", 30.4375 * day},
        {"y", 365.25 * day},
        {"year", 365.25 * day},
        {"years", 365.25 * day},
    };
    const auto found = units.constFind(unit);
    if (found == units.constEnd())
        return std::nullopt;
    return *found;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Fields split at white space; a field in double or single quotes may hold
// white space.
QList<QByteArray> splitFields(const QByteArray &line)
{
    QList<QByteArray> fields;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        QByteArray field;
        if (line[i] == '"' || line[i] == '\'') {
            const char quote = line[i++];
            while (i < line.size() && line[i] != quote)
                field += line[i++];
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                field += line[i++];
        }
        fields.append(field);
    }
    return fields;
}

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

bool carriesAge(const QByteArray &type)
{
    // The type letter, then modifiers such as "!", "-", "+", "^".
    if (type.isEmpty() || !QByteArray("dDevqQC").contains(type[0]))
        return false;
    return std::none_of(type.begin() + 1, type.end(), isLetter);
}

} // namespace

std::optional<qint64> parseTmpfilesAge(const QByteArray &field)
{
    QByteArray text = field;
    // "abcmABCM:10d" names the times to compare; every one counts here.
    if (const qsizetype colon = text.indexOf(':'); colon >= 0) {
        const QByteArray by = text.left(colon);
        if (by.isEmpty()
            || !std::all_of(by.begin(), by.end(), [](char c) { return QByteArray("abcmABCM").contains(c); }))
            return std::nullopt;
        text = text.mid(colon + 1);
    }
    if (text.startsWith('~')) // applies below the first level only: the age is the same
        text = text.mid(1);
    if (text.isEmpty() || text == "-")
        return std::nullopt;
    double total = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype numberStart = i;
        while (i < text.size() && (isDigit(text[i]) || text[i] == '.'))
            ++i;
        const QByteArray number = text.mid(numberStart, i - numberStart);
        const qsizetype unitStart = i;
        while (i < text.size() && isLetter(text[i]))
            ++i;
        bool ok = false;
        const double value = number.toDouble(&ok);
        const std::optional<double> unit = unitMilliseconds(text.mid(unitStart, i - unitStart));
        if (number.isEmpty() || !isDigit(number[0]) || !ok || !unit)
            return std::nullopt;
        total += value * *unit;
    }
    if (!std::isfinite(total) || total > 9.0e18)
        return std::nullopt;
    return qint64(std::ceil(total));
}

QMap<QByteArray, std::optional<qint64>> parseTmpfilesAges(const QByteArray &config)
{
    QMap<QByteArray, std::optional<qint64>> ages;
    for (const QByteArray &line : config.split('\n')) {
        const QList<QByteArray> fields = splitFields(line.trimmed());
        if (fields.size() < 2 || fields[0].startsWith('#') || !carriesAge(fields[0]))
            continue;
        const QByteArray path = withoutTrailingSlashes(fields[1]);
        if (!path.startsWith('/') || ages.contains(path))
            continue;
        ages.insert(path, fields.size() > 5 ? parseTmpfilesAge(fields[5]) : std::nullopt);
    }
    return ages;
}

TempFolderAges readTempFolderAges(const Locations &locations)
{
    const QByteArray vendor = locations.inSystem("/usr/lib/tmpfiles.d");
    const QByteArray local = locations.inSystem("/etc/tmpfiles.d");
    // File name → the file that counts for it.
    QMap<QByteArray, QByteArray> files;
    for (const QByteArray &folder : {vendor, local}) {
        for (const QByteArray &name : directoryChildren(folder)) {
            if (name.endsWith(".conf") && (files.size() < kConfigFileLimit || files.contains(name)))
                files.insert(name, folder + '/' + name);
        }
    }
    QMap<QByteArray, std::optional<qint64>> ages;
    for (const QByteArray &path : std::as_const(files)) {
        // A file that cannot be read as text, /dev/null included, adds nothing.
        const QByteArray config = readRegularFile(path, kConfigLimit).value_or(QByteArray());
        const QMap<QByteArray, std::optional<qint64>> own = parseTmpfilesAges(config);
        for (auto it = own.constBegin(); it != own.constEnd(); ++it) {
            if (!ages.contains(it.key()))
                ages.insert(it.key(), it.value());
        }
    }
    TempFolderAges result;
    if (const std::optional<qint64> tmp = ages.value("/tmp"))
        result.tmp = *tmp;
    if (const std::optional<qint64> varTmp = ages.value("/var/tmp"))
        result.varTmp = *varTmp;
    return result;
}

} // namespace nuvrel
