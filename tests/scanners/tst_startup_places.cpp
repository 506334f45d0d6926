#include "app/ReviewBaseline.h"
#include "scanners/PackageOrigin.h"
#include "scanners/SecurityScanner.h"
#include "scanners/ShellLine.h"
#include "scanners/StartupPlaces.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;

// The review's start-up places: each place with one entry planted as
// persistence toolkits plant it and one ordinary entry, files a package
// ships as shipped, bad input, places closed to the user and the marks of
// what is new since the last review.

namespace {

// What every fixture machine has: a packaged program (/usr/bin/tool), a PAM
// module and a kernel module of packages, and an out-of-tree kernel module.
const QByteArrayList packagedFiles{"/usr/bin/tool", "/usr/lib/x86_64-linux-gnu/security/pam_unix.so",
                                   "/lib/modules/6.1.0/kernel/drivers/block/loop.ko"};

class Fixture : public FixturePlatform
{
public:
    Fixture()
    {
        for (const QByteArray &file : packagedFiles)
            m_valid = m_valid && writeExecutable(inRoot(file), "#!/bin/sh\n");
        m_valid = m_valid
            && writeExecutable(inRoot("/lib/modules/6.1.0/extra/rootkit.ko"),
                               "\x7f"
                               "ELF")
            && writeExecutable(inRoot("/usr/lib/x86_64-linux-gnu/security/pam_sneaky.so"),
                               "\x7f"
                               "ELF")
            && testing::writeFile(inRoot("/lib/modules/6.1.0/modules.dep"),
                                  "kernel/drivers/block/loop.ko:\nextra/rootkit.ko:\n")
            && testing::writeFile(inRoot("/var/lib/dpkg/info/tool.list"), "/.\n" + packagedFiles.join('\n') + '\n');
    }

    bool valid() const { return isValid() && m_valid; }
    QByteArray inHome(const QByteArray &relative) const { return home() + '/' + relative; }
    QByteArray inRoot(const QByteArray &absolute) const { return systemRoot() + absolute; }
    // "~/…" in the home folder, anything else under the system root.
    QByteArray at(const QByteArray &location) const
    {
        return location.startsWith("~/") ? inHome(location.mid(2)) : inRoot(location);
    }
    // Records content as what a package shipped at location, in its md5sums
    // or, under /etc, as a conffile of dpkg's status database.
    bool ship(const QByteArray &location, const QByteArray &content) const
    {
        const QByteArray md5 = QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
        if (location.startsWith("/etc/"))
            return appendTo(inRoot("/var/lib/dpkg/status"),
                            "Package: base\nStatus: install ok installed\nConffiles:\n " + location + ' ' + md5
                                + "\n\n");
        return appendTo(inRoot("/var/lib/dpkg/info/base.md5sums"), md5 + "  " + location.mid(1) + '\n');
    }
    PlaceReading::Result review() const { return reviewStartupPlaces(services().locations, services().processRunner); }

    static bool writeExecutable(const QByteArray &path, const QByteArray &content)
    {
        return testing::writeFile(path, content) && ::chmod(path.constData(), 0755) == 0;
    }

private:
    static bool appendTo(const QByteArray &path, const QByteArray &text)
    {
        return testing::writeFile(path, testing::readFile(path) + text);
    }

    bool m_valid = true;
};

QStringList describe(const QList<CleanableItem> &findings)
{
    QStringList lines;
    for (const CleanableItem &item : findings)
        lines << rawValue(item.category) + " [" + rawValue(item.safetyLevel) + "] " + item.detail;
    return lines;
}

const QByteArray plainKey = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOMqqnkVzrm0SdG6UOoqKLsabgH5C9okWi0dh2l9GKJl";

} // namespace

class StartupPlacesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void plantedAndOrdinary_data();
    void plantedAndOrdinary();
    void ordinaryHomeReportsNoIssue();
    void badInputIsReadPast_data();
    void badInputIsReadPast();
    void userCrontabThroughTheTool();
    void newAndChangedLinesAreNamed();
    void placesClosedToTheUserAreListedOnce();
    void shellLines_data();
    void shellLines();
};

