/*
 * Tests the nuvrel command-line tool at two levels: the argument, count, JSON, progress-bar, table
 * and escaping helpers are called in-process, while the disk, perf, battery, junk and review
 * commands run as a separate binary through runCliBinary and are judged by exit code, standard
 * output and standard error. Before each test, init builds a fresh FixturePlatform. Its home and
 * system-root folders are handed to the binary with --home and --system-root, so files written
 * there are what the commands read. The disk tests check the binary's figures against the df
 * program's readings of the same volume.
 */
#include "app/model/ByteCount.h"
#include "app/model/PreferenceKeys.h"
#include "cli/CommandLine.h"
#include "cli/Findings.h"
#include "cli/JsonStream.h"
#include "cli/ProgressBar.h"
#include "cli/TextTable.h"
#include "support/CliRun.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>
#include <limits>
#include <unistd.h>

using namespace nuvrel;
using testing::BinaryRun;
using testing::runCliBinary;
using namespace nuvrel::cli;

namespace {

// df's figures for the volume holding path, in bytes: (size, available).
std::optional<std::pair<qint64, qint64>> dfFigures(const QByteArray &path)
{
    // Runs df synchronously; a 30-second timeout or a non-zero exit yields no figures, and callers
    // turn that into a test failure.
    QProcess df;
    // -B1 makes df count in single bytes and --output limits each row to the two wanted columns;
    // decodeName turns the byte path into the QString that QProcess needs.
    df.start(QStringLiteral("df"), {"-B1", "--output=size,avail", QFile::decodeName(path)});
    if (!df.waitForFinished(30'000) || df.exitCode() != 0)
        return std::nullopt;
    // The first line is df's header and the figures are on the second; value(1) gives an empty
    // array when df printed no second line, and the field count check then rejects it.
    const QList<QByteArray> lines = df.readAllStandardOutput().trimmed().split('\n');
    // simplified collapses df's column padding into single spaces, so a padded row of two numbers
    // splits into exactly two fields.
    const QList<QByteArray> fields = lines.value(1).simplified().split(' ');
    if (fields.size() != 2)
        return std::nullopt;
    return std::pair{fields[0].toLongLong(), fields[1].toLongLong()};
}

} // namespace

// Qt Test case: each private slot is a test function, and each slot ending in _data supplies the
// rows for the slot of the same name.
class CliTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void parseArguments_data();
    void parseArguments();
    void parseCount_data();
    void parseCount();
    void folderOption();
    void findingAsJson();
    void nonUtf8PathSurvivesJson();
    void streamedFindingsAreTheDocument();
    void progressBar();
    void textTable();
    void terminalText_data();
    void terminalText();
    void terminalTextOfBrokenUtf16();
    void forgedNamesStayInTheirRow();
    void usageErrors_data();
    void usageErrors();
    void help_data();
    void help();
    void diskJsonAgreesWithDf();
    void diskTable();
    void perfOnFixture();
    void perfWithoutReadings();
    void battery_data();
    void battery();
    void reviewWithIgnoredPathAndReport();
    void reviewJson();
    void reviewReportThatCannotBeWritten();
    void reviewOfALinuxDesktop();
    void reviewMarksSinceTheLastReview();

private:
    void makeReviewFixture();

    // Recreated by init before every test function, so no test sees files another test wrote.
    std::unique_ptr<FixturePlatform> m_platform;
};

// Qt Test calls this before each test function; a fixture that fails to set up fails that test at
// once.
void CliTest::init()
{
    m_platform = std::make_unique<FixturePlatform>();
    QVERIFY(m_platform->isValid());
}

// Each row is a command line and the exact usage error it must raise; an empty error means parsing
// must succeed.
void CliTest::parseArguments_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown option") << QList<QByteArray>{"--bogus"} << "unknown option '--bogus'";
    QTest::newRow("unknown with value") << QList<QByteArray>{"--bogus=1"} << "unknown option '--bogus'";
    QTest::newRow("missing value") << QList<QByteArray>{"--limit"} << "--limit needs a value (N)";
    QTest::newRow("flag with value") << QList<QByteArray>{"--json=yes"} << "--json takes no value";
    QTest::newRow("stray argument") << QList<QByteArray>{"extra"} << "unexpected argument 'extra'";
    // The separate form and the = form of an option both count, so a second --limit in either form
    // is an error.
    QTest::newRow("given twice") << QList<QByteArray>{"--limit", "1", "--limit=2"} << "--limit given twice";
    // The first --json is taken as the value of --limit and only the second sets the flag, so this
    // is not a flag given twice.
    QTest::newRow("fine") << QList<QByteArray>{"--limit", "--json", "--json"} << QString();
}

