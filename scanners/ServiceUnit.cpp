#include "scanners/ServiceUnit.h"

#include "scanners/ConfigText.h"

#include <QList>
#include <QStringList>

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

// The first word of a command line: quoted with " or ', a backslash taking
// the next character literally. Nothing when a quote is left open.
std::optional<QString> firstWord(QStringView command)
{
    QString word;
    QChar quote;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (c == u'\\' && i + 1 < command.size()) {
            word += command[++i];
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u' ' || c == u'\t') {
            break;
        } else {
            word += c;
        }
    }
    if (!quote.isNull() || word.isEmpty())
        return std::nullopt;
    return word;
}

} // namespace

std::optional<ServiceUnit> parseServiceUnit(const QByteArray &bytes)
{
    const std::optional<QString> text = configText(bytes);
    if (!text)
        return std::nullopt;

    bool seenSection = false;
    bool inService = false;
    std::optional<QString> firstCommand;
    for (const QString &rawLine : logicalLines(*text)) {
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
            firstCommand.reset();
        else if (!firstCommand)
            firstCommand = value.toString();
    }
    if (!seenSection)
        return std::nullopt;

    ServiceUnit unit;
    if (firstCommand) {
        QStringView command(*firstCommand);
        while (!command.isEmpty() && QStringView(u"@-:+!").contains(command.front()))
            command = command.sliced(1);
        unit.program = firstWord(command.trimmed());
    }
    return unit;
}

} // namespace nuvrel
