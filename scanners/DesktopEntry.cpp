#include "scanners/DesktopEntry.h"

#include "scanners/ConfigText.h"

#include <QList>

namespace nuvrel {
namespace {

// The string escapes of a desktop entry value (\s \n \t \r \\); any other
// backslash is kept as it is.
QString unescapedValue(QStringView value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == u's')
            result += u' ';
        else if (next == u'n')
            result += u'\n';
        else if (next == u't')
            result += u'\t';
        else if (next == u'r')
            result += u'\r';
        else if (next == u'\\')
            result += u'\\';
        else
            result.append(c).append(next);
    }
    return result;
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes)
{
    const std::optional<QString> text = configText(bytes);
    if (!text)
        return std::nullopt;

    DesktopEntry entry;
    bool seenGroup = false;
    bool inMainGroup = false;
    for (QStringView line : QStringView(*text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return std::nullopt;
            const bool isMain = line == u"[Desktop Entry]";
            if (!seenGroup && !isMain)
                return std::nullopt;
            seenGroup = true;
            inMainGroup = isMain;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!seenGroup || equals <= 0)
            return std::nullopt;
        if (!inMainGroup)
            continue;
        // Later keys win, as in the desktop's own reader; "Name[de]" and the
        // like are translations, not the name.
        const QStringView key = line.first(equals).trimmed();
        const QStringView value = line.sliced(equals + 1).trimmed();
        if (key == u"Name")
            entry.name = unescapedValue(value);
        else if (key == u"Exec")
            entry.exec = unescapedValue(value);
        else if (key == u"Hidden")
            entry.hidden = value == u"true" || value == u"1";
        else if (key == u"Type")
            entry.type = value.toString();
        else if (key == u"Icon")
            entry.icon = unescapedValue(value);
        else if (key == u"NoDisplay")
            entry.noDisplay = value == u"true" || value == u"1";
    }
    if (!seenGroup)
        return std::nullopt;
    return entry;
}

std::optional<QString> execProgram(const QString &exec)
{
    const QStringView text = QStringView(exec).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.startsWith(u'"')) {
        qsizetype end = 0;
        while (end < text.size() && text[end] != u' ' && text[end] != u'\t')
            ++end;
        return text.first(end).toString();
    }
    // Inside quotes a backslash escapes one of " ` $ and itself.
    QString program;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            return program.isEmpty() ? std::nullopt : std::optional<QString>(program);
        if (c == u'\\' && i + 1 < text.size() && QStringView(u"\"`$\\").contains(text[i + 1]))
            program += text[++i];
        else
            program += c;
    }
    return std::nullopt;
}

} // namespace nuvrel
