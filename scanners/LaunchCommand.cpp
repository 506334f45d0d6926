#include "scanners/LaunchCommand.h"

#include <QRegularExpression>

namespace nuvrel {
namespace {

// Wrappers inside wrappers are looked through this many times at most.
constexpr int maxLookThrough = 16;

QString baseName(const QString &word)
{
    return word.sliced(word.lastIndexOf(u'/') + 1);
}

bool isAssignment(const QString &word)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    return pattern.match(word).hasMatch();
}

bool isShell(const QString &name)
{
    return name == u"sh" || name == u"bash" || name == u"dash" || name == u"zsh" || name == u"ksh";
}

bool isInterpreter(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^(python[0-9.]*|perl[0-9.]*|ruby[0-9.]*|node|nodejs)$"));
    return pattern.match(name).hasMatch();
}

// env: options and VAR=value words; -S splits its argument into words.
std::optional<QStringList> afterEnv(const QStringList &words)
{
    qsizetype i = 1;
    while (i < words.size()) {
        const QString &word = words[i];
        if (word == u"--")
            return words.mid(i + 1);
        if (word == u"-S" || word == u"--split-string") {
            const std::optional<QStringList> split = firstShellCommand(words.value(i + 1));
            return split ? std::optional(*split + words.mid(i + 2)) : std::nullopt;
        }
        if (word.startsWith(u"--split-string=") || (word.startsWith(u"-S") && !word.startsWith(u"--"))) {
            const QString rest = word.startsWith(u"-S") ? word.sliced(2) : word.sliced(word.indexOf(u'=') + 1);
            const std::optional<QStringList> split = firstShellCommand(rest);
            return split ? std::optional(*split + words.mid(i + 1)) : std::nullopt;
        }
        if (word == u"-u" || word == u"--unset" || word == u"-C" || word == u"--chdir")
            i += 2;
        else if (word.startsWith(u'-') || isAssignment(word))
            ++i;
        else
            break;
    }
    return words.mid(i);
}

QStringList afterNice(const QStringList &words)
{
    qsizetype i = 1;
    while (i < words.size()) {
        const QString &word = words[i];
        if (word == u"--")
            return words.mid(i + 1);
        if (word == u"-n" || word == u"--adjustment")
            i += 2;
        else if (word.startsWith(u'-'))
            ++i;
        else
            break;
    }
    return words.mid(i);
}

// nohup and setsid take only flags.
QStringList afterFlags(const QStringList &words)
{
    qsizetype i = 1;
    while (i < words.size() && words[i].startsWith(u'-')) {
        if (words[i++] == u"--")
            break;
    }
    return words.mid(i);
}

// The flatpak run options that take their value as the next word.
bool takesValue(const QString &option)
{
    static const QStringList options{
        QStringLiteral("--arch"),
        QStringLiteral("--branch"),
        QStringLiteral("--command"),
        QStringLiteral("--cwd"),
        QStringLiteral("--runtime"),
        QStringLiteral("--runtime-version"),
        QStringLiteral("--commit"),
        QStringLiteral("--runtime-commit"),
        QStringLiteral("--filesystem"),
        QStringLiteral("--nofilesystem"),
        QStringLiteral("--env"),
        QStringLiteral("--unset-env"),
        QStringLiteral("--socket"),
        QStringLiteral("--nosocket"),
        QStringLiteral("--device"),
        QStringLiteral("--nodevice"),
        QStringLiteral("--share"),
        QStringLiteral("--unshare"),
        QStringLiteral("--allow"),
        QStringLiteral("--disallow"),
        QStringLiteral("--persist"),
        QStringLiteral("--talk-name"),
        QStringLiteral("--own-name"),
        QStringLiteral("--system-talk-name"),
        QStringLiteral("--system-own-name"),
        QStringLiteral("--add-policy"),
        QStringLiteral("--remove-policy"),
        QStringLiteral("--instance-id-fd"),
        QStringLiteral("--app-path"),
        QStringLiteral("--usr-path"),
    };
    return options.contains(option);
}

// The script an interpreter is given; nothing when it runs code given
// inline (-c, -e) or a module (-m), or reads standard input.
std::optional<QString> interpretedScript(const QStringList &words)
{
    const QString name = baseName(words.first());
    const bool python = name.startsWith(u"python");
    const QStringList inlineCode = python ? QStringList{QStringLiteral("c"), QStringLiteral("m")}
                                          : QStringList{QStringLiteral("e"), QStringLiteral("E"), QStringLiteral("p")};
    const QStringList withValue = python ? QStringList{QStringLiteral("-W"), QStringLiteral("-X")}
                                         : QStringList{QStringLiteral("-r"), QStringLiteral("--require")};
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &option = words[i];
        if (option == u"--")
            return i + 1 < words.size() ? std::optional(words[i + 1]) : std::nullopt;
        if (option == u"-" || option == u"--eval" || option == u"--print")
            return std::nullopt;
        if (!option.startsWith(u'-'))
            return option;
        if (option.startsWith(u"--"))
            continue;
        // Flags may be grouped ("-uc"); the first that takes code ends them.
        for (const QChar flag : QStringView(option).sliced(1)) {
            if (python && (flag == u'W' || flag == u'X'))
                break; // the rest is the flag's value
            if (inlineCode.contains(QString(flag)))
                return std::nullopt;
        }
        if (withValue.contains(option))
            ++i;
    }
    return std::nullopt;
}

} // namespace