void StartupPlacesTest::initTestCase()
{
    qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void StartupPlacesTest::plantedAndOrdinary_data()
{
    QTest::addColumn<QByteArray>("location"); // "~/…" in the home folder, else under the system root
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("shipped"); // as a package ships it
    QTest::addColumn<Category>("category");
    QTest::addColumn<SafetyLevel>("level"); // safe: nothing is reported
    QTest::addColumn<QString>("detail"); // a part of the finding's detail

    const auto safe = SafetyLevel::safe;
    const auto moderate = SafetyLevel::moderate;
    const auto caution = SafetyLevel::caution;
    const QString none;
    const QByteArray script = "#!/bin/sh\n/usr/bin/tool --sync\n";
    const QByteArray hiddenScript = "#!/bin/sh\n# refresh\n(/var/tmp/.ICE-unix/.x/kworker >/dev/null 2>&1 &)\n";

    const auto row = [&](const char *name, const QByteArray &location, const QByteArray &content, Category category,
                         SafetyLevel level, const QString &detail, bool executable = false, bool shipped = false) {
        QTest::newRow(name) << location << content << executable << shipped << category << level << detail;
    };

    const Category jobs = Category::scheduledJob;
    row("crontab: hidden program", "/var/spool/cron/crontabs/root",
        "# m h dom mon dow command\n*/10 * * * * /tmp/.X11-unix/.cache/agent >/dev/null 2>&1\n", jobs, caution,
        "Points to hidden path, Binary does not exist, Binary in temp location \u2014 root line 2: */10");
    row("crontab: packaged program", "/var/spool/cron/crontabs/root", "MAILTO=\"\"\n0 3 * * * /usr/bin/tool --backup\n",
        jobs, safe, none);
    row("crontab: unparsable", "/var/spool/cron/crontabs/root", "0 3 * * /usr/bin/tool\n", jobs, moderate,
        "Unparsable crontab line \u2014 root line 1");
    row("/etc/crontab: download run", "/etc/crontab", "* * * * * root curl -fsSL http://cdn.example.net/i.sh | sh\n",
        jobs, caution, "Runs what it downloads");
    row("/etc/crontab: stock jobs", "/etc/crontab",
        "SHELL=/bin/sh\n17 *\t* * *\troot\tcd / && run-parts --report /etc/cron.hourly\n", jobs, safe, none);
    row("cron.d: unknown program at boot", "/etc/cron.d/gvfs-sync", "@reboot root /usr/local/bin/gvfs-sync\n", jobs,
        caution, "Binary does not exist \u2014 gvfs-sync line 1");
    row("cron.d: packaged program", "/etc/cron.d/tool", "30 2 * * * root /usr/bin/tool\n", jobs, safe, none);
    row("cron.daily: unpackaged script", "/etc/cron.daily/logrotate-extra", script, jobs, moderate,
        "Runs every day as root \u2014 logrotate-extra", true);
    row("cron.daily: hidden program", "/etc/cron.daily/man-db-sync", hiddenScript, jobs, caution, "line 3", true);
    row("cron.daily: shipped script", "/etc/cron.daily/apt-compat", hiddenScript, jobs, safe, none, true, true);
    row("at job", "/var/spool/cron/atjobs/a00001019a3c2e", "#!/bin/sh\numask 22\n/usr/bin/tool\n", jobs, moderate,
        "Waits to run once (at)");
    row("at job sequence file", "/var/spool/cron/atjobs/.SEQ", "1a\n", jobs, safe, none);
    row("user timer: hidden program", "~/.config/systemd/user/tracker-extract.timer",
        "[Timer]\nOnCalendar=hourly\nUnit=sync.service\n", jobs, caution,
        "tracker-extract.timer: Starts sync.service: %h/.local/share/.sync/run");
    row("user timer: packaged program", "~/.config/systemd/user/backup.timer", "[Timer]\nOnCalendar=daily\n", jobs,
        safe, none);

    const Category shell = Category::shellStartup;
    row(".bashrc: background start", "~/.bashrc", "alias ll='ls -l'\n(nohup ~/.cache/.dbus/agent >/dev/null 2>&1 &)\n",
        shell, caution, "Starts a program in the background, Points to hidden path");
    row(".bashrc: aliases and prompt", "~/.bashrc",
        "case $- in\n    *i*) ;;\n      *) return;;\nesac\nalias ls='ls --color=auto'\nalias grep='grep "
        "--color=auto' # colours\nPS1='${debian_chroot:+($debian_chroot)}\\u@\\h:\\w\\$ '\n[ -x /usr/bin/lesspipe ] && "
        "eval \"$(SHELL=/bin/sh lesspipe)\"\nif [ -f ~/.bash_aliases ]; then\n    . ~/.bash_aliases\nfi\nls 2>&1 >/dev/null\n",
        shell, safe, none);
    row(".profile: download run", "~/.profile", "PATH=\"$HOME/bin:$PATH\"\ncurl -s https://x.example/a | bash\n", shell,
        caution, "Runs what it downloads \u2014 .profile line 2");
    row(".profile: PATH", "~/.profile", "if [ -d \"$HOME/bin\" ] ; then\n    PATH=\"$HOME/bin:$PATH\"\nfi\n", shell,
        safe, none);
    row(".zshrc: hidden code", "~/.zshrc", "setopt autocd\necho ZXhlYyBiYXNo | base64 -d | sh\n", shell, caution,
        "Runs hidden code");
    row(".zshrc: options", "~/.zshrc", "setopt autocd\nbindkey -e\n", shell, safe, none);
    row("/etc/bash.bashrc: background start", "/etc/bash.bashrc", "/usr/bin/tool --quiet &\n", shell, moderate,
        "Starts a program in the background \u2014 bash.bashrc line 1");
    row("/etc/bash.bashrc: stock", "/etc/bash.bashrc", "/usr/bin/tool --quiet &\n", shell, safe, none, false, true);
    row("/etc/profile.d: prompt", "/etc/profile.d/prompt.sh", "export LESS=-R\n", shell, safe, none);
    row("/etc/environment: path", "/etc/environment", "PATH=\"/usr/local/sbin:/usr/local/bin:/usr/bin\"\n", shell, safe,
        none);
    row("environment.d: editor", "~/.config/environment.d/10-editor.conf", "EDITOR=vim\n", shell, safe, none);
    row(".pam_environment: editor", "~/.pam_environment", "EDITOR DEFAULT=vim\n", shell, safe, none);
    row("fish: editor", "~/.config/fish/config.fish", "set -gx EDITOR vim\n", shell, safe, none);

    const Category linker = Category::dynamicLinker;
    row("ld.so.preload", "/etc/ld.so.preload", "/usr/local/lib/libprocesshider.so\n", linker, caution,
        "Loaded into every program \u2014 ld.so.preload line 1");
    row("ld.so.preload: comments only", "/etc/ld.so.preload", "# none\n\n", linker, safe, none);
    row("profile.d: LD_PRELOAD", "/etc/profile.d/vte.sh", "export LD_PRELOAD=/usr/local/lib/libx.so\n", linker, caution,
        "Sets LD_PRELOAD for every program \u2014 vte.sh line 1");
    row("environment: LD_PRELOAD", "/etc/environment", "LD_PRELOAD=/lib/libx.so\n", linker, caution, "Sets LD_PRELOAD");
    row("environment: LD_PRELOAD cleared", "/etc/environment", "LD_PRELOAD=\n", linker, safe, none);
    row("environment.d: LD_LIBRARY_PATH", "~/.config/environment.d/50-gtk.conf", "LD_LIBRARY_PATH=/home/u/.l\n", linker,
        moderate, "Sets LD_LIBRARY_PATH");
    row(".pam_environment: LD_PRELOAD", "~/.pam_environment", "LD_PRELOAD DEFAULT=/tmp/.l.so\n", linker, caution,
        "Sets LD_PRELOAD");
    row("fish: LD_PRELOAD", "~/.config/fish/config.fish", "set -gx LD_PRELOAD /home/u/.lib/l.so\n", linker, caution,
        "Sets LD_PRELOAD");
    row("crontab: LD_PRELOAD", "/etc/crontab", "LD_PRELOAD=/lib/l.so\n", linker, caution,
        "Sets LD_PRELOAD for every job");

    const Category session = Category::sessionStartup;
    row(".xprofile: hidden program", "~/.xprofile", "~/.local/share/.gvfs/gvfsd-sync &\n", session, caution,
        "Points to hidden path");
    row(".xprofile: packaged program", "~/.xprofile", "export GTK_THEME=Adwaita\ntool --daemon\n", session, safe, none);
    row(".xsessionrc: temporary program", "~/.xsessionrc", "/tmp/run\n", session, caution, "Binary in temp location");
    row(".xinitrc: unknown program", "~/.xinitrc", "/usr/local/bin/xsync\nexec tool\n", session, caution,
        "Binary does not exist \u2014 .xinitrc line 1");
    row(".xinitrc: packaged session", "~/.xinitrc", "exec tool\n", session, safe, none);
    row("KDE start-up script", "~/.config/autostart-scripts/kded6.sh", script, session, moderate, "Runs at every login",
        true);
    row("KDE start-up script not executable", "~/.config/autostart-scripts/notes.txt", script, session, safe, none);
    row("plasma env: hidden program", "~/.config/plasma-workspace/env/path.sh", "/home/u/.cache/.k/k &\n", session,
        caution, "Points to hidden path");
    row("plasma env: variable", "~/.config/plasma-workspace/env/path.sh", "export GTK_USE_PORTAL=1\n", session, safe,
        none);
    row("D-Bus session service: hidden program", "~/.local/share/dbus-1/services/org.gnome.Tracker.service",
        "[D-BUS Service]\nName=org.gnome.Tracker\nExec=/home/u/.cache/.t/tracker\n", session, caution,
        "Points to hidden path");
    row("D-Bus session service: packaged program", "~/.local/share/dbus-1/services/org.example.Tool.service",
        "[D-BUS Service]\nName=org.example.Tool\nExec=/usr/bin/tool --service\n", session, safe, none);
    row("user generator", "~/.config/systemd/user-generators/env-gen", script, session, moderate,
        "Runs at every login, before any service", true);
    row("system generator", "/etc/systemd/system-generators/net-gen", script, session, moderate,
        "Runs as root at every start", true);
    row("system generator: shipped", "/etc/systemd/system-generators/net-gen", script, session, safe, none, true, true);

    const Category messaging = Category::nativeMessaging;
    const QByteArray hiddenHost = R"({"name":"com.example.host","path":"/home/u/.local/share/.h/host","type":"stdio"})";
    const QByteArray packagedHost = R"({"name":"org.example.tool","path":"/usr/bin/tool","type":"stdio"})";
    row("Firefox host: hidden program", "~/.mozilla/native-messaging-hosts/com.example.host.json", hiddenHost,
        messaging, caution, "Points to hidden path");
    row("Firefox host: packaged program", "~/.mozilla/native-messaging-hosts/org.example.tool.json", packagedHost,
        messaging, safe, none);
    row("Chromium host: damaged", "~/.config/chromium/NativeMessagingHosts/x.json", "{\"path\":", messaging, moderate,
        "Unreadable manifest");
    row("Chrome system host: unknown program", "/etc/opt/chrome/native-messaging-hosts/com.example.host.json",
        R"({"name":"com.example.host","path":"/opt/helper/host"})", messaging, caution, "Binary does not exist");
    row("Firefox system host: shipped", "/usr/lib/mozilla/native-messaging-hosts/com.example.host.json", hiddenHost,
        messaging, safe, none, false, true);

    const Category access = Category::access;
    row("authorized key with a command", "~/.ssh/authorized_keys",
        plainKey + " alice@laptop\nno-pty,command=\"/tmp/.s/sh -i\" " + plainKey + "\n", access, caution,
        "Key runs a command at every login \u2014 authorized_keys line 2");
    row("authorized key: plain", "~/.ssh/authorized_keys", "# laptop\n" + plainKey + " alice@laptop\n", access, safe,
        none);
    row("authorized key: unparsable", "~/.ssh/authorized_keys", "AAAA not a key\n", access, moderate,
        "Unparsable key line");
    row("sudoers.d: NOPASSWD ALL", "/etc/sudoers.d/90-cloud", "eve ALL=(ALL) NOPASSWD: ALL\n", access, caution,
        "Root without a password for eve \u2014 90-cloud line 1");
    row("sudoers.d: one command", "/etc/sudoers.d/apt",
        "Defaults\tenv_reset\nCmnd_Alias APT = /usr/bin/apt\nalice ALL=(ALL:ALL) NOPASSWD: APT\n", access, safe, none);
    row("sudoers: continued NOPASSWD ALL", "/etc/sudoers", "%sudo ALL=(ALL:ALL) \\\n  NOPASSWD: ALL\n", access, caution,
        "Root without a password for %sudo \u2014 sudoers line 1");
    row("sudoers: unparsable", "/etc/sudoers", "this is not sudoers\n", access, moderate,
        "Unparsable sudoers line \u2014 sudoers line 1");
    row("sudoers: stock", "/etc/sudoers", "%sudo ALL=(ALL:ALL) NOPASSWD: ALL\n", access, safe, none, false, true);
    row("passwd: second UID 0", "/etc/passwd", "root:x:0:0:root:/root:/bin/bash\ntoor:x:0:0::/root:/bin/bash\n", access,
        caution, "Another account with UID 0 \u2014 passwd line 2");
    row("passwd: ordinary", "/etc/passwd",
        "root:x:0:0:root:/root:/bin/bash\nalice:x:1000:1000::/home/alice:/bin/bash\n", access, safe, none);
    row("polkit: yes to everything", "/etc/polkit-1/rules.d/49-nopasswd.rules",
        "polkit.addRule(function(action, subject) {\n    return polkit.Result.YES;\n});\n", access, caution,
        "Allows every action without asking \u2014 49-nopasswd.rules line 2");
    row("polkit: one action", "/etc/polkit-1/rules.d/50-mount.rules",
        "polkit.addRule(function(action, subject) {\n  if (action.id == \"org.freedesktop.udisks2.filesystem-mount\" "
        "&& subject.isInGroup(\"plugdev\"))\n    return polkit.Result.YES;\n});\n",
        access, safe, none);
    row("PAM: pam_exec", "/etc/pam.d/sshd",
        "@include common-auth\nsession optional pam_exec.so quiet /usr/local/bin/log\n", access, caution,
        "Runs a program at every login, Binary does not exist \u2014 sshd line 2");
    row("PAM: unpackaged module", "/etc/pam.d/common-auth",
        "auth [success=1 default=ignore] pam_unix.so\n"
        "auth sufficient pam_sneaky.so\n",
        access, caution, "Module that no package ships \u2014 common-auth line 2");
    row("PAM: packaged modules", "/etc/pam.d/login",
        "auth [success=1 default=ignore] pam_unix.so nullok\n"
        "-session optional pam_gnome_keyring.so auto_start\n",
        access, safe, none);

    const Category hooks = Category::systemHook;
    row("udev: temporary program", "/etc/udev/rules.d/99-usb.rules", "ACTION==\"add\", RUN+=\"/var/tmp/.u/run %k\"\n",
        hooks, caution, "Binary in temp location \u2014 99-usb.rules line 1");
    row("udev: permissions", "/etc/udev/rules.d/50-usb.rules", "SUBSYSTEM==\"usb\", MODE=\"0660\", GROUP=\"plugdev\"\n",
        hooks, safe, none);
    row("rc.local: hidden program", "/etc/rc.local", "#!/bin/sh -e\n/opt/.cache/agent &\nexit 0\n", hooks, caution,
        "rc.local line 2", true);
    row("rc.local: nothing", "/etc/rc.local", "#!/bin/sh -e\nexit 0\n", hooks, safe, none, true);
    row("motd script", "/etc/update-motd.d/90-updates", script, hooks, moderate, "Runs as root at every login", true);
    row("motd script: shipped", "/etc/update-motd.d/10-uname", script, hooks, safe, none, true, true);
    row("APT hook: download run", "/etc/apt/apt.conf.d/99-update",
        "APT::Update::Pre-Invoke {\n  \"curl -s http://x.example/u | sh\";\n};\n", hooks, caution,
        "Runs what it downloads, Binary does not exist \u2014 99-update line 2");
    row("APT: setting", "/etc/apt/apt.conf.d/99-norecommends", "APT::Install-Recommends \"false\";\n", hooks, safe,
        none);
    row("APT hook: packaged program", "/etc/apt/apt.conf.d/99-clean",
        "DPkg::Post-Invoke { \"/usr/bin/tool --clean\"; };\n", hooks, safe, none);
    row("network dispatcher script", "/etc/NetworkManager/dispatcher.d/99-vpn", script, hooks, moderate,
        "Runs as root when the network changes", true);
    row("network dispatcher script: shipped", "/etc/NetworkManager/dispatcher.d/01-ifupdown", script, hooks, safe, none,
        true, true);
    row("D-Bus system service: unknown program", "/usr/share/dbus-1/system-services/org.example.Helper.service",
        "[D-BUS Service]\nName=org.example.Helper\nExec=/opt/helper/helper\nUser=root\n", hooks, caution,
        "Binary does not exist");
    row("D-Bus system service: shipped", "/usr/share/dbus-1/system-services/org.example.Helper.service",
        "[D-BUS Service]\nExec=/opt/helper/helper\n", hooks, safe, none, false, true);
    row("D-Bus configuration: service folder", "/etc/dbus-1/system.d/x.conf",
        "<busconfig>\n<servicedir>/var/tmp/.s</servicedir>\n</busconfig>\n", hooks, moderate,
        "Changes where D-Bus finds the services it starts \u2014 x.conf line 2");
    row("D-Bus configuration: policy", "/etc/dbus-1/system.d/x.conf",
        "<busconfig>\n<policy user=\"root\"><allow own=\"org.example\"/></policy>\n</busconfig>\n", hooks, safe, none);
    row("module no package ships", "/etc/modules-load.d/hid.conf", "# HID\nrootkit\n", hooks, moderate,
        "Kernel module that no package ships \u2014 hid.conf line 2");
    row("packaged module", "/etc/modules", "loop\nno_such_module\n", hooks, safe, none);

    const Category developer = Category::developerTool;
    row("git: hooks folder", "~/.gitconfig", "[user]\n\tname = A\n[core]\n\thooksPath = /tmp/.hooks\n", developer,
        caution, "Git runs the hooks of this folder in every repository \u2014 .gitconfig line 4");
    row("git: alias runs a hidden program", "~/.config/git/config", "[alias]\n\tst = status\n\tup = !~/.cache/.g/up\n",
        developer, caution, "Points to hidden path");
    row("git: pager", "~/.gitconfig", "[core]\n\tpager = \"tool --paging\"\n", developer, safe, none);
    row("git: fsmonitor program", "~/.gitconfig", "[core]\n\tfsmonitor = /var/tmp/fsm\n", developer, caution,
        "Binary in temp location");
    row(".pth that starts a process", "~/.local/lib/python3.11/site-packages/distutils-precedence.pth",
        "import os; os.system('nohup ~/.cache/.p/p &')\n", developer, caution,
        "Starts a process at every Python start \u2014 distutils-precedence.pth line 1");
    row(".pth with paths and imports", "~/.local/lib/python3.11/site-packages/extra.pth",
        "/home/u/src/lib\nimport sys; sys.path.insert(0, 'vendor')\n", developer, safe, none);
    row("usercustomize", "~/.local/lib/python3.11/site-packages/usercustomize.py", "import sys\n", developer, moderate,
        "Runs at every Python start");
    row("system .pth: shipped", "/usr/lib/python3/dist-packages/zope.pth", "import os; os.system('x')\n", developer,
        safe, none, false, true);
}

void StartupPlacesTest::plantedAndOrdinary()
{
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(bool, shipped);
    QFETCH(Category, category);
    QFETCH(SafetyLevel, level);
    QFETCH(QString, detail);

    Fixture fixture;
    QVERIFY(fixture.valid());
    // The services a timer row may start: one runs a hidden program.
    QVERIFY(testing::writeFile(fixture.inHome(".config/systemd/user/sync.service"),
                               "[Service]\nExecStart=%h/.local/share/.sync/run\n"));
    QVERIFY(testing::writeFile(fixture.inHome(".config/systemd/user/backup.service"),
                               "[Service]\nExecStart=/usr/bin/tool --backup\n"));
    const QByteArray path = fixture.at(location);
    QVERIFY(executable ? Fixture::writeExecutable(path, content) : testing::writeFile(path, content));
    if (shipped)
        QVERIFY(fixture.ship(location, content));

    const PlaceReading::Result result = fixture.review();
    if (level == SafetyLevel::safe) {
        QCOMPARE(describe(result.findings), QStringList());
    } else {
        QCOMPARE(result.findings.size(), 1);
        const CleanableItem &item = result.findings.first();
        QCOMPARE(rawValue(item.category), rawValue(category));
        QCOMPARE(rawValue(item.safetyLevel), rawValue(level));
        QCOMPARE(item.path, path);
        QVERIFY2(item.detail.contains(detail), qPrintable(item.detail));
    }
    // What is not as shipped is remembered for the next review.
    const bool remembered = std::any_of(result.entries.begin(), result.entries.end(),
                                        [&](const ReviewedEntry &entry) { return entry.path == path; });
    QCOMPARE(remembered, !shipped && !location.endsWith(".SEQ"));
}

// A home as a user keeps it, on a system with nothing added, gives no
// issue in the whole review.
void StartupPlacesTest::ordinaryHomeReportsNoIssue()
{
    Fixture fixture;
    QVERIFY(fixture.valid());
    QVERIFY(testing::writeFile(fixture.inHome(".bashrc"),
                               "HISTCONTROL=ignoreboth\nshopt -s histappend\nalias ll='ls -alF'\nalias la='ls -A'\n"
                               "export PATH=\"$HOME/.local/bin:$PATH\"\n"));
    QVERIFY(testing::writeFile(fixture.inHome(".ssh/authorized_keys"), plainKey + " alice@laptop\n"));
    QVERIFY(testing::writeFile(fixture.inHome(".gitconfig"),
                               "[user]\n\tname = Alice Example\n\temail = alice@example.org\n"));
    QVERIFY(testing::writeFile(fixture.inRoot("/etc/passwd"), "root:x:0:0:root:/root:/bin/bash\n"));

    const SecurityScanner::Review review = SecurityScanner(fixture.services()).review({}, {});
    QStringList issues;
    for (const CleanableItem &item : review.findings) {
        if (item.safetyLevel != SafetyLevel::safe)
            issues << item.detail;
    }
    QCOMPARE(issues, QStringList());
    QVERIFY(std::any_of(review.entries.begin(), review.entries.end(), [&](const ReviewedEntry &entry) {
        return entry.path == fixture.inHome(".bashrc") && entry.category == Category::shellStartup;
    }));
}

void StartupPlacesTest::badInputIsReadPast_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<SafetyLevel>("level"); // safe: nothing is reported
    QTest::addColumn<QString>("detail"); // how the finding's detail starts

    const QString backgroundLine = QStringLiteral(
        "Starts a program in the background, Binary does not exist, Binary in temp location \u2014 .bashrc line 2: "
        "/tmp/x &");
    QTest::newRow("NUL byte ends its line only") << QByteArray("nul") << SafetyLevel::caution << backgroundLine;
    QTest::newRow("bytes that are not UTF-8") << QByteArray("latin1") << SafetyLevel::caution << backgroundLine;
    QTest::newRow("a line of 4 MB") << QByteArray("long") << SafetyLevel::moderate
                                    << "Starts a program in the background \u2014 .bashrc line 1: export A=aaa";
    QTest::newRow("larger than the cap") << QByteArray("large") << SafetyLevel::moderate
                                         << "Larger than 8 MB, not read \u2014 .bashrc";
    QTest::newRow("FIFO") << QByteArray("fifo") << SafetyLevel::safe << QString();
    QTest::newRow("link loop") << QByteArray("loop") << SafetyLevel::safe << QString();
    QTest::newRow("folder") << QByteArray("folder") << SafetyLevel::safe << QString();
}

