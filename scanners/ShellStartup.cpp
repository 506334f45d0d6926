#include "scanners/ShellLine.h"
#include "scanners/StartupPlaces.h"

namespace nuvrel {
namespace {

bool isBlankOrComment(const QString &line)
{
    const QString text = line.trimmed();
    return text.isEmpty() || text.startsWith(u'#');
}

// A linker variable set in a file every session or program reads.
bool judgeLinkerVariable(const QString &line, LineVerdict &verdict)
{
    const QString variable = linkerVariableSet(line);
    if (variable.isEmpty())
        return false;
    verdict.issues << QStringLiteral("Sets %1 for every program").arg(variable);
    verdict.level = isPreloadVariable(variable) ? SafetyLevel::caution : SafetyLevel::moderate;
    verdict.category = Category::dynamicLinker;
    return true;
}

} // namespace

// An ordinary edit (an alias, a PATH line, a prompt) raises nothing; a
// download run, hidden code, a linker variable or a program sent to the
// background does.
LineVerdict shellStartupLine(const QString &line, const Locations &locations)
{
    if (isBlankOrComment(line))
        return LineVerdict::skipped();
    LineVerdict verdict;
    if (judgeLinkerVariable(line, verdict))
        return verdict;
    verdict.issues = shellCodeIssues(line);
    if (!verdict.issues.isEmpty())
        verdict.level = SafetyLevel::caution;
    if (startsInBackground(line)) {
        verdict.issues << QStringLiteral("Starts a program in the background");
        verdict.program = shellLineProgram(line, locations, systemCommandFolders());
    }
    return verdict;
}

void readShellStartup(PlaceReading &reading)
{
    const Category category = Category::shellStartup;
    const LineJudge shell = [&](const QString &line) { return shellStartupLine(line, reading.locations()); };
    const LineJudge environment = [](const QString &line) {
        if (isBlankOrComment(line))
            return LineVerdict::skipped();
        LineVerdict verdict;
        judgeLinkerVariable(line, verdict);
        return verdict;
    };
    for (const char *file : {".bashrc", ".bash_profile", ".bash_login", ".bash_logout", ".profile", ".zshenv", ".zshrc",
                             ".zprofile", ".zlogin", ".config/fish/config.fish"}) {
        if (const QByteArray path = reading.inHome(file); !path.isEmpty())
            reading.readLines(category, path, {}, shell, true);
    }
    const QByteArray fishConf = reading.inHome(".config/fish/conf.d");
    for (const QByteArray &name : reading.names(category, fishConf)) {
        if (name.endsWith(".fish"))
            reading.readLines(category, fishConf + '/' + name, {}, shell, true);
    }
    for (const char *location : {"/etc/profile", "/etc/bash.bashrc", "/etc/zsh/zshenv", "/etc/zsh/zprofile",
                                 "/etc/zsh/zshrc", "/etc/zsh/zlogin", "/etc/fish/config.fish"})
        reading.readLines(category, reading.inSystem(location), location, shell, true);
    for (const QByteArray &name : reading.names(category, reading.inSystem("/etc/profile.d"))) {
        if (name.endsWith(".sh"))
            reading.readLines(category, reading.inSystem("/etc/profile.d/" + name), "/etc/profile.d/" + name, shell,
                              true);
    }

    for (const char *location : {"/etc/environment", "/etc/security/pam_env.conf"})
        reading.readLines(category, reading.inSystem(location), location, environment);
    if (const QByteArray path = reading.inHome(".pam_environment"); !path.isEmpty())
        reading.readLines(category, path, {}, environment);
    const QByteArray environmentD = reading.inHome(".config/environment.d");
    for (const QByteArray &name : reading.names(category, environmentD)) {
        if (name.endsWith(".conf"))
            reading.readLines(category, environmentD + '/' + name, {}, environment);
    }
}

} // namespace nuvrel
