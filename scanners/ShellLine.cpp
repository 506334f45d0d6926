#include "scanners/ShellLine.h"

#include "platform/ExecutableLookup.h"
#include "scanners/LaunchCommand.h"

#include <QRegularExpression>

namespace nuvrel {
namespace {

// The line with everything quoted blanked out, so that operators and words
// inside strings are not read as the shell's own.
QString unquoted(QStringView line)
{
    QString result;
    result.reserve(line.size());
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (quote == u'"' && c == u'\\')
                ++i;
            result += u' ';
        } else if (c == u'\\') {
            ++i;
            result += u' ';
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            result += u' ';
        } else {
            result += c;
        }
    }
    return result;
}

bool isKeywordOrBuiltin(const QString &word)
{
    static const QStringList words{
        QStringLiteral("if"),       QStringLiteral("then"),     QStringLiteral("else"),     QStringLiteral("elif"),
        QStringLiteral("fi"),       QStringLiteral("case"),     QStringLiteral("esac"),     QStringLiteral("for"),
        QStringLiteral("while"),    QStringLiteral("until"),    QStringLiteral("do"),       QStringLiteral("done"),
        QStringLiteral("in"),       QStringLiteral("function"), QStringLiteral("{"),        QStringLiteral("}"),
        QStringLiteral("["),        QStringLiteral("[["),       QStringLiteral("test"),     QStringLiteral("export"),
        QStringLiteral("unset"),    QStringLiteral("source"),   QStringLiteral("."),        QStringLiteral("alias"),
        QStringLiteral("unalias"),  QStringLiteral("echo"),     QStringLiteral("printf"),   QStringLiteral("true"),
        QStringLiteral("false"),    QStringLiteral(":"),        QStringLiteral("return"),   QStringLiteral("exit"),
        QStringLiteral("set"),      QStringLiteral("shopt"),    QStringLiteral("local"),    QStringLiteral("cd"),
        QStringLiteral("umask"),    QStringLiteral("ulimit"),   QStringLiteral("trap"),     QStringLiteral("wait"),
        QStringLiteral("read"),     QStringLiteral("declare"),  QStringLiteral("typeset"),  QStringLiteral("readonly"),
        QStringLiteral("eval"),     QStringLiteral("hash"),     QStringLiteral("type"),     QStringLiteral("command"),
        QStringLiteral("builtin"),  QStringLiteral("complete"), QStringLiteral("bind"),     QStringLiteral("end"),
        QStringLiteral("setenv"),   QStringLiteral("setopt"),   QStringLiteral("autoload"), QStringLiteral("zstyle"),
        QStringLiteral("disown"),   QStringLiteral("let"),      QStringLiteral("shift"),    QStringLiteral("break"),
        QStringLiteral("continue"), QStringLiteral("!"),
    };
    return words.contains(word);
}

QString withHome(const QString &word, const Locations &locations)
{
    const QString home = QString::fromUtf8(locations.home);
    for (const QLatin1String prefix : {QLatin1String("~/"), QLatin1String("$HOME/"), QLatin1String("${HOME}/")}) {
        if (word.startsWith(prefix) && !home.isEmpty())
            return home + word.sliced(prefix.size() - 1);
    }
    return word;
}

} // namespace

const QList<QByteArray> &systemCommandFolders()
{
    static const QList<QByteArray> folders{"/usr/local/sbin", "/usr/local/bin", "/usr/sbin",
                                           "/usr/bin",        "/sbin",          "/bin"};
    return folders;
}

QString withoutShellComment(QStringView line)
{
    const QString blanked = unquoted(line);
    for (qsizetype i = 0; i < blanked.size(); ++i) {
        if (blanked[i] == u'#' && (i == 0 || blanked[i - 1].isSpace() || blanked[i - 1] == u';'))
            return line.first(i).toString();
    }
    return line.toString();
}