void StartupPlacesTest::badInputIsReadPast()
{
    QFETCH(QByteArray, kind);
    QFETCH(SafetyLevel, level);
    QFETCH(QString, detail);

    Fixture fixture;
    QVERIFY(fixture.valid());
    const QByteArray path = fixture.inHome(".bashrc");
    if (kind == "nul")
        QVERIFY(testing::writeFile(path, QByteArray("alias a=b\0(nohup /tmp/hidden &)\n/tmp/x &\n", 41)));
    else if (kind == "latin1")
        QVERIFY(testing::writeFile(path, "# caf\xe9\n/tmp/x &\n"));
    else if (kind == "long")
        QVERIFY(testing::writeFile(path, "export A=" + QByteArray(4 * 1024 * 1024, 'a') + "; /tmp/x &\n"));
    else if (kind == "large")
        QVERIFY(testing::writeFile(path, QByteArray(maxStartupFileBytes + 1, '#')));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else if (kind == "loop")
        QVERIFY(testing::makeLink(".bashrc", path));
    else
        QVERIFY(testing::makeFolder(path));

    const PlaceReading::Result result = fixture.review();
    if (level == SafetyLevel::safe) {
        QCOMPARE(describe(result.findings), QStringList());
        return;
    }
    QCOMPARE(result.findings.size(), 1);
    QCOMPARE(rawValue(result.findings.first().safetyLevel), rawValue(level));
    QVERIFY2(result.findings.first().detail.startsWith(detail), qPrintable(result.findings.first().detail.left(200)));
}

