#include "cli/Commands.h"
#include "cli/ManualPage.h"
#include "cli/ShellCompletion.h"
#include "cli/Tool.h"
#include "support/CliRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvrel;
using namespace nuvrel::cli;

// nuvrel-cli's manual page and completions are written from the tables that
// print --help: whatever --help lists, they list too, a command added to the
// table included.
class CliDocsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void manualPageRendersWithoutWarnings();
    void manualPageListsWhatHelpLists();
    void bashCompletesWhatHelpLists();
    void bashCompletesFoldersAndFiles();
    void zshCompletionIsValidAndComplete();
    void aNewCommandInTheTableIsDocumented();

private:
    // Command names in the order of "nuvrel-cli --help".
    QStringList helpCommands() const;
    // The option names of "nuvrel-cli COMMAND --help".
    QStringList helpOptions(const QString &command) const;
    // bash's completions for the words typed so far (the last one being
    // completed) with the generated script loaded.
    QStringList bashCompletions(const QStringList &words) const;
    QString write(const QString &name, const QByteArray &content) const;

    QTemporaryDir m_dir;
};

void CliDocsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(helpCommands().size() >= 10);
}

QStringList CliDocsTest::helpCommands() const
{
    const testing::CliRun help = testing::runCli({"--help"});
    const QString commands = help.out.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QStringList names;
    for (const QString &line : commands.split(u'\n', Qt::SkipEmptyParts))
        names << line.simplified().section(u' ', 0, 0);
    return names;
}

QStringList CliDocsTest::helpOptions(const QString &command) const
{
    const testing::CliRun help = testing::runCli({command.toUtf8(), "--help"});
    QStringList names;
    static const QRegularExpression option(QStringLiteral("^  (--[a-z-]+)"), QRegularExpression::MultilineOption);
    for (auto match = option.globalMatch(help.out); match.hasNext();)
        names << match.next().captured(1);
    return names;
}

QString CliDocsTest::write(const QString &name, const QByteArray &content) const
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

QStringList CliDocsTest::bashCompletions(const QStringList &words) const
{
    const QString script = write(QStringLiteral("nuvrel-cli.bash"), bashCompletion(allCommands(), commonOptions()));
    QStringList quoted;
    for (const QString &word : words)
        quoted << QLatin1Char('\'') + word + QLatin1Char('\'');
    QProcess bash;
    bash.setWorkingDirectory(m_dir.path());
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("--norc"), QStringLiteral("-c"),
                QStringLiteral(
                    ". '%1' && COMP_WORDS=(%2) && COMP_CWORD=%3 && _nuvrel_cli && printf '%s\\n' \"${COMPREPLY[@]}\"")
                    .arg(script, quoted.join(u' '))
                    .arg(words.size() - 1)});
    if (!bash.waitForFinished(10000) || bash.exitCode() != 0)
        return {QStringLiteral("<bash failed: %1>").arg(QString::fromUtf8(bash.readAllStandardError()))};
    QStringList completions = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    completions.sort();
    return completions;
}