void CliTest::parseArguments()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QString, error);
    // Two options: --limit, which takes a value named N, and --json, which takes none.
    const QList<OptionSpec> options{{"--limit", "N", {}}, {"--json", {}, {}}};
    try {
        const ParsedArguments parsed = nuvrel::cli::parseArguments(arguments, options, false);
        // Reaching this line on a row that expects an error fails the test, because parseArguments
        // should have thrown.
        QVERIFY2(error.isEmpty(), "expected a usage error");
        // A value may look like an option; it is still the value.
        QCOMPARE(parsed.value("--limit"), QByteArray("--json"));
        QVERIFY(parsed.isSet("--json"));
    } catch (const UsageError &usage) {
        // The message must match word for word; if a row that expects success throws, its empty
        // expected text makes this comparison fail.
        QCOMPARE(QString::fromStdString(usage.what()), error);
    }
}

void CliTest::parseCount_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("expected"); // -1: a usage error
    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    QTest::newRow("plain") << QByteArray("100000000") << qint64(100'000'000);
    // The largest qint64 is accepted, and the next row, one above it, must be rejected rather than
    // wrap.
    QTest::newRow("largest") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
    QTest::newRow("overflow") << QByteArray("9223372036854775808") << qint64(-1);
    QTest::newRow("negative") << QByteArray("-1") << qint64(-1);
    QTest::newRow("suffix") << QByteArray("12x") << qint64(-1);
    // Only plain decimal digits count: a suffix, an exponent, a leading space, a sign or an empty
    // text is a usage error.
    QTest::newRow("exponent") << QByteArray("1e3") << qint64(-1);
    QTest::newRow("space") << QByteArray(" 1") << qint64(-1);
    QTest::newRow("empty") << QByteArray("") << qint64(-1);
}

void CliTest::parseCount()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, expected);
    try {
        // A row expecting -1 fails here if parseCount returns instead of throwing, since -1 is
        // never a valid count.
        QCOMPARE(nuvrel::cli::parseCount("--min-size", text), expected);
    } catch (const UsageError &usage) {
        QCOMPARE(expected, -1);
        // The message must name the option that was passed to parseCount.
        QVERIFY(QString::fromStdString(usage.what()).startsWith("--min-size: not a whole number"));
    }
}

void CliTest::folderOption()
{
    // A folder name holding bytes that are not valid UTF-8 checks that folder returns the raw
    // bytes unchanged.
    const QByteArray odd = m_platform->home() + "/\xff\xfe folder";
    QVERIFY(testing::makeFolder(odd));
    QVERIFY(testing::writeFile(m_platform->home() + "/file", "x"));
    const QList<OptionSpec> options{{"--home", "DIR", {}}};

    const auto folderOf = [&](const QByteArray &path) {
        // Parses a single --home option and asks for its value as a folder; the checks below show
        // this throws UsageError for a missing path, a regular file or an empty value.
        return nuvrel::cli::parseArguments({"--home", path}, options, false).folder("--home");
    };
    QCOMPARE(folderOf(odd), odd);
    QVERIFY_THROWS_EXCEPTION(UsageError, folderOf(m_platform->home() + "/missing"));
    QVERIFY_THROWS_EXCEPTION(UsageError, folderOf(m_platform->home() + "/file"));
    QVERIFY_THROWS_EXCEPTION(UsageError, folderOf(""));
    // An option that was never given yields an empty optional, not an error.
    QVERIFY(!nuvrel::cli::parseArguments({}, options, false).folder("--home"));
}

void CliTest::findingAsJson()
{
    CleanableItem item;
    item.path = "/home/u/Library/Caches/ü.db";
    item.name = "ü.db";
    item.size = 9'007'199'254'740'993; // beyond what a double holds exactly
    item.category = Category::developerCache;
    item.safetyLevel = SafetyLevel::moderate;
    item.detail = "Build cache";
    item.isSelected = true;

    // Through the text form, as a reader of the output sees it.
    QJsonObject json = QJsonDocument::fromJson(QJsonDocument(findingToJson(item)).toJson()).object();
    // The id is written without braces.
    QCOMPARE(json.value("id").toString(), item.id.toString(QUuid::WithoutBraces));
    QCOMPARE(json.value("path").toString(), QString::fromUtf8(item.path));
    // A path that is valid UTF-8 needs no pathBytes field.
    QVERIFY(!json.contains("pathBytes"));
    QCOMPARE(json.value("name").toString(), "ü.db");
    // toInteger reads the number back exactly, so the text must carry every digit of 2^53 + 1
    // rather than a rounded double.
    QCOMPARE(json.value("size").toInteger(), item.size);
    QCOMPARE(json.value("category").toString(), "developerCache");
    QCOMPARE(json.value("safetyLevel").toString(), "moderate");
    QCOMPARE(json.value("detail").toString(), "Build cache");
    QCOMPARE(json.value("isSelected").toBool(), true);
    // An unset access time is written as JSON null, so the key is still present.
    QVERIFY(json.value("lastAccessed").isNull());

    // The time is one hour east of UTC, so the writer must convert it: 05:06:07 is expected as
    // 04:06:07 with a Z suffix.
    item.lastAccessed = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::OffsetFromUTC, 3600);
    json = findingToJson(item);
    QCOMPARE(json.value("lastAccessed").toString(), "2025-03-04T04:06:07Z");
    // Nine keys: id, path, name, size, category, safetyLevel, detail, isSelected and lastAccessed,
    // with no pathBytes.
    QCOMPARE(json.keys().size(), 9);
}