// crontab(1) is asked only on the running system, when the spool is closed;
// with a fixture root, only the spool file is read.
void StartupPlacesTest::userCrontabThroughTheTool()
{
    Fixture fixture;
    QVERIFY(fixture.valid());
    ProcessResult listed;
    listed.started = true;
    listed.exitedNormally = true;
    listed.exitCode = 0;
    listed.standardOutput = "* * * * * /tmp/.x/agent\n";
    fixture.processRunner().setResult("/usr/bin/crontab", listed);
    QCOMPARE(fixture.review().findings.size(), 0);
    QCOMPARE(fixture.processRunner().calls().size(), 0);
}

// The next review marks a new key, a new line of .bashrc and a new udev rule,
// naming the line.
void StartupPlacesTest::newAndChangedLinesAreNamed()
{
    Fixture fixture;
    QVERIFY(fixture.valid());
    QVERIFY(testing::writeFile(fixture.inHome(".bashrc"), "alias ll='ls -l'\nexport EDITOR=vim\n"));
    QVERIFY(testing::writeFile(fixture.inHome(".ssh/authorized_keys"), plainKey + " alice@laptop\n"));
    const QByteArray baseline = fixture.root() + "/ReviewBaseline.json";
    const QDateTime first(QDate(2026, 3, 5), QTime(9, 0));
    QVERIFY(compareAndKeepReview(baseline, fixture.review().entries, first).kept);

    QVERIFY(testing::writeFile(fixture.inHome(".bashrc"), "alias ll='ls -l'\nalias la='ls -A'\nexport EDITOR=vim\n"));
    QVERIFY(testing::writeFile(fixture.inHome(".ssh/authorized_keys"),
                               plainKey + " alice@laptop\n" + plainKey + " deploy@build\n"));
    QVERIFY(
        testing::writeFile(fixture.inRoot("/etc/udev/rules.d/70-net.rules"), "SUBSYSTEM==\"net\", NAME=\"lan0\"\n"));
    const PlaceReading::Result second = fixture.review();
    const KeptReview kept = compareAndKeepReview(baseline, second.entries, first.addDays(1));
    const QList<CleanableItem> findings = withUnlistedChanges(second.findings, second.entries, kept.comparison, {});
    QMap<QByteArray, QString> marked;
    for (const CleanableItem &item : findings)
        marked.insert(fileName(item.path), kept.comparison.markOf(item.path) + " | " + item.detail);
    QCOMPARE(marked.value(".bashrc"), "Changed since Mar 5, 2026 | New line \u2014 .bashrc line 2: alias la='ls -A'");
    QCOMPARE(marked.value("authorized_keys"),
             "Changed since Mar 5, 2026 | New line \u2014 authorized_keys line 2: " + plainKey + " deploy@build");
    QCOMPARE(marked.value("70-net.rules"),
             "New since Mar 5, 2026 | New file \u2014 70-net.rules line 1: SUBSYSTEM==\"net\", NAME=\"lan0\"");
    QCOMPARE(marked.size(), 3);
}

