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
    static const QHash<QByteArray, double> units{
        {"", 1000},          {"us", 0.001},        {"usec", 0.001},       {"ms", 1},
        {"msec", 1},         {"s", 1000},          {"sec", 1000},         {"second", 1000},
        {"seconds", 1000},   {"m", 60'000},        {"min", 60'000},       {"minute", 60'000},
        {"minutes", 60'000}, {"h", 3'600'000},     {"hr", 3'600'000},     {"hour", 3'600'000},
        {"hours", 3'600'000}, {"d", 86'400'000},   {"day", 86'400'000},   {"days", 86'400'000},
        {"w", 604'800'000},  {"week", 604'800'000}, {"weeks", 604'800'000}, {"M", 2'629'800'000},
        {"month", 2'629'800'000}, {"months", 2'629'800'000}, {"y", 31'557'600'000},
        {"year", 31'557'600'000}, {"years", 31'557'600'000},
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
        if (by.isEmpty() || !std::all_of(by.begin(), by.end(), [](char c) { return QByteArray("abcmABCM").contains(c); }))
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
        const QMap<QByteArray, std::optional<qint64>> own = parseTmpfilesAges(readRegularFile(path, kConfigLimit).value_or(QByteArray()));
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