void CliTest::nonUtf8PathSurvivesJson()
{
    CleanableItem item;
    item.path = "/home/u/\xff\xfe.bin";
    // findingsToJson wraps the items in an array; the round trip through text again matches what a
    // reader parses.
    const QJsonObject json =
        QJsonDocument::fromJson(QJsonDocument(findingsToJson({item})).toJson()).array().first().toObject();
    // Each invalid byte becomes one replacement character in the readable path.
    QVERIFY(json.value("path").toString().endsWith(QStringLiteral("\uFFFD\uFFFD.bin")));
    // pathBytes holds the raw path in base64, so a reader can recover the exact bytes that the
    // path field lost.
    QCOMPARE(QByteArray::fromBase64(json.value("pathBytes").toString().toLatin1()), item.path);
}

// The stream writes plain text and numbers itself and everything else
// through Qt: the text must be the document Qt writes, byte for byte, at the
// top and nested, whatever the names hold.
void CliTest::streamedFindingsAreTheDocument()
{
    QList<CleanableItem> items;
    // These names exercise JSON escaping: quotes, backslashes, whitespace controls, other control
    // bytes, non-ASCII text, a lone surrogate, a slash and the empty name.
    const QStringList names{"plain.txt",
                            "a \"quote\"",
                            "back\\slash",
                            "tab\tnew\nline",
                            "control \x01 del \x7f",
                            "accent é, emoji 😀",
                            QString(QChar(0xd800)) + "lone surrogate",
                            "slash / ok",
                            ""};
    for (qsizetype i = 0; i < names.size(); ++i) {
        CleanableItem item;
        item.name = names[i];
        item.path = "/home/u/" + names[i].toUtf8();
        // Sizes grow by seven bits per row: 0, then 2^7 + 3 = 131, up to 2^56 + 3 in the last row,
        // so large integers are compared too.
        item.size = i == 0 ? 0 : (qint64(1) << (7 * i)) + 3;
        // Selection, detail and safety level cycle with the index, so the rows mix set and unset
        // fields.
        item.isSelected = i % 2 == 1;
        item.detail = i % 3 == 0 ? QString() : names[i];
        item.safetyLevel = SafetyLevel(i % 3);
        // Only even rows get an access time; odd rows exercise the null case.
        if (i % 2 == 0)
            item.lastAccessed = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC);
        items.append(item);
    }
    // Row 1 gets a non-UTF-8 path so a pathBytes field is streamed too, and row 2 gets a negative
    // size.
    items[1].path = "/home/u/\xff\xfe.bin";
    items[2].size = -1;

    // Streams the findings into a string, either as the whole document or as the value of an items
    // key inside an object, and returns the text as UTF-8.
    const auto streamed = [&](bool nested) {
        QString text;
        QTextStream out(&text);
        JsonStream json(out);
        if (nested) {
            json.beginObject();
            json.key(QLatin1StringView("items"));
        }
        writeFindings(json, items);
        if (nested)
            json.end();
        // Flushes the QTextStream so all buffered text is in the string before it is encoded.
        out.flush();
        return text.toUtf8();
    };
    // The reference is Qt's own indented output of the same array, so indentation, key order and
    // escaping must all match exactly.
    QCOMPARE(streamed(false), QJsonDocument(findingsToJson(items)).toJson(QJsonDocument::Indented));
    QCOMPARE(streamed(true),
             QJsonDocument(QJsonObject{{"items", findingsToJson(items)}}).toJson(QJsonDocument::Indented));
}

void CliTest::progressBar()
{
    // The bar is 30 cells wide and is followed by a space, the percentage padded to three digits,
    // and an optional label.
    QCOMPARE(ProgressBar::render(0, {}), "[------------------------------]   0%");
    // Half of 30 cells gives 15 '#' and 15 '-'.
    QCOMPARE(ProgressBar::render(0.5, "Caches"), "[###############---------------]  50% Caches");
    // Fractions above 1 clamp to a full bar and 100 %, and NaN draws the same as 0.
    QCOMPARE(ProgressBar::render(1.5, {}), "[##############################] 100%");
    QCOMPARE(ProgressBar::render(std::numeric_limits<double>::quiet_NaN(), {}), ProgressBar::render(0, {}));

    QString written;
    {
        QTextStream err(&written);
        // A bar built with false writes nothing, even when updated.
        ProgressBar quiet(err, false);
        quiet.update(0.5);
        ProgressBar shown(err, true);
        // A quarter of 30 cells is 7.5, and the drawn bar is expected to start with seven '#'.
        shown.update(0.25, "Logs");
    }
    // Only the enabled bar drew, and it cleared its line when done.
    QVERIFY(written.startsWith("\r[#######"));
    QVERIFY(written.endsWith("\r\x1b[K"));
    // Two carriage returns: one before the drawn bar and one before the erase-to-end-of-line code.
    QCOMPARE(written.count('\r'), 2);
}

