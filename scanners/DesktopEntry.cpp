#include "scanners/DesktopEntry.h"

#include "scanners/ConfigText.h"

#include <QList>
#include <algorithm>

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

// A list value: items ended by ";" (the last one need not be).
QStringList listValue(const QString &value)
{
    return value.split(u';', Qt::SkipEmptyParts);
}

bool isTrueValue(QStringView value)
{
    return value == u"true" || value == u"1";
}

bool isFalseValue(QStringView value)
{
    return value == u"false" || value == u"0";
}

// Desktops whose session manager honours X-GNOME-Autostart-enabled.
const QStringList &gnomeSessionDesktops()
{
    static const QStringList desktops{QStringLiteral("GNOME"), QStringLiteral("Unity"), QStringLiteral("X-Cinnamon"),
                                      QStringLiteral("Budgie"), QStringLiteral("Pantheon")};
    return desktops;
}

bool isFieldCode(QStringView argument)
{
    return argument.size() == 2 && argument[0] == u'%' && argument[1].isLetter();
}

} // namespace

bool DesktopEntry::startsIn(const QStringList &desktops) const
{
    if (hidden)
        return false;
    const auto startsInOne = [&](const QString &desktop) {
        if (onlyShowIn && !onlyShowIn->contains(desktop))
            return false;
        if (notShowIn.contains(desktop))
            return false;
        return !(gnomeAutostartDisabled && gnomeSessionDesktops().contains(desktop));
    };
    if (!desktops.isEmpty()) {
        // The desktop specification: any listed desktop in OnlyShowIn shows
        // it, any in NotShowIn hides it.
        const bool onlyShown = !onlyShowIn
            || std::any_of(desktops.begin(), desktops.end(), [&](const QString &d) { return onlyShowIn->contains(d); });
        const bool notShown = std::any_of(desktops.begin(), desktops.end(),
                                          [&](const QString &d) { return notShowIn.contains(d); });
        const bool gnomeOff = gnomeAutostartDisabled
            && std::any_of(desktops.begin(), desktops.end(),
                           [](const QString &d) { return gnomeSessionDesktops().contains(d); });
        return onlyShown && !notShown && !gnomeOff;
    }
    // No session to ask: the entry is left out only when no desktop starts it.
    if (onlyShowIn)
        return std::any_of(onlyShowIn->begin(), onlyShowIn->end(), startsInOne);
    return true;
}

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes, QString *problem)
{
    const auto refuse = [&](const char *why) -> std::optional<DesktopEntry> {
        if (problem)
            *problem = QString::fromLatin1(why);
        return std::nullopt;
    };
    const QString text = configText(bytes);

    DesktopEntry entry;
    bool seenGroup = false;
    bool inMainGroup = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return refuse("a group header is not closed");
            const bool isMain = line == u"[Desktop Entry]";
            if (!seenGroup && !isMain)
                return refuse("the first group is not [Desktop Entry]");
            seenGroup = true;
            inMainGroup = isMain;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            return refuse("a line is neither a key, a group nor a comment");
        if (!seenGroup)
            return refuse("a key comes before the first group");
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
            entry.hidden = isTrueValue(value);
        else if (key == u"X-GNOME-Autostart-enabled")
            entry.gnomeAutostartDisabled = isFalseValue(value);
        else if (key == u"OnlyShowIn")
            entry.onlyShowIn = listValue(unescapedValue(value));
        else if (key == u"NotShowIn")
            entry.notShowIn = listValue(unescapedValue(value));
        else if (key == u"Type")
            entry.type = value.toString();
        else if (key == u"Icon")
            entry.icon = unescapedValue(value);
        else if (key == u"NoDisplay")
            entry.noDisplay = isTrueValue(value);
        else if (key == u"StartupWMClass")
            entry.startupWmClass = unescapedValue(value);
    }
    if (!seenGroup)
        return refuse("there is no [Desktop Entry] group");
    return entry;
}

std::optional<QStringList> execArguments(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inWord = false;
    bool quoted = false;
    const QStringView text(exec);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a backslash escapes one of " ` $ and itself.
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < text.size() && QStringView(u"\"`$\\").contains(text[i + 1]))
                current += text[++i];
            else
                current += c;
        } else if (c == u'"') {
            quoted = true;
            inWord = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                arguments.append(std::exchange(current, QString()));
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        arguments.append(current);
    arguments.removeIf([](const QString &argument) { return isFieldCode(argument); });
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return std::nullopt;
    return arguments;
}

} // namespace nuvrel
