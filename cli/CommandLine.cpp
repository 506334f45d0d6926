#include "cli/CommandLine.h"
#include "cli/TextTable.h"

#include "platform/FileInfo.h"

#include <limits>

namespace nuvrel::cli {
namespace {

QString quoted(const QByteArray &text)
{
    return QLatin1Char('\'') + terminalPath(text) + QLatin1Char('\'');
}

const OptionSpec *findOption(const QList<OptionSpec> &options, const QByteArray &name)
{
    for (const OptionSpec &option : options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

} // namespace

std::optional<QByteArray> ParsedArguments::value(const QByteArray &option) const
{
    const auto found = m_given.constFind(option);
    if (found == m_given.cend())
        return std::nullopt;
    return *found;
}

std::optional<qint64> ParsedArguments::number(const QByteArray &option) const
{
    const std::optional<QByteArray> text = value(option);
    if (!text)
        return std::nullopt;
    return parseCount(option, *text);
}

std::optional<QByteArray> ParsedArguments::folder(const QByteArray &option) const
{
    const std::optional<QByteArray> path = value(option);
    if (!path)
        return std::nullopt;
    if (path->isEmpty() || !isDirectoryPath(*path))
        throw UsageError(QString::fromLatin1(option) + QStringLiteral(": no such folder: ") + quoted(*path));
    return path;
}

ParsedArguments parseArguments(const QList<QByteArray> &arguments, const QList<OptionSpec> &options,
                               bool takesPositionals)
{
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        if (optionsEnded || !argument.startsWith('-') || argument == "-") {
            if (!takesPositionals)
                throw UsageError(QStringLiteral("unexpected argument ") + quoted(argument));
            parsed.m_positionals.append(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const qsizetype equals = argument.indexOf('=');
        const QByteArray name = equals < 0 ? argument : argument.left(equals);
        const OptionSpec *option = findOption(options, name);
        if (!option)
            throw UsageError(QStringLiteral("unknown option ") + quoted(name));
        if (option->valueName.isEmpty()) {
            if (equals >= 0)
                throw UsageError(QString::fromLatin1(name) + QStringLiteral(" takes no value"));
            parsed.m_given.insert(name, QByteArray());
            continue;
        }
        QByteArray value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
        } else {
            throw UsageError(QString::fromLatin1(name) + QStringLiteral(" needs a value (")
                             + QString::fromLatin1(option->valueName) + QLatin1Char(')'));
        }
        if (parsed.m_given.contains(name) && !option->repeatable)
            throw UsageError(QString::fromLatin1(name) + QStringLiteral(" given twice"));
        parsed.m_given.insert(name, value);
        if (option->repeatable)
            parsed.m_repeated[name].append(value);
    }
    return parsed;
}

qint64 parseCount(const QByteArray &option, const QByteArray &text)
{
    const auto bad = [&] {
        return UsageError(QString::fromLatin1(option) + QStringLiteral(": not a whole number of 0 or more: ")
                          + quoted(text));
    };
    if (text.isEmpty())
        throw bad();
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            throw bad();
        const int digit = c - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            throw bad();
        value = value * 10 + digit;
    }
    return value;
}

} // namespace nuvrel::cli