void CliTest::textTable()
{
    // The left column is as wide as its longest cell, 11 characters, and the right column is 7
    // characters for '12.5 MB'; with two spaces between them, 11 + 2 + 7 gives the 20-character
    // rows below.
    TextTable table({"Name", "Size"}, {TextTable::Align::left, TextTable::Align::right});
    table.addRow({"a", "1 KB"});
    table.addRow({"longer name", "12.5 MB"});
    QCOMPARE(table.render(),
             "Name            Size\n"
             "a               1 KB\n"
             "longer name  12.5 MB\n");
}

void CliTest::terminalText_data()
{
    // Each row pairs raw bytes with the text a terminal should show for them.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("Caf\xc3\xa9 notes.txt") << QStringLiteral("Caf\u00e9 notes.txt");
    // Control characters become backslash escapes, so the expected text holds a backslash and a
    // letter, not the control character.
    QTest::newRow("line break and tab") << QByteArray("a\nb\tc\rd") << QStringLiteral("a\\nb\\tc\\rd");
    QTest::newRow("terminal escape") << QByteArray("\x1b[2J\x1b]0;title\x07")
                                     << QStringLiteral("\\x1b[2J\\x1b]0;title\\x07");
    // A literal backslash is doubled, so text that spells an escape cannot pass for an escaped
    // control byte.
    QTest::newRow("backslash cannot fake an escape") << QByteArray("\\x1b") << QStringLiteral("\\\\x1b");
    // Bytes that are not valid UTF-8, including a cut sequence and an overlong encoding, are shown
    // as \x and two hex digits.
    QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe.bin") << QStringLiteral("\\xff\\xfe.bin");
    QTest::newRow("cut sequence") << QByteArray("a\xc3") << QStringLiteral("a\\xc3");
    QTest::newRow("overlong NUL") << QByteArray("\xc0\x80") << QStringLiteral("\\xc0\\x80");
    QTest::newRow("C1 control (CSI)") << QByteArray("\xc2\x9b"
                                                    "31m")
                                      << QStringLiteral("\\u009b31m");
    QTest::newRow("right-to-left override") << QByteArray("gpj.\xe2\x80\xae"
                                                          "exe")
                                            << QStringLiteral("gpj.\\u202eexe");
    QTest::newRow("NUL and DEL") << QByteArray("a\0b\x7f", 4) << QStringLiteral("a\\x00b\\x7f");
    // Valid non-ASCII text such as an emoji passes unchanged.
    QTest::newRow("emoji") << QByteArray("\xf0\x9f\x93\xb7.jpg") << QString::fromUtf8("\xf0\x9f\x93\xb7.jpg");
}

void CliTest::terminalText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(nuvrel::cli::terminalText(QByteArrayView(bytes)), shown);
    // Text cells are escaped the same way.
    if (QString::fromUtf8(bytes).toUtf8() == bytes)
        QCOMPARE(nuvrel::cli::terminalText(QString::fromUtf8(bytes)), shown);
}

void CliTest::terminalTextOfBrokenUtf16()
{
    // Half a pair cannot be shown; a whole pair after it still is.
    const QString text = QStringLiteral("a") + QChar(0xd83d) + QStringLiteral("b") + QChar(0xdcf7)
        + QString::fromUtf8("\xf0\x9f\x93\xb7\n");
    // Each lone surrogate becomes U+FFFD, written here as its three UTF-8 bytes, while the valid
    // pair is kept and the newline is escaped.
    QCOMPARE(nuvrel::cli::terminalText(text),
             QString::fromUtf8("a\xef\xbf\xbd"
                               "b\xef\xbf\xbd\xf0\x9f\x93\xb7\\n"));
}

void CliTest::forgedNamesStayInTheirRow()
{
    // A name that draws a fake row and sends escape codes to the terminal.
    const QByteArray forged = "x\n  9.9 GB  cache  safe  fake row\x1b]0;pwned\x07\x1b[2J";
    QVERIFY(testing::writeFile(m_platform->home() + "/.cache/" + forged, QByteArray(1'100'000, 'x')));
    const BinaryRun run = runCliBinary(
        {"junk", "--home", m_platform->home(), "--system-root", m_platform->systemRoot()});
    QCOMPARE(run.exitCode, 0);
    // No raw ESC or BEL byte may reach standard output; on failure the output itself is the
    // message.
    QVERIFY2(!run.out.contains('\x1b') && !run.out.contains('\x07'), run.out.constData());
    // The fake row must not start on a line of its own.
    QVERIFY2(!run.out.contains("\n  9.9 GB"), run.out.constData());
    // The whole name appears in escaped form on the finding's own row.
    QVERIFY2(run.out.contains("x\\n  9.9 GB  cache  safe  fake row\\x1b]0;pwned\\x07\\x1b[2J"), run.out.constData());
}

