#include "cli/ShellCompletion.h"

#include <QSet>
#include <algorithm>

namespace nuvrel::cli {
namespace {

enum class ValueKind { none, folder, file };

ValueKind valueKind(const QByteArray &valueName)
{
    if (valueName == "DIR")
        return ValueKind::folder;
    if (valueName == "FILE" || valueName == "PNG")
        return ValueKind::file;
    return ValueKind::none;
}

QByteArray joinedNames(const QList<OptionSpec> &options)
{
    QList<QByteArray> names;
    for (const OptionSpec &option : options)
        names.append(option.name);
    return names.join(' ');
}

// Text inside a single-quoted shell word.
QString singleQuoted(const QString &text)
{
    return QString(text).replace(u'\'', QStringLiteral("'\\''"));
}

// A description inside an _arguments or _describe spec: the characters
// that end or open a part of the spec take a backslash.
QString zshDescription(const QString &text)
{
    QString escaped;
    for (QChar c : text) {
        if (c == u'[' || c == u']' || c == u':' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return singleQuoted(escaped);
}

QString zshAction(const QByteArray &valueName)
{
    switch (valueKind(valueName)) {
    case ValueKind::folder:
        return QStringLiteral("_directories");
    case ValueKind::file:
        return QStringLiteral("_files");
    case ValueKind::none:
        break;
    }
    return QStringLiteral(" ");
}

QString zshOptionSpec(const OptionSpec &option)
{
    const QString name = QString::fromLatin1(option.name);
    if (option.valueName.isEmpty())
        return QStringLiteral("'%1[%2]'").arg(name, zshDescription(option.help));
    return QStringLiteral("'%1=[%2]:%3:%4'")
        .arg(name, zshDescription(option.help), singleQuoted(QString::fromLatin1(option.valueName)),
             zshAction(option.valueName));
}

} // namespace

QByteArray bashCompletion(const QList<Command> &commands, const QList<OptionSpec> &commonOptions)
{
    QList<QByteArray> names;
    QSet<QByteArray> folderOptions;
    QSet<QByteArray> fileOptions;
    QSet<QByteArray> otherValueOptions;
    const auto sortValueOptions = [&](const QList<OptionSpec> &options) {
        for (const OptionSpec &option : options) {
            if (option.valueName.isEmpty())
                continue;
            switch (valueKind(option.valueName)) {
            case ValueKind::folder:
                folderOptions.insert(option.name);
                break;
            case ValueKind::file:
                fileOptions.insert(option.name);
                break;
            case ValueKind::none:
                otherValueOptions.insert(option.name);
                break;
            }
        }
    };
    sortValueOptions(commonOptions);
    for (const Command &command : commands) {
        names.append(command.name);
        sortValueOptions(command.options);
    }
    const auto alternatives = [](const QSet<QByteArray> &options) {
        QList<QByteArray> sorted(options.begin(), options.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted.join('|');
    };

    QByteArray script = "# bash completion for nuvrel-cli, written from its tables of commands and options\n"
                        "_nuvrel_cli()\n"
                        "{\n"
                        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                        "    if ((COMP_CWORD == 1)); then\n"
                        "        COMPREPLY=($(compgen -W '"
        + names.join(' ')
        + " --help' -- \"$cur\"))\n"
          "        return\n"
          "    fi\n"
          "    case $prev in\n";
    if (!folderOptions.isEmpty())
        script += "        " + alternatives(folderOptions) + ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
    if (!fileOptions.isEmpty())
        script += "        " + alternatives(fileOptions) + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
    if (!otherValueOptions.isEmpty())
        script += "        " + alternatives(otherValueOptions) + ") COMPREPLY=(); return ;;\n";
    script += "    esac\n"
              "    local options arguments=\n"
              "    case ${COMP_WORDS[1]} in\n";
    for (const Command &command : commands) {
        script += "        " + command.name + ") options='" + joinedNames(command.options + commonOptions) + "'";
        if (!command.positionalName.isEmpty())
            script += "; arguments=files";
        script += " ;;\n";
    }
    script += "        *) return ;;\n"
              "    esac\n"
              "    if [[ $cur == -* || -z $arguments ]]; then\n"
              "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
              "    else\n"
              "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
              "    fi\n"
              "}\n"
              "complete -o filenames -F _nuvrel_cli nuvrel-cli\n";
    return script;
}

QByteArray zshCompletion(const QList<Command> &commands, const QList<OptionSpec> &commonOptions)
{
    QString script = QStringLiteral("#compdef nuvrel-cli\n"
                                    "# zsh completion for nuvrel-cli, written from its tables of commands and options\n"
                                    "local -a commands common\n"
                                    "commands=(\n");
    for (const Command &command : commands)
        script += QStringLiteral("    '%1:%2'\n").arg(QString::fromLatin1(command.name), singleQuoted(command.summary));
    script += QStringLiteral(")\ncommon=(\n");
    for (const OptionSpec &option : commonOptions)
        script += QStringLiteral("    ") + zshOptionSpec(option) + u'\n';
    script += QStringLiteral(")\n"
                             "if ((CURRENT == 2)); then\n"
                             "    _describe -t commands 'nuvrel-cli command' commands\n"
                             "    return\n"
                             "fi\n"
                             "local command=$words[2]\n"
                             "shift words\n"
                             "((CURRENT--))\n"
                             "case $command in\n");
    for (const Command &command : commands) {
        script += QStringLiteral("    %1)\n        _arguments -S $common").arg(QString::fromLatin1(command.name));
        for (const OptionSpec &option : command.options)
            script += QStringLiteral(" \\\n            ") + zshOptionSpec(option);
        if (!command.positionalName.isEmpty())
            script += QStringLiteral(" \\\n            '*:%1:_files'").arg(QString::fromLatin1(command.positionalName));
        script += QStringLiteral("\n        ;;\n");
    }
    script += QStringLiteral("esac\n");
    return script.toUtf8();
}

} // namespace nuvrel::cli
