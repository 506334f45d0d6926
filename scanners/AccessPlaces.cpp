#include "platform/FileInfo.h"
#include "scanners/ShellLine.h"
#include "scanners/StartupPlaces.h"

#include <QRegularExpression>

namespace nuvrel {
namespace {

bool isBlankOrComment(const QString &text)
{
    return text.isEmpty() || text.startsWith(u'#');
}

bool isKeyType(QStringView word)
{
    static const QRegularExpression type(
        QStringLiteral("^(ssh-[a-z0-9]+|ecdsa-sha2-[a-z0-9]+|sk-[a-z0-9-]+@openssh\\.com)"
                       "(-cert-v01@openssh\\.com)?$"));
    return type.match(word).hasMatch();
}

// The options in front of a key end at the first space outside quotes.
qsizetype optionsEnd(const QString &text)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && quoted)
            ++i;
        else if (text[i] == u'"')
            quoted = !quoted;
        else if (!quoted && (text[i] == u' ' || text[i] == u'\t'))
            return i;
    }
    return -1;
}

// One key of authorized_keys: a plain key lets its holder log in; options
// can make every login run a command or set the linker's variables.
LineVerdict authorizedKeyLine(const QString &line)
{
    const QString text = line.trimmed();
    if (isBlankOrComment(text))
        return LineVerdict::skipped();
    const QString first = text.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    if (isKeyType(first))
        return {};
    const qsizetype end = optionsEnd(text);
    const QString options = end < 0 ? QString() : text.first(end);
    const QString key = end < 0 ? QString() : text.sliced(end).trimmed().section(u' ', 0, 0);
    if (options.isEmpty() || !isKeyType(key))
        return LineVerdict::raising(QStringLiteral("Unparsable key line"), SafetyLevel::moderate);
    LineVerdict verdict;
    static const QRegularExpression command(QStringLiteral("(^|,)command=\"((?:[^\"\\\\]|\\\\.)*)\""));
    if (const QRegularExpressionMatch match = command.match(options); match.hasMatch()) {
        verdict.issues << QStringLiteral("Key runs a command at every login");
        verdict.level = SafetyLevel::caution;
    }
    if (options.contains(QRegularExpression(QStringLiteral("environment=\"LD_")))) {
        verdict.issues << QStringLiteral("Key sets the linker's variables");
        verdict.level = SafetyLevel::caution;
    }
    return verdict;
}

// A line of sudoers: a comment, an include, Defaults, an alias or a user
// specification; anything else is something sudo itself refuses.
LineVerdict sudoersLine(const QString &line)
{
    static const QRegularExpression include(QStringLiteral("^[#@]include(dir)?\\s"));
    static const QRegularExpression alias(QStringLiteral("^(User|Runas|Host|Cmnd|Cmd)_Alias\\s+[A-Z][A-Z0-9_]*\\s*="));
    static const QRegularExpression specification(
        QStringLiteral("^(\\S+(\\s*,\\s*\\S+)*)\\s+\\S+(\\s*,\\s*\\S+)*\\s*=\\s*(.+)$"));
    static const QRegularExpression runAs(QStringLiteral("^\\([^)]*\\)\\s*"));
    static const QRegularExpression tag(QStringLiteral("^[A-Z_]+:\\s*"));
    const QString text = line.trimmed();
    if (include.match(text).hasMatch())
        return {};
    if (isBlankOrComment(text))
        return LineVerdict::skipped();
    if (text.startsWith(QLatin1String("Defaults"))) {
        if (text.contains(QLatin1String("LD_PRELOAD")) || text.contains(QLatin1String("LD_LIBRARY_PATH")))
            return LineVerdict::raising(QStringLiteral("Keeps the linker's variables for root"), SafetyLevel::caution,
                                        Category::dynamicLinker);
        return {};
    }
    if (alias.match(text).hasMatch())
        return {};
    const QRegularExpressionMatch match = specification.match(text);
    if (!match.hasMatch())
        return LineVerdict::raising(QStringLiteral("Unparsable sudoers line"), SafetyLevel::moderate);
    QString commands = match.captured(4).trimmed();
    commands.remove(runAs);
    bool withoutPassword = false;
    for (QRegularExpressionMatch found = tag.match(commands); found.hasMatch(); found = tag.match(commands)) {
        withoutPassword = withoutPassword || found.captured(0).startsWith(QLatin1String("NOPASSWD"));
        commands.remove(0, found.capturedLength());
    }
    const QStringList list = commands.split(u',', Qt::SkipEmptyParts);
    const bool everything = std::any_of(list.begin(), list.end(),
                                        [](const QString &c) { return c.trimmed() == u"ALL"; });
    if (withoutPassword && everything)
        return LineVerdict::raising(QStringLiteral("Root without a password for %1").arg(match.captured(1)),
                                    SafetyLevel::caution);
    return {};
}