void CliTest::usageErrors_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("message");
    // A path under the current folder that is assumed not to exist, used for the folder checks.
    const QByteArray missing = QDir::currentPath().toUtf8() + "/surely-not-here";
    QTest::newRow("no command") << QList<QByteArray>{} << QByteArray("missing command");
    QTest::newRow("unknown command") << QList<QByteArray>{"frobnicate"} << QByteArray("unknown command 'frobnicate'");
    // The first argument is always read as the command, so an option given first is reported as an
    // unknown command.
    QTest::newRow("option first") << QList<QByteArray>{"--json", "disk"} << QByteArray("unknown command '--json'");
    QTest::newRow("unknown option") << QList<QByteArray>{"disk", "--bogus"} << QByteArray("unknown option '--bogus'");
    QTest::newRow("missing value") << QList<QByteArray>{"disk", "--home"} << QByteArray("--home needs a value");
    QTest::newRow("missing folder") << QList<QByteArray>{"disk", "--home", missing} << QByteArray("no such folder");
    // --system-root is checked the same way, here in its = form.
    QTest::newRow("missing root") << QList<QByteArray>{"disk", "--system-root=" + missing}
                                  << QByteArray("no such folder");
    QTest::newRow("stray argument") << QList<QByteArray>{"disk", "now"} << QByteArray("unexpected argument 'now'");
}

void CliTest::usageErrors()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, message);
    const BinaryRun run = runCliBinary(arguments);
    // Usage errors exit with 2, print nothing to standard output and write exactly one line to
    // standard error, starting with the program name.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY(run.err.startsWith("nuvrel-cli"));
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.err.endsWith('\n'));
}

void CliTest::help_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("expected");
    // Each row checks only one fragment of the help text: the command list, the exit status
    // section, a command's options or its usage line.
    QTest::newRow("tool") << QList<QByteArray>{"--help"} << QByteArray("\n  disk ");
    QTest::newRow("help word") << QList<QByteArray>{"help"} << QByteArray("Exit status");
    QTest::newRow("command") << QList<QByteArray>{"disk", "--help"} << QByteArray("--system-root DIR");
    QTest::newRow("help command") << QList<QByteArray>{"help", "disk"} << QByteArray("Usage: nuvrel-cli disk");
    // A request for help wins over an unknown option given before it.
    QTest::newRow("help beats bad options") << QList<QByteArray>{"disk", "--bogus", "--help"} << QByteArray("--json");
}

void CliTest::help()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, expected);
    const BinaryRun run = runCliBinary(arguments);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(expected), run.out.constData());
    // Help goes to standard output with exit 0 and leaves standard error empty.
    QVERIFY(run.err.isEmpty());
}

void CliTest::diskJsonAgreesWithDf()
{
    const QByteArray home = m_platform->home();
    // df is read before and after the run, so the binary's figure for available space can be
    // bracketed.
    const auto before = dfFigures(home);
    const BinaryRun run = runCliBinary({"disk", "--json", "--home", home});
    const auto after = dfFigures(home);
    QVERIFY(before && after);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());

    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The home path in the JSON must equal the fixture path decoded the way Qt decodes file names.
    QCOMPARE(json.value("home").toString(), QFile::decodeName(home));
    // The total size must equal df's figure from before the run exactly.
    QCOMPARE(json.value("total").toInteger(), before->first);
    // Other programs write meanwhile: the figure lies between df's readings.
    const qint64 available = json.value("available").toInteger(-1);
    // Allows an extra 4 MiB on either side of the range between the two df readings.
    const qint64 slack = 4 * 1024 * 1024;
    QVERIFY(available >= std::min(before->second, after->second) - slack);
    QVERIFY(available <= std::max(before->second, after->second) + slack);
    // Settings of a --home run live inside it; nothing was written there.
    QVERIFY(!QFileInfo::exists(QFile::decodeName(home + "/.config")));
}

void CliTest::diskTable()
{
    const BinaryRun run = runCliBinary({"disk", "--home", m_platform->home()});
    QCOMPARE(run.exitCode, 0);
    const auto figures = dfFigures(m_platform->home());
    QVERIFY(figures);
    const QString text = QString::fromUtf8(run.out);
    // The Total row shows the size in formatByteCount's file style, then the raw byte count with
    // thousands separators.
    QVERIFY2(text.contains(QRegularExpression(
                 "\nTotal +" + QRegularExpression::escape(formatByteCount(figures->first, ByteCountStyle::file))
                 + " +[0-9,]+\n")),
             run.out.constData());
    // Available space varies, so only the row's shape is checked: a number, an optional unit
    // prefix before B or Bytes, then the byte count.
    QVERIFY(text.contains(QRegularExpression("\nAvailable +[0-9.,]+ [KMGTPE]?B(ytes)? +[0-9,]+\n")));
}