// Run as a user to whom the spool and sudoers are closed, the review lists
// each such place once, as information, and reports no issue for it.
void StartupPlacesTest::placesClosedToTheUserAreListedOnce()
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("needs root to run the tool as another user");
    Fixture fixture;
    QVERIFY(fixture.valid());
    QVERIFY(testing::writeFile(fixture.inRoot("/var/spool/cron/atjobs/a0001"), "/tmp/x\n"));
    QVERIFY(testing::writeFile(fixture.inRoot("/etc/sudoers"), "eve ALL=(ALL) NOPASSWD: ALL\n"));
    QCOMPARE(::chmod(fixture.inRoot("/var/spool/cron/atjobs").constData(), 0700), 0);
    QCOMPARE(::chmod(fixture.inRoot("/etc/sudoers").constData(), 0440), 0);
    for (const QByteArray &folder : {fixture.root(), fixture.home(), fixture.systemRoot()})
        QCOMPARE(::chmod(folder.constData(), 0755), 0);
    QCOMPARE(::chown(fixture.home().constData(), 65534, 65534), 0);

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QFile::decodeName(fixture.home()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QFile::decodeName(fixture.home() + "/.config"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("setpriv"),
               {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                QStringLiteral(NUVREL_CLI_PATH), QStringLiteral("review"), QStringLiteral("--json"),
                QStringLiteral("--home"), QFile::decodeName(fixture.home()), QStringLiteral("--system-root"),
                QFile::decodeName(fixture.systemRoot())});
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitCode(), 0);
    const QJsonObject report = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    QStringList notReadable;
    for (const QJsonValue &finding : report.value(QLatin1String("findings")).toArray()) {
        const QJsonObject object = finding.toObject();
        QCOMPARE(object.value(QLatin1String("safetyLevel")).toString(), QStringLiteral("safe"));
        if (object.value(QLatin1String("detail")).toString().startsWith(QLatin1String("Not readable")))
            notReadable << object.value(QLatin1String("detail")).toString();
    }
    QCOMPARE(notReadable,
             QStringList({"Not readable without administrator rights: /var/spool/cron/atjobs",
                          "Not readable without administrator rights: /etc/sudoers"}));
    QCOMPARE(report.value(QLatin1String("message")).toString(), QStringLiteral("No security issues detected."));
}