void CliDocsTest::manualPageRendersWithoutWarnings()
{
    const QString page = write(QStringLiteral("nuvrel-cli.1"), manualPage(allCommands(), commonOptions(), "1.2.3"));
    QProcess groff;
    groff.start(QStringLiteral("groff"),
                {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"), QStringLiteral("-z"), page});
    QVERIFY(groff.waitForFinished(10000));
    QCOMPARE(groff.exitCode(), 0);
    QCOMPARE(groff.readAllStandardError(), QByteArray());
}

void CliDocsTest::manualPageListsWhatHelpLists()
{
    const QString page = write(QStringLiteral("nuvrel-cli.1"), manualPage(allCommands(), commonOptions(), "1.2.3"));
    // As a user reads it: man renders the page file (wide, so that nothing
    // is hyphenated).
    QProcess man;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("1000"));
    environment.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    man.setProcessEnvironment(environment);
    man.start(QStringLiteral("man"), {QStringLiteral("-E"), QStringLiteral("ascii"), QStringLiteral("-l"), page});
    QVERIFY(man.waitForFinished(10000));
    QCOMPARE(man.exitCode(), 0);
    const QString text = QString::fromUtf8(man.readAllStandardOutput());
    QVERIFY(text.contains(QStringLiteral("nuvrel-cli - read this computer")));
    QVERIFY(text.contains(QStringLiteral("Nuvrel 1.2.3")));
    for (const QString &command : helpCommands()) {
        QVERIFY2(text.contains(QStringLiteral("\n       ") + command), qPrintable(command));
        for (const QString &option : helpOptions(command))
            QVERIFY2(text.contains(option), qPrintable(command + u' ' + option));
    }
}

void CliDocsTest::bashCompletesWhatHelpLists()
{
    QStringList expected = helpCommands() << QStringLiteral("--help");
    expected.sort();
    QCOMPARE(bashCompletions({QStringLiteral("nuvrel-cli"), QString()}), expected);
    for (const QString &command : helpCommands()) {
        QStringList options = helpOptions(command);
        options.sort();
        QCOMPARE(bashCompletions({QStringLiteral("nuvrel-cli"), command, QStringLiteral("--")}), options);
    }
}

void CliDocsTest::bashCompletesFoldersAndFiles()
{
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("somefolder")));
    QVERIFY(!write(QStringLiteral("somefile.png"), "x").isEmpty());
    QCOMPARE(bashCompletions({QStringLiteral("nuvrel-cli"), QStringLiteral("disk"), QStringLiteral("--home"),
                              QStringLiteral("some")}),
             QStringList{QStringLiteral("somefolder")});
    QCOMPARE(bashCompletions({QStringLiteral("nuvrel-cli"), QStringLiteral("thumbnail"), QStringLiteral("some")}),
             (QStringList{QStringLiteral("somefile.png"), QStringLiteral("somefolder")}));
    // A number: nothing to offer.
    QCOMPARE(
        bashCompletions({QStringLiteral("nuvrel-cli"), QStringLiteral("large"), QStringLiteral("--min"), QString()}),
        QStringList());
}

void CliDocsTest::zshCompletionIsValidAndComplete()
{
    const QByteArray script = zshCompletion(allCommands(), commonOptions());
    QVERIFY(script.startsWith("#compdef nuvrel-cli\n"));
    QProcess zsh;
    zsh.start(QStringLiteral("zsh"), {QStringLiteral("-n"), write(QStringLiteral("_nuvrel-cli"), script)});
    QVERIFY2(zsh.waitForFinished(10000), "zsh is needed (scripts/packages.txt)");
    QCOMPARE(zsh.exitCode(), 0);
    for (const QString &command : helpCommands()) {
        QVERIFY2(script.contains("\n    '" + command.toUtf8() + ':'), qPrintable(command));
        QVERIFY2(script.contains("\n    " + command.toUtf8() + ")\n"), qPrintable(command));
        for (const QString &option : helpOptions(command))
            QVERIFY2(script.contains('\'' + option.toUtf8() + '[') || script.contains('\'' + option.toUtf8() + "=["),
                     qPrintable(command + u' ' + option));
    }
}

void CliDocsTest::aNewCommandInTheTableIsDocumented()
{
    QList<Command> commands = allCommands();
    commands.append(Command{"restore-all",
                            QStringLiteral("Puts back what was removed; it's a test"),
                            {{"--from", "DIR", QStringLiteral("where the copies are [kept]")}},
                            {},
                            {}});
    const QByteArray page = manualPage(commands, commonOptions(), "1");
    QVERIFY(page.contains("\\fBrestore\\-all\\fR\nPuts back what was removed; it's a test.\n"));
    QVERIFY(page.contains("\\fB\\-\\-from\\fR \\fIDIR\\fR\nWhere the copies are [kept].\n"));
    const QByteArray bash = bashCompletion(commands, commonOptions());
    QVERIFY(bash.contains(" restore-all --help'"));
    QVERIFY(bash.contains("restore-all) options='--from --home"));
    QVERIFY(bash.contains("--from|--home|--keep-folder|--reference|--system-root) COMPREPLY=($(compgen -d"));
    const QByteArray zsh = zshCompletion(commands, commonOptions());
    QVERIFY(zsh.contains("'restore-all:Puts back what was removed; it'\\''s a test'"));
    QVERIFY(zsh.contains("'--from=[where the copies are \\[kept\\]]:DIR:_directories'"));
}

QTEST_GUILESS_MAIN(CliDocsTest)
#include "tst_cli_docs.moc"