void CliTest::perfOnFixture()
{
    // 16 GiB with 4 GiB available; the counters stand still between samples.
    const QByteArray root = m_platform->systemRoot();
    // The fields after 'cpu' are user, nice, system, idle, iowait, irq and softirq, 1000 ticks in
    // all; without the 800 idle and 40 iowait ticks, 160 busy ticks give the expected 16 % since
    // boot.
    QVERIFY(testing::writeFile(root + "/proc/stat", "cpu  100 20 30 800 40 5 5 0 0 0\n"));
    // 16777216 kB is 16 GiB; free, inactive file and reclaimable memory add up to 2 + 1 + 1 = 4
    // GiB, which leaves the expected 12 GiB used, 75 %.
    QVERIFY(testing::writeFile(root + "/proc/meminfo",
                               "MemTotal: 16777216 kB\nMemFree: 2097152 kB\n"
                               "Inactive(file): 1048576 kB\nSReclaimable: 1048576 kB\n"));
    const QList<QByteArray> fixture{"--home", m_platform->home(), "--system-root", root};

    const BinaryRun json = runCliBinary(QList<QByteArray>{"perf", "--json"} + fixture);
    QCOMPARE(json.exitCode, 0);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(object.value("cpuUsageSinceBoot").toDouble(), 16.0);
    // The file does not change between the two samples, so usage over the interval is 0; the
    // default of -1 makes a missing key fail.
    QCOMPARE(object.value("cpuUsage").toDouble(-1), 0.0);
    QCOMPARE(object.value("memoryTotal").toInteger(), 16LL << 30);
    QCOMPARE(object.value("memoryUsed").toInteger(), 12LL << 30);
    QCOMPARE(object.value("memoryUsage").toDouble(), 75.0);
    QCOMPARE(object.value("memoryPressure").toString(), "Medium");

    const BinaryRun text = runCliBinary(QList<QByteArray>{"perf"} + fixture);
    QCOMPARE(text.exitCode, 0);
    // The text form states a two-second interval and shows memory in whole units.
    QCOMPARE(text.out,
             QByteArray("Processor  0.0 % over the last 2 s (16.0 % since boot)\n"
                        "Memory     12 GB of 16 GB used (75.0 %)\n"
                        "Pressure   Medium\n"));
}

void CliTest::perfWithoutReadings()
{
    // The fixture root has no /proc files, so the command has nothing to read.
    const BinaryRun run = runCliBinary(
        {"perf", "--home", m_platform->home(), "--system-root", m_platform->systemRoot()});
    // A reading failure exits with 1, distinct from the 2 used for usage errors.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("nuvrel-cli perf: cannot read"), run.err.constData());
}

void CliTest::battery_data()
{
    QTest::addColumn<QByteArray>("supplies"); // "SUPPLY/attribute=value" lines
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("json");
    // Charge values are given in microamp hours and shown divided by 1000 as mAh; 4,600 of 5,000
    // is the 92 % health, and 1,200 cycles against a maximum of 1,000 are expected to rate Poor.
    QTest::newRow("laptop")
        << QByteArray("BAT0/type=Battery\nBAT0/capacity=90\nBAT0/status=Charging\nBAT0/cycle_count=1200\n"
                      "BAT0/charge_full_design=5000000\nBAT0/charge_full=4600000")
        << QByteArray("Charge           90 %, charging\nCycle count      1,200 of 1,000\n"
                      "Design capacity  5,000 mAh\nFull charge      4,600 mAh\nHealth           92.0 % (Poor)\n")
        << QByteArray(R"({"batteryCurrentMaxCapacity":4600,"batteryCycleCount":1200,"batteryDesignCapacity":5000,)"
                      R"("batteryHealthPercent":92,"batteryHealthRating":"Poor","batteryIsCharging":true,)"
                      R"("batteryLevel":90,"batteryMaxCycles":1000})");
    // A supply whose scope is Device is not taken as the system battery, so the text says No
    // battery and the JSON holds level -1, zero capacities and full health.
    QTest::newRow("mouse only") << QByteArray("hid-mouse/type=Battery\nhid-mouse/scope=Device\nhid-mouse/capacity=40")
                                << QByteArray("No battery\n")
                                << QByteArray(R"({"batteryCurrentMaxCapacity":0,"batteryCycleCount":0,)"
                                              R"("batteryDesignCapacity":0,"batteryHealthPercent":100,)"
                                              R"("batteryHealthRating":"Excellent","batteryIsCharging":false,)"
                                              R"("batteryLevel":-1,"batteryMaxCycles":1000})");
}

void CliTest::battery()
{
    QFETCH(QByteArray, supplies);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, json);
    const QByteArray root = m_platform->systemRoot();
    // Each 'SUPPLY/attribute=value' line becomes a file named by the part before '=', holding the
    // value and a newline.
    for (const QByteArray &line : supplies.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        QVERIFY(testing::writeFile(root + "/sys/class/power_supply/" + line.left(equals), line.mid(equals + 1) + '\n'));
    }
    const QList<QByteArray> fixture{"--home", m_platform->home(), "--system-root", root};

    const BinaryRun table = runCliBinary(QList<QByteArray>{"battery"} + fixture);
    QCOMPARE(table.exitCode, 0);
    QCOMPARE(table.out, text);
    const BinaryRun object = runCliBinary(QList<QByteArray>{"battery", "--json"} + fixture);
    QCOMPARE(object.exitCode, 0);
    // The output is parsed and rewritten in compact form; Qt writes object keys in sorted order,
    // so the comparison ignores the binary's own layout.
    QCOMPARE(QJsonDocument::fromJson(object.out).toJson(QJsonDocument::Compact), json);
}