std::optional<QStringList> firstShellCommand(QStringView command)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (quote == u'\'') {
            if (c == u'\'')
                quote = QChar();
            else
                word += c;
        } else if (quote == u'"') {
            if (c == u'"')
                quote = QChar();
            else if (c == u'\\' && i + 1 < command.size() && QStringView(u"\"\\$`").contains(command[i + 1]))
                word += command[++i];
            else
                word += c;
        } else if (c == u'\\' && i + 1 < command.size()) {
            word += command[++i];
            inWord = true;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
        } else if (QStringView(u";&|()<>\n").contains(c)) {
            break;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    if (inWord)
        words.append(word);
    return words;
}

std::optional<LaunchedProgram> launchedProgram(const QStringList &command)
{
    QStringList words = command;
    bool inShellString = false;
    const auto found = [&](const QString &program) { return LaunchedProgram{program, std::nullopt, inShellString}; };
    for (int step = 0; step < maxLookThrough; ++step) {
        // Assignments and `exec` in front of a command from a shell string.
        while (!words.isEmpty() && (isAssignment(words.first()) || words.first() == u"exec"))
            words.removeFirst();
        if (words.isEmpty() || words.first().isEmpty())
            return std::nullopt;
        const QString name = baseName(words.first());
        if (name == u"env") {
            const std::optional<QStringList> rest = afterEnv(words);
            if (!rest)
                return std::nullopt;
            words = *rest;
        } else if (name == u"nice") {
            words = afterNice(words);
        } else if (name == u"nohup" || name == u"setsid") {
            words = afterFlags(words);
        } else if (name == u"flatpak" && words.value(1) == u"run") {
            std::optional<QString> command;
            qsizetype i = 2;
            for (; i < words.size() && words[i].startsWith(u'-'); ++i) {
                const QString &option = words[i];
                if (option == u"--")
                    break;
                if (option.startsWith(u"--command="))
                    command = option.sliced(10);
                else if (option == u"--command")
                    command = words.value(++i);
                else if (takesValue(option))
                    ++i;
            }
            if (i < words.size() && words[i] == u"--")
                ++i;
            if (i >= words.size())
                return std::nullopt;
            if (!command)
                return LaunchedProgram{QString(), words[i].section(u'/', 0, 0), inShellString};
            // The command runs inside the sandbox, which sees the user's files.
            words = QStringList{*command} + words.mid(i + 1);
        } else if (isShell(name)) {
            bool commandString = false;
            qsizetype i = 1;
            for (; i < words.size() && (words[i].startsWith(u'-') || words[i].startsWith(u'+')); ++i) {
                const QString &option = words[i];
                if (option == u"--" || option == u"-") {
                    ++i;
                    break;
                }
                if (!option.startsWith(u"--") && option.sliced(1).contains(u'c'))
                    commandString = true;
                else if (option == u"-o" || option == u"+o" || option == u"-O" || option == u"+O")
                    ++i;
            }
            if (i >= words.size())
                return found(words.first());
            if (!commandString)
                return found(words[i]); // a script
            const std::optional<QStringList> inner = firstShellCommand(words[i]);
            if (!inner)
                return std::nullopt;
            words = *inner;
            inShellString = true;
        } else if (isInterpreter(name)) {
            return found(interpretedScript(words).value_or(words.first()));
        } else {
            return found(words.first());
        }
    }
    return std::nullopt;
}

} // namespace nuvrel
