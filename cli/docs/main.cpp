#include "cli/Commands.h"
#include "cli/ManualPage.h"
#include "cli/ShellCompletion.h"
#include "cli/Tool.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size()
        && file.flush();
}

} // namespace

// Writes nuvrel-cli's manual page and completion scripts at build time, from
// the tables that the tool itself prints --help from.
// Usage: nuvrel-cli-docs VERSION MAN_PAGE BASH_COMPLETION ZSH_COMPLETION
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        QTextStream(stderr) << "usage: nuvrel-cli-docs VERSION MAN_PAGE BASH_COMPLETION ZSH_COMPLETION\n";
        return 2;
    }
    using namespace nuvrel::cli;
    const bool written = write(arguments[2], manualPage(allCommands(), commonOptions(), arguments[1]))
        && write(arguments[3], bashCompletion(allCommands(), commonOptions()))
        && write(arguments[4], zshCompletion(allCommands(), commonOptions()));
    if (!written) {
        QTextStream(stderr) << "nuvrel-cli-docs: could not write the pages\n";
        return 1;
    }
    return 0;
}