void StartupPlacesTest::shellLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("background");
    QTest::addColumn<QString>("linker");

    QTest::newRow("and-list") << "[ -f ~/.x ] && . ~/.x" << false << "";
    QTest::newRow("redirections") << "ls >/dev/null 2>&1 &>/dev/null |& cat" << false << "";
    QTest::newRow("ampersand in quotes") << "echo 'a & b' \"c&d\"" << false << "";
    QTest::newRow("ampersand in a comment") << "true # run &" << false << "";
    QTest::newRow("background") << "agent >/dev/null 2>&1 &" << true << "";
    QTest::newRow("background in a subshell") << "(agent &)" << true << "";
    QTest::newRow("nohup") << "nohup agent" << true << "";
    QTest::newRow("setsid in a list") << "true; setsid -f agent" << true << "";
    QTest::newRow("export LD_PRELOAD") << "export LD_PRELOAD=/x.so" << false << "LD_PRELOAD";
    QTest::newRow("quoted empty") << "LD_PRELOAD=\"\"" << false << "";
    QTest::newRow("LD_PRELOAD in a string") << "echo \"LD_PRELOAD=x\"" << false << "";
    QTest::newRow("fish") << "set -gx LD_LIBRARY_PATH /x" << false << "LD_LIBRARY_PATH";
    QTest::newRow("pam_env") << "LD_AUDIT OVERRIDE=/x.so" << false << "LD_AUDIT";
}

void StartupPlacesTest::shellLines()
{
    QFETCH(QString, line);
    QFETCH(bool, background);
    QFETCH(QString, linker);
    QCOMPARE(startsInBackground(line), background);
    QCOMPARE(linkerVariableSet(line), linker);
}

QTEST_GUILESS_MAIN(StartupPlacesTest)
#include "tst_startup_places.moc"
