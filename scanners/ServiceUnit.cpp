#include "scanners/ServiceUnit.h"

#include "scanners/ConfigText.h"

#include <QList>

namespace nuvrel {
namespace {

bool isComment(QStringView line)
{
    line = line.trimmed();
    return line.startsWith(u'#') || line.startsWith(u';');
}

// Lines with a trailing backslash continued onto the next, as systemd joins
// them (the backslash becomes a space); comments are never continued and
// are skipped inside a continued line.
QStringList logicalLines(const QString &text)
{
    QStringList lines;
    QString pending;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (isComment(line))
            continue;
        if (line.endsWith(u'\\')) {
            pending += line.first(line.size() - 1);
            pending += u' ';
            continue;
        }
        pending += line;
        lines.append(std::move(pending));
        pending.clear();
    }
    if (!pending.isEmpty())
        lines.append(std::move(pending));
    return lines;
}

// The words of a command line: quoted with " or ', a backslash taking the
// next character literally. Nothing when a quote is left open.
std::optional<QStringList> commandWords(QStringView command)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (c == u'\\' && i + 1 < command.size()) {
            word += command[++i];
            inWord = true;
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    if (inWord)
        words.append(word);
    if (words.isEmpty() || words.first().isEmpty())
        return std::nullopt;
    return words;
}

} // namespace

std::optional<QStringList> ServiceUnit::firstCommand() const
{
    if (execStart.isEmpty())
        return std::nullopt;
    QStringView command(execStart.first());
    while (!command.isEmpty() && QStringView(u"@-:+!").contains(command.front()))
        command = command.sliced(1);
    return commandWords(command.trimmed());
}

std::optional<ServiceUnit> parseServiceUnit(const QByteArray &bytes, ServiceUnit before, QString *problem)
{
    bool seenSection = false;
    bool inService = false;
    ServiceUnit unit = std::move(before);
    for (const QString &rawLine : logicalLines(configText(bytes))) {
        const QStringView line = QStringView(rawLine).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            seenSection = true;
            inService = line == u"[Service]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inService || equals <= 0 || line.first(equals).trimmed() != u"ExecStart")
            continue;
        const QStringView value = line.sliced(equals + 1).trimmed();
        if (value.isEmpty())
            unit.execStart.clear();
        else
            unit.execStart.append(value.toString());
    }
    if (!seenSection) {
        if (problem)
            *problem = QStringLiteral("there is no section");
        return std::nullopt;
    }
    return unit;
}

} // namespace nuvrel