bool startsInBackground(QStringView line)
{
    const QString text = unquoted(withoutShellComment(line));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        const QChar before = i > 0 ? text[i - 1] : QChar();
        const QChar after = i + 1 < text.size() ? text[i + 1] : QChar();
        if (after == u'&' || before == u'&' || after == u'>' || before == u'>' || before == u'<' || before == u'|')
            continue;
        return true;
    }
    static const QRegularExpression detached(QStringLiteral("(^|[\\s;|&(])(nohup|setsid|disown)(\\s|$)"));
    return detached.match(text).hasMatch();
}

QStringList shellCodeIssues(QStringView line)
{
    static const QRegularExpression fetch(QStringLiteral("\\b(curl|wget|fetch)\\b"));
    static const QRegularExpression intoInterpreter(
        QStringLiteral("\\|\\s*(sudo\\s+)?(\\S*/)?(sh|bash|dash|zsh|ksh|python[0-9.]*|perl|ruby|node)\\b"));
    static const QRegularExpression substituted(QStringLiteral("(\\$\\(|`|<\\()\\s*(curl|wget|fetch)\\b"));
    static const QRegularExpression decode(QStringLiteral("\\b(base64\\s+(-d|--decode)|xxd\\s+-r)"));
    const QString text = withoutShellComment(line);
    QStringList issues;
    if ((fetch.match(text).hasMatch() && intoInterpreter.match(text).hasMatch()) || substituted.match(text).hasMatch())
        issues << QStringLiteral("Runs what it downloads");
    if (decode.match(text).hasMatch()
        && (intoInterpreter.match(text).hasMatch() || text.contains(QLatin1String("eval"))))
        issues << QStringLiteral("Runs hidden code");
    return issues;
}

QString linkerVariableSet(QStringView line)
{
    static const QRegularExpression assignment(QStringLiteral(
        "(^|[\\s;])(export\\s+|set\\s+(-\\S+\\s+)*)?(LD_PRELOAD|LD_LIBRARY_PATH|LD_AUDIT)(=|\\s+(DEFAULT=|OVERRIDE=)?)"
        "\\s*(\\S?)"));
    const QRegularExpressionMatch match = assignment.match(withoutShellComment(line));
    if (!match.hasMatch())
        return {};
    // "NAME=" and "NAME=''" clear the variable.
    const QString first = match.captured(7);
    if (first.isEmpty() || first == u";"
        || ((first == u"\"" || first == u"'") && line.sliced(match.capturedEnd(7)).startsWith(first)))
        return {};
    return match.captured(4);
}

bool isPreloadVariable(const QString &variable)
{
    return variable != u"LD_LIBRARY_PATH";
}

std::optional<QString> shellLineProgram(QStringView line, const Locations &locations, const QList<QByteArray> &folders)
{
    // A subshell or group in front: "(agent &)", "{ agent; }".
    QString text = withoutShellComment(line).trimmed();
    while (text.startsWith(u'(') || text.startsWith(u'{') || text.startsWith(u'!'))
        text = text.sliced(1).trimmed();
    const std::optional<QStringList> words = firstShellCommand(text);
    if (!words || words->isEmpty())
        return std::nullopt;
    QStringList command = *words;
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    while (!command.isEmpty() && (assignment.match(command.first()).hasMatch() || command.first() == u"exec"))
        command.removeFirst();
    if (command.isEmpty() || isKeywordOrBuiltin(command.first()) || command.first().endsWith(u"()"))
        return std::nullopt;
    const std::optional<LaunchedProgram> launched = launchedProgram(command);
    if (!launched || launched->program.isEmpty())
        return std::nullopt;
    const QString program = withHome(launched->program, locations);
    // A program named through a variable cannot be told from here.
    if (program.contains(u'$'))
        return std::nullopt;
    if (program.contains(u'/'))
        return program;
    if (isKeywordOrBuiltin(program))
        return std::nullopt;
    const QByteArray found = locateCommand(program.toUtf8(), folders, locations);
    return found.isEmpty() ? program : QString::fromUtf8(found);
}

} // namespace nuvrel
