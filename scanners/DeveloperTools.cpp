#include "scanners/LaunchRules.h"
#include "scanners/ShellLine.h"
#include "scanners/StartupPlaces.h"

#include <QRegularExpression>

namespace nuvrel {
namespace {

// Git's configuration: the keys that make every git command in every
// repository run something besides git.
class GitConfig
{
public:
    explicit GitConfig(const Locations &locations) : m_locations(locations) {}

    LineVerdict operator()(const QString &line)
    {
        static const QRegularExpression section(QStringLiteral("^\\[\\s*([A-Za-z0-9.-]+)"));
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(u'#') || text.startsWith(u';'))
            return LineVerdict::skipped();
        if (const QRegularExpressionMatch match = section.match(text); match.hasMatch()) {
            m_section = match.captured(1).toLower();
            return {};
        }
        const qsizetype equals = text.indexOf(u'=');
        if (equals <= 0)
            return {};
        const QString key = m_section + u'.' + text.first(equals).trimmed().toLower();
        QString value = withoutShellComment(text.sliced(equals + 1)).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.sliced(1, value.size() - 2);
        LineVerdict verdict;
        if (key == u"core.hookspath") {
            verdict.issues << QStringLiteral("Git runs the hooks of this folder in every repository");
            verdict.level = isInTemporaryFolder(value) ? SafetyLevel::caution : SafetyLevel::moderate;
        } else if (key == u"core.pager" || key == u"core.sshcommand"
                   || (key == u"core.fsmonitor" && value != u"true" && value != u"false")) {
            judgeCommand(value, verdict);
        } else if (m_section == u"alias" && value.startsWith(u'!')) {
            judgeCommand(value.sliced(1), verdict);
        }
        return verdict;
    }

private:
    void judgeCommand(const QString &command, LineVerdict &verdict) const
    {
        verdict.issues = shellCodeIssues(command);
        if (!verdict.issues.isEmpty())
            verdict.level = SafetyLevel::caution;
        verdict.program = shellLineProgram(command, m_locations, systemCommandFolders());
    }

    const Locations &m_locations;
    QString m_section;
};

bool startsProcess(const QString &code)
{
    static const QRegularExpression process(QStringLiteral(
        "\\b(subprocess|os\\.system|os\\.popen|os\\.exec\\w*|os\\.spawn\\w*|os\\.fork|pty\\.spawn|Popen|socket)\\b"));
    return process.match(code).hasMatch();
}

// A .pth line that starts with "import" is run at every start of Python;
// others only add a folder to the module path.
LineVerdict pthLine(const QString &line)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(u'#'))
        return LineVerdict::skipped();
    if ((text.startsWith(QLatin1String("import ")) || text.startsWith(QLatin1String("import\t")))
        && startsProcess(text))
        return LineVerdict::raising(QStringLiteral("Starts a process at every Python start"), SafetyLevel::caution);
    return {};
}

void readStartupModule(PlaceReading &reading, const QByteArray &path)
{
    const Category category = Category::developerTool;
    const std::optional<QByteArray> content = reading.read(category, path);
    if (!content)
        return;
    reading.addFinding(category, path, 0, {}, LineVerdict::raising(QStringLiteral("Runs at every Python start")));
    reading.judgeText(category, path, *content, [](const QString &line) {
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            return LineVerdict::skipped();
        if (startsProcess(text))
            return LineVerdict::raising(QStringLiteral("Starts a process at every Python start"), SafetyLevel::caution);
        return LineVerdict{};
    });
}

void readSitePackages(PlaceReading &reading, const QByteArray &path, const QByteArray &location)
{
    const Category category = Category::developerTool;
    for (const QByteArray &name : reading.names(category, path)) {
        const QByteArray file = path + '/' + name;
        const QByteArray fileLocation = location.isEmpty() ? QByteArray() : location + '/' + name;
        if (name.endsWith(".pth"))
            reading.readLines(category, file, fileLocation, pthLine);
        else if ((name == "sitecustomize.py" || name == "usercustomize.py") && !reading.isStock(fileLocation))
            readStartupModule(reading, file);
    }
}

} // namespace

void readDeveloperTools(PlaceReading &reading)
{
    const Category category = Category::developerTool;
    for (const char *file : {".gitconfig", ".config/git/config"}) {
        if (const QByteArray path = reading.inHome(file); !path.isEmpty()) {
            GitConfig config(reading.locations());
            reading.readLines(category, path, {}, std::ref(config), true);
        }
    }
    GitConfig systemConfig(reading.locations());
    reading.readLines(category, reading.inSystem("/etc/gitconfig"), "/etc/gitconfig", std::ref(systemConfig), true);

    const QByteArray userLib = reading.inHome(".local/lib");
    for (const QByteArray &name : reading.names(category, userLib)) {
        if (name.startsWith("python"))
            readSitePackages(reading, userLib + '/' + name + "/site-packages", {});
    }
    readSitePackages(reading, reading.inSystem("/usr/lib/python3/dist-packages"), "/usr/lib/python3/dist-packages");
    for (const QByteArray &name : reading.names(category, reading.inSystem("/usr/local/lib"))) {
        if (name.startsWith("python")) {
            const QByteArray location = "/usr/local/lib/" + name + "/dist-packages";
            readSitePackages(reading, reading.inSystem(location), location);
        }
    }
}

} // namespace nuvrel
