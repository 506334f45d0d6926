/*
 * Writes, reads and removes Nuvrel's XDG autostart desktop entry. enable turns the program path
 * into an Exec value through execLine, which rejects non-UTF-8 and control characters and then
 * quotes and escapes through execArgument. It next makes the autostart folders with makeFolders,
 * and only then writes the file atomically. isEnabled reads the entry with a size bound and looks
 * for the two lines that switch it off. disable unlinks it.
 */
#include "platform/LoginItem.h"

#include "platform/AtomicFile.h"
#include "platform/BoundedFileRead.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel::LoginItem {
namespace {

constexpr char backgroundOption[] = "--background";

// Desktop entries are small; anything bigger is not one we could have written.
constexpr qint64 kMaxEntryBytes = 64 * 1024;

// Characters that make an Exec argument need quotes.
bool isReserved(QChar c)
{
    return QStringView(u" \t\"'\\><~|&;$*?#()`").contains(c);
}

// One Exec argument: quoted when needed (inside quotes " ` $ \ take a
// backslash), then escaped as a string value (\ doubled) with % doubled so
// that it is not read as a field code.
QString execArgument(const QString &argument)
{
    QString quoted = argument;
    // Only an argument with a reserved character is quoted, so a plain path such as
    // /usr/bin/nuvrel passes through unchanged apart from the escaping below.
    if (std::any_of(argument.begin(), argument.end(), isReserved)) {
        quoted.clear();
        for (QChar c : argument) {
            if (QStringView(u"\"`$\\").contains(c))
                quoted += u'\\';
            quoted += c;
        }
        quoted = u'"' + quoted + u'"';
    }
    // For the argument a b\c: the space forces quotes, the loop gives "a b\\c", and doubling each
    // backslash as a string value gives "a b\\\\c". A % anywhere becomes %%.
    return quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("%%"));
}

bool makeFolders(const QByteArray &folder)
{
    if (folder.isEmpty())
        return false;
    const qsizetype slash = folder.lastIndexOf('/');
    // Tries the folder itself first. ENOENT means a parent is missing, so the parent chain is made
    // and the mkdir retried. New folders get mode 0700.
    if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
        return true;
    // slash <= 0 means there is no parent left to make, as with "/x" or a name without a slash.
    if (errno != ENOENT || slash <= 0)
        return false;
    return makeFolders(folder.left(slash)) && (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST);
}

bool isTurnedOff(const QByteArray &content)
{
    for (const QByteArray &line : content.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Lines are compared whole after trimming, so only these exact key=value forms count as
        // switched off.
        if (trimmed == "Hidden=true" || trimmed == "X-GNOME-Autostart-enabled=false")
            return true;
    }
    return false;
}

QByteArray folderOf(const QByteArray &path)
{
    return path.left(path.lastIndexOf('/'));
}

} // namespace

QByteArray path(const Locations &locations)
{
    return locations.configHome + "/autostart/nuvrel.desktop";
}

std::optional<QString> execLine(const QByteArray &program)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(program);
    // An empty path is refused along with bytes that do not decode as UTF-8.
    if (decoder.hasError() || program.isEmpty())
        return std::nullopt;
    // A control character such as a newline would end the Exec key early and break the entry's
    // line structure.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    // For example, /opt/My App/nuvrel becomes "/opt/My App/nuvrel" --background.
    return execArgument(text) + u' ' + QLatin1String(backgroundOption);
}

QStringList command(const QByteArray &program)
{
    // Plain, unquoted words: what the session gets back after parsing the Exec line written by
    // enable.
    return {QString::fromUtf8(program), QLatin1String(backgroundOption)};
}

bool isEnabled(const Locations &locations)
{
    const std::optional<QByteArray> content = readRegularFile(path(locations), kMaxEntryBytes);
    // When readRegularFile gives nothing, or the entry is over 64 KiB, the login item counts as
    // not enabled.
    return content && !isTurnedOff(*content);
}

bool enable(const Locations &locations, const QByteArray &program)
{
    const std::optional<QString> exec = execLine(program);
    if (!exec)
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Nuvrel\n"
                                         "Comment=Nuvrel in the background: tray icon and notifications\n"
                                         "Exec=%1\n"
                                         "Icon=org.nuvrel.Nuvrel\n"
                                         "Terminal=false\n")
                              .arg(*exec);
    const QByteArray target = path(locations);
    // The && stops the write when the folder cannot be made, so nothing at the path changes.
    return makeFolders(folderOf(target)) && writeFileAtomically(target, entry.toUtf8());
}

bool disable(const Locations &locations)
{
    // ENOENT counts as success, since no entry remains either way.
    return ::unlink(path(locations).constData()) == 0 || errno == ENOENT;
}

} // namespace nuvrel::LoginItem

namespace nuvrel {

QByteArray nuvrelExecutable()
{
    // encodeName turns the application folder into local 8-bit bytes, to match the byte paths used
    // elsewhere.
    return QFile::encodeName(QCoreApplication::applicationDirPath()) + "/nuvrel";
}

} // namespace nuvrel