// A fixture for the security review: one launch agent whose program is gone,
// one that names none (stored as ignored) and one Chrome extension.
void CliTest::makeReviewFixture()
{
    const QByteArray home = m_platform->home();
    // A launch agent whose Program names a file that does not exist.
    QVERIFY(testing::writeFile(home + "/Library/LaunchAgents/gone.plist",
                               "<plist><dict><key>Label</key><string>com.example.gone</string>"
                               "<key>Program</key><string>/opt/gone</string></dict></plist>"));
    // An agent with no Program entry; its path is put on the ignored list below.
    QVERIFY(testing::writeFile(home + "/Library/LaunchAgents/bare.plist",
                               "<plist><dict><key>Label</key><string>com.example.bare</string></dict></plist>"));
    QVERIFY(testing::writeFile(home
                                   + "/Library/Application Support/Google/Chrome/Default/Extensions/abc/1.0/"
                                     "manifest.json",
                               R"({"name": "Helper"})"));
    // The settings file sits under the fixture home's .config folder, which is where a --home run
    // reads its preferences.
    PreferencesStore(QFile::decodeName(home + "/.config/Nuvrel/Nuvrel.conf"))
        .setStringList(PreferenceKeys::protectionIgnoredPaths,
                       {QFile::decodeName(home + "/Library/LaunchAgents/bare.plist")});
}

void CliTest::reviewWithIgnoredPathAndReport()
{
    makeReviewFixture();
    // The report path has a space in its name and lies outside the home folder.
    const QByteArray report = m_platform->root() + "/review report.txt";
    const BinaryRun run = runCliBinary(
        {"review", "--home", m_platform->home(), "--system-root", m_platform->systemRoot(), "--report", report});
    QCOMPARE(run.exitCode, 0);
    const QString text = QString::fromUtf8(run.out);
    // A missing malware scanner is information, not something to review.
    QVERIFY2(text.startsWith("Found 1 high priority and 1 to review.\n"), run.out.constData());
    QVERIFY(text.contains(QRegularExpression("\nAutostart & Services \\(1\\)\n.*\nUse Caution +com\\.example\\.gone +"
                                             "Binary does not exist \u2014 ")));
    QVERIFY(text.contains(QRegularExpression("\nBrowser Extensions \\(1\\)\n.*\nReview Recommended +Helper +")));
    QVERIFY(text.contains(QRegularExpression("\nMalware Definitions \\(1\\)\n.*\nInformation +Malware "
                                             "Definitions +No malware scanner installed: install clamav")));
    // The ignored agent is left out of the output entirely.
    QVERIFY(!text.contains("com.example.bare"));
    // Tools that are not installed leave their checks empty and cost no time.
    QVERIFY(!text.contains("Not from a Package") && !text.contains("Downloaded Programs"));

    const QByteArray written = testing::readFile(report);
    QVERIFY(written.startsWith("Nuvrel System Review Report\nGenerated: "));
    // The report counts the two findings to act on separately from the information entry and the
    // ignored one.
    QVERIFY(written.contains("\nTotal findings: 2\n  High priority: 1\n  Review recommended: 1\n"
                             "  For information: 1\n  Ignored: 1\n\nAutostart & Services (1)\n"));
}

void CliTest::reviewJson()
{
    makeReviewFixture();
    const BinaryRun run = runCliBinary(
        {"review", "--json", "--home", m_platform->home(), "--system-root", m_platform->systemRoot()});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value("message").toString(), "Found 1 high priority and 1 to review.");
    QCOMPARE(json.value("ignored").toInt(), 1);
    QStringList seen;
    for (const QJsonValue &finding : json.value("findings").toArray())
        seen.append(finding["category"].toString() + ' ' + finding["safetyLevel"].toString());
    // Findings are expected in this order: the agent with the missing program, the extension, then
    // the malware information entry.
    QCOMPARE(seen, (QStringList{"launchAgent caution", "browserExtension moderate", "xprotect safe"}));
    // Without --report, the JSON has no report key.
    QVERIFY(!json.contains("report"));
}

void CliTest::reviewReportThatCannotBeWritten()
{
    // The report's parent folder does not exist.
    const QByteArray report = m_platform->root() + "/missing/report.txt";
    const BinaryRun run = runCliBinary(
        {"review", "--home", m_platform->home(), "--system-root", m_platform->systemRoot(), "--report", report});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("cannot write the report"), run.err.constData());
    // The tool does not create the report's missing parent folder.
    QVERIFY(!testing::entryExists(m_platform->root() + "/missing"));
}