// A polkit rule that answers yes without asking which action is wanted
// grants everything to whoever it matches.
void readPolkitRules(PlaceReading &reading, const QByteArray &location)
{
    const Category category = Category::access;
    for (const QByteArray &name : reading.names(category, reading.inSystem(location))) {
        const QByteArray file = location + '/' + name;
        if (!name.endsWith(".rules") || reading.isStock(file))
            continue;
        const QByteArray path = reading.inSystem(file);
        const std::optional<QByteArray> content = reading.read(category, path);
        if (!content)
            continue;
        const bool looksAtAction = content->contains("action.id") || content->contains("action.lookup");
        reading.judgeText(category, path, *content, [&](const QString &line) {
            const QString text = line.trimmed();
            if (text.isEmpty() || text.startsWith(QLatin1String("//")))
                return LineVerdict::skipped();
            if (!looksAtAction && text.contains(QLatin1String("polkit.Result.YES")))
                return LineVerdict::raising(QStringLiteral("Allows every action without asking"), SafetyLevel::caution);
            return LineVerdict{};
        });
    }
}

// The folders PAM loads a module named without a folder from.
QList<QByteArray> pamModuleFolders(PlaceReading &reading)
{
    QList<QByteArray> folders;
    for (const QByteArray &lib : {QByteArray("/usr/lib"), QByteArray("/lib")}) {
        for (const QByteArray &name : directoryChildren(reading.inSystem(lib))) {
            if (name.contains("-linux-"))
                folders.append(lib + '/' + name + "/security");
        }
        folders.append(lib + "/security");
    }
    return folders;
}

LineVerdict pamLine(const QString &line, const QList<QByteArray> &moduleFolders, const Locations &locations)
{
    const QString text = line.trimmed();
    if (isBlankOrComment(text))
        return LineVerdict::skipped();
    if (text.startsWith(u'@'))
        return {};
    QString rest = text;
    const QString type = rest.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    rest = rest.sliced(type.size()).trimmed();
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        rest = close < 0 ? QString() : rest.sliced(close + 1).trimmed();
    } else {
        rest = rest.section(QRegularExpression(QStringLiteral("\\s+")), 1);
    }
    const QStringList words = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString module = words.first();
    LineVerdict verdict;
    if (module == u"pam_exec.so" || module.endsWith(u"/pam_exec.so")) {
        verdict.issues << QStringLiteral("Runs a program at every login");
        verdict.level = SafetyLevel::caution;
        for (const QString &word : words.mid(1)) {
            if (word.startsWith(u'/')) {
                verdict.program = word;
                break;
            }
        }
        return verdict;
    }
    QString found = module;
    if (!module.startsWith(u'/')) {
        for (const QByteArray &folder : moduleFolders) {
            const QByteArray location = folder + '/' + module.toUtf8();
            if (pathExists(locations.inSystem(location))) {
                found = QString::fromUtf8(location);
                break;
            }
        }
    }
    if (!found.startsWith(u'/'))
        return verdict;
    verdict.program = found;
    verdict.unpackagedIssue = QStringLiteral("Module that no package ships");
    verdict.unpackagedLevel = SafetyLevel::caution;
    verdict.missingProgramIsHarmless = true;
    return verdict;
}

} // namespace

void readAccessPlaces(PlaceReading &reading)
{
    const Category category = Category::access;
    for (const char *file : {".ssh/authorized_keys", ".ssh/authorized_keys2"}) {
        if (const QByteArray path = reading.inHome(file); !path.isEmpty())
            reading.readLines(category, path, {}, authorizedKeyLine);
    }
    if (const QByteArray rc = reading.inHome(".ssh/rc"); !rc.isEmpty())
        reading.readScript(category, rc, {}, QStringLiteral("Runs at every SSH login"), false);

    reading.readLines(category, reading.inSystem("/etc/sudoers"), "/etc/sudoers", sudoersLine, true);
    for (const QByteArray &name : reading.names(category, reading.inSystem("/etc/sudoers.d"))) {
        // sudo skips names with a dot or ending in ~.
        if (!name.contains('.') && !name.endsWith('~'))
            reading.readLines(category, reading.inSystem("/etc/sudoers.d/" + name), "/etc/sudoers.d/" + name,
                              sudoersLine, true);
    }

    // Only the accounts with UID 0 are remembered: they are who is root.
    reading.readLines(category, reading.inSystem("/etc/passwd"), {}, [](const QString &line) {
        const QStringList fields = line.split(u':');
        if (fields.size() < 4 || fields.at(2).trimmed() != u"0")
            return LineVerdict::skipped();
        if (fields.first() == u"root")
            return LineVerdict{};
        return LineVerdict::raising(QStringLiteral("Another account with UID 0"), SafetyLevel::caution);
    });

    readPolkitRules(reading, "/etc/polkit-1/rules.d");
    readPolkitRules(reading, "/usr/share/polkit-1/rules.d");

    const QList<QByteArray> moduleFolders = pamModuleFolders(reading);
    const LineJudge pam = [&](const QString &line) { return pamLine(line, moduleFolders, reading.locations()); };
    for (const QByteArray &name : reading.names(category, reading.inSystem("/etc/pam.d")))
        reading.readLines(category, reading.inSystem("/etc/pam.d/" + name), "/etc/pam.d/" + name, pam, true);
}

} // namespace nuvrel
