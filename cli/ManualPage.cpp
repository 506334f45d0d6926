#include "cli/ManualPage.h"

namespace nuvrel::cli {
namespace {

// Text as roff shows it literally: backslashes escaped, an ellipsis as three
// dots (no glyph in ASCII output), other non-ASCII characters named by code
// point (groff reads its input as Latin-1 otherwise), and a
// line that would start with a control character guarded.
QString roffText(const QString &text)
{
    QString escaped;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\\')
            escaped += QStringLiteral("\\e");
        else if (c == U'\u2026')
            escaped += QStringLiteral("...");
        else if (c > 0x7f)
            escaped += QStringLiteral("\\[u%1]").arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'));
        else
            escaped += QChar(c);
    }
    if (escaped.startsWith(u'.') || escaped.startsWith(u'\''))
        escaped.prepend(QStringLiteral("\\&"));
    return escaped;
}

// A command, option or value name: its hyphens are the ASCII ones a user
// types, not the typographic hyphens of prose.
QString roffName(const QByteArray &name)
{
    return roffText(QString::fromLatin1(name)).replace(u'-', QStringLiteral("\\-"));
}

// A sentence of the tables (written as a help line) as one in a page.
QString sentence(const QString &text)
{
    QString result = text;
    if (!result.isEmpty())
        result[0] = result[0].toUpper();
    if (!result.endsWith(u'.'))
        result += u'.';
    return result;
}

void writeOptions(QString &page, const QList<OptionSpec> &options)
{
    for (const OptionSpec &option : options) {
        page += QStringLiteral(".TP\n\\fB") + roffName(option.name) + QStringLiteral("\\fR");
        if (!option.valueName.isEmpty())
            page += QStringLiteral(" \\fI") + roffName(option.valueName) + QStringLiteral("\\fR");
        page += u'\n' + roffText(sentence(option.help)) + u'\n';
    }
}

} // namespace

QByteArray manualPage(const QList<Command> &commands, const QList<OptionSpec> &commonOptions, const QString &version)
{
    QString page;
    page += QStringLiteral(".TH NUVREL\\-CLI 1 \"\" \"Nuvrel %1\" \"User Commands\"\n").arg(roffText(version));
    page += QStringLiteral(".SH NAME\n"
                           "nuvrel\\-cli \\- read this computer the way Nuvrel does\n"
                           ".SH SYNOPSIS\n"
                           ".B nuvrel\\-cli\n"
                           ".I COMMAND\n"
                           ".RI [ options ]\n"
                           ".br\n"
                           ".B nuvrel\\-cli\n"
                           ".RI [ COMMAND ]\n"
                           ".B \\-\\-help\n"
                           ".SH DESCRIPTION\n"
                           "\\fBnuvrel\\-cli\\fR reads this computer the way the Nuvrel application does and prints "
                           "what it finds, as a table or, with \\fB\\-\\-json\\fR, as JSON.\n"
                           "It changes nothing unless a command says so and is told to go ahead.\n"
                           ".SH COMMANDS\n");
    for (const Command &command : commands) {
        page += QStringLiteral(".TP\n\\fB") + roffName(command.name) + QStringLiteral("\\fR");
        if (!command.positionalName.isEmpty())
            page += QStringLiteral(" \\fI") + roffName(command.positionalName) + QStringLiteral("\\fR...");
        page += u'\n' + roffText(sentence(command.summary)) + u'\n';
        if (!command.options.isEmpty()) {
            page += QStringLiteral(".RS\n");
            writeOptions(page, command.options);
            page += QStringLiteral(".RE\n");
        }
    }
    page += QStringLiteral(".SH OPTIONS\nEvery command takes these options besides its own.\n");
    writeOptions(page, commonOptions);
    page += QStringLiteral(".SH EXIT STATUS\n"
                           ".TP\n0\nSuccess.\n"
                           ".TP\n1\nThe work failed.\n"
                           ".TP\n2\nA usage error: an unknown command or option, a bad number, a missing folder.\n"
                           ".SH SEE ALSO\n"
                           ".BR nuvrel (1)\n");
    return page.toUtf8();
}

} // namespace nuvrel::cli
