#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace nuvrel::cli {

// exitStopped: ended by SIGINT or SIGTERM.
enum ExitCode { exitSuccess = 0, exitFailure = 1, exitUsage = 2, exitStopped = 130 };

// Bad input on the command line: printed as one line, exit status 2.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct OptionSpec
{
    QByteArray name; // "--min-size"
    QByteArray valueName; // "BYTES"; empty for a flag
    QString help;
    // May be given more than once; values() has every value given.
    bool repeatable = false;
};

// The options and arguments given to one command. Values are the exact
// bytes of the command line: a path need not be UTF-8.
class ParsedArguments
{
public:
    bool isSet(const QByteArray &option) const { return m_given.contains(option); }
    std::optional<QByteArray> value(const QByteArray &option) const;
    // Every value of a repeatable option, in the order given.
    QList<QByteArray> values(const QByteArray &option) const { return m_repeated.value(option); }
    // A whole number of 0 or more; a UsageError for anything else.
    std::optional<qint64> number(const QByteArray &option) const;
    // An existing folder; a UsageError for anything else.
    std::optional<QByteArray> folder(const QByteArray &option) const;
    const QList<QByteArray> &positionals() const { return m_positionals; }

private:
    friend ParsedArguments parseArguments(const QList<QByteArray> &, const QList<OptionSpec> &, bool);
    QHash<QByteArray, QByteArray> m_given; // flags map to an empty value
    QHash<QByteArray, QList<QByteArray>> m_repeated;
    QList<QByteArray> m_positionals;
};

// Accepts "--name value" and "--name=value"; "--" ends the options. Throws a
// UsageError for an unknown option, a missing value, or an argument that the
// command does not take.
ParsedArguments parseArguments(const QList<QByteArray> &arguments, const QList<OptionSpec> &options,
                               bool takesPositionals);

// "0", "1500", …: digits only, within 64 bits.
qint64 parseCount(const QByteArray &option, const QByteArray &text);

} // namespace nuvrel::cli