// Autostart entries and ClamAV's definitions reach the output and the
// report in the same layout as every other finding.
void CliTest::reviewOfALinuxDesktop()
{
    const QByteArray entry = m_platform->home() + "/.config/autostart/updater.desktop";
    // An autostart entry whose Exec program does not exist, like the agent in the review fixture.
    QVERIFY(testing::writeFile(entry, "[Desktop Entry]\nName=Updater\nExec=/opt/gone --daemon\n"));
    // A definitions file made of a one-line header padded with spaces to 4096 bytes.
    QVERIFY(testing::writeFile(
        m_platform->systemRoot() + "/var/lib/clamav/daily.cvd",
        QByteArray("ClamAV-VDB:14 Mar 2026 07-42 -0400:27213:2065981:90:md5:sig:builder").leftJustified(4096, ' ')));
    const QByteArray report = m_platform->root() + "/report.txt";
    const BinaryRun run = runCliBinary(
        {"review", "--home", m_platform->home(), "--system-root", m_platform->systemRoot(), "--report", report});
    QCOMPARE(run.exitCode, 0);
    const QString text = QString::fromUtf8(run.out);
    // There is no browser extension here, so only the autostart entry is counted.
    QVERIFY2(text.startsWith("Found 1 high priority.\n"), run.out.constData());
    QVERIFY(text.contains(QRegularExpression("\nAutostart & Services \\(1\\)\n.*\nUse Caution +Updater +"
                                             "Binary does not exist \u2014 ")));
    QVERIFY(text.contains(QRegularExpression("\nMalware Definitions \\(1\\)\n.*\nInformation +ClamAV "
                                             "Definitions +Version 27213 \u2014 Last updated ")));

    const QString written = QString::fromUtf8(testing::readFile(report));
    // In the report, each finding is a bracketed level and a name, then a detail line naming the
    // program and the entry file, then a Path line.
    QVERIFY2(written.contains("\nAutostart & Services (1)\n------------------------------\n  [Use Caution] Updater\n"
                              "    Binary does not exist \u2014 runs /opt/gone \u2014 "
                              + QString::fromUtf8(entry) + "\n    Path: " + QString::fromUtf8(entry) + "\n"),
             qPrintable(written));
    QVERIFY(written.contains("\n  [Information] ClamAV Definitions\n    Version 27213 \u2014 Last updated "));
}

// Each review is compared with the one before it, and the marks reach the
// JSON, the table and the "new or changed" filter.
void CliTest::reviewMarksSinceTheLastReview()
{
    makeReviewFixture();
    // --home and --system-root keep the stored baseline inside the fixture.
    const QList<QByteArray> review{"review",           "--json",        "--home",
                                   m_platform->home(), "--system-root", m_platform->systemRoot()};
    const auto json = [](const BinaryRun &run) { return QJsonDocument::fromJson(run.out).object(); };
    const BinaryRun first = runCliBinary(review);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(json(first).value("firstReview").toBool(), true);
    QCOMPARE(json(first).value("note").toString(), "First review: everything is new");
    // The first review stores a baseline that later runs compare against.
    QVERIFY(testing::entryExists(m_platform->home() + "/.config/Nuvrel/ReviewBaseline.json"));

    const QByteArray home = m_platform->home();
    QVERIFY(testing::writeFile(home + "/Library/LaunchAgents/added.plist",
                               "<plist><dict><key>Label</key><string>com.example.added</string>"
                               "<key>Program</key><string>/opt/added</string></dict></plist>"));
    // Deleting the gone agent should put it on the removed list of the next review.
    QVERIFY(::unlink((home + "/Library/LaunchAgents/gone.plist").constData()) == 0);
    const BinaryRun second = runCliBinary(review);
    QCOMPARE(second.exitCode, 0);
    const QJsonObject object = json(second);
    QCOMPARE(object.value("firstReview").toBool(), false);
    QVERIFY(!object.contains("note"));
    QStringList marks;
    for (const QJsonValue &finding : object.value("findings").toArray())
        marks << finding["name"].toString() + ' ' + finding["change"].toString("-");
    QCOMPARE(marks, (QStringList{"com.example.added new", "Helper -", "Malware Definitions -"}));
    const QJsonArray removed = object.value("removed").toArray();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0)["name"].toString(), "com.example.gone");
    // The mark of a removed entry starts with 'Removed since'.
    QVERIFY(removed.at(0)["mark"].toString().startsWith("Removed since "));

    // The table and the filter: after a third review, nothing is new.
    QVERIFY(testing::writeFile(home + "/Library/LaunchAgents/third.plist",
                               "<plist><dict><key>Label</key><string>com.example.third</string></dict></plist>"));
    // --changed lists only findings that are new or changed since the last review, which here is
    // the second one.
    const BinaryRun table = runCliBinary(
        {"review", "--changed", "--home", m_platform->home(), "--system-root", m_platform->systemRoot()});
    QCOMPARE(table.exitCode, 0);
    const QString text = QString::fromUtf8(table.out);
    QVERIFY2(
        text.contains(QRegularExpression("\nAutostart & Services \\(1\\)\n.*Since Last Review\n.*com\\.example\\.third"
                                         ".* New since ")),
        table.out.constData());
    // The agent added before the second review is no longer new, and the unchanged extension is
    // filtered out.
    QVERIFY(!text.contains("com.example.added") && !text.contains("Helper"));
    // The gone agent was already reported as removed by the second review, so no removal mark
    // appears now.
    QVERIFY(!text.contains("Removed since"));
}

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
