#include "app/PlanExecutor.h"
#include "platform/FileInfo.h"
#include "platform/FolderInUse.h"
#include "scanners/ApplicationNames.h"
#include "scanners/CacheScanner.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QProcess>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;
using namespace nuvrel::test;

namespace {

constexpr qint64 kMB = 1'000'000;

// A home whose system root shows this machine's running programs, with the
// desktop entries of a few installed applications.
struct Fixture : HomeAndRoot
{
    Fixture()
    {
        cleanTemporaryFilesAtAnyAge(root);
        const auto entry = [this](const QByteArray &folder, const QByteArray &id, const QByteArray &keys) {
            testing::writeFile(folder + '/' + id + ".desktop", "[Desktop Entry]\nType=Application\n" + keys);
        };
        const QByteArray system = root + "/usr/share/applications";
        entry(system, "chromium", "Name=Chromium\nIcon=chromium\nExec=/usr/bin/chromium %U\n");
        entry(system, "code",
              "Name=Visual Studio Code\nIcon=vscode\nExec=/usr/share/code/code %F\nStartupWMClass=Code\n");
        entry(system, "firefox-esr", "Name=Firefox ESR\nIcon=firefox-esr\nExec=/usr/lib/firefox-esr/firefox-esr %u\n");
        entry(system, "hidden-app", "Name=Hidden\nHidden=true\n");
        entry(system, "signal-desktop", "Name=Signal\nExec=/opt/Signal/signal-desktop\nStartupWMClass=Signal\n");
        entry(system, "org.gnome.TextEditor", "Name=Text Editor\nIcon=org.gnome.TextEditor\nExec=gnome-text-editor\n");
        entry(home + "/.local/share/flatpak/exports/share/applications", "com.discordapp.Discord",
              "Name=Discord\nIcon=com.discordapp.Discord\nExec=/usr/bin/flatpak run com.discordapp.Discord\n");
    }
    QList<CleanableItem> scan() const { return CacheScanner(services()).scanJunk(); }
    QByteArray relative(const QByteArray &path) const
    {
        return path.startsWith(home + '/') ? "~" + path.mid(home.size()) : path;
    }
    // "~/path | name | category safety ticked | detail", sorted by path.
    QStringList describe(const QList<CleanableItem> &items) const
    {
        QStringList lines;
        for (const CleanableItem &item : items) {
            lines << QStringLiteral("%1 | %2 | %3 %4 %5 | %6")
                         .arg(QString::fromUtf8(relative(item.path)), item.name, caseName(item.category),
                              caseName(item.safetyLevel), item.isSelected ? "ticked" : "unticked", item.detail);
        }
        lines.sort();
        return lines;
    }
};

const QString kCaches = QStringLiteral("Application caches \u2014 regenerated automatically");
const QString kOffline = QStringLiteral("Offline copies of web sites: they come back on the next visit");

bool makeOld(const QByteArray &path, int days)
{
    const timespec old{::time(nullptr) - days * 86'400, 0};
    const timespec times[2] = {old, old};
    return ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

QByteArray hostName()
{
    return testing::readFile("/proc/sys/kernel/hostname").trimmed();
}

// What a folder that must stay is, for the check that no finding is it,
// holds it or lies inside it.
bool touches(const QByteArray &finding, const QByteArray &kept)
{
    return finding == kept || finding.startsWith(kept + '/') || kept.startsWith(finding + '/');
}

} // namespace

class BrowserCachesTest : public QObject
{
    Q_OBJECT
private slots:
    void chromiumLayoutOffersOnlyItsCaches();
    void foldersWithoutTheLayoutOrBehindLinksAreLeftAlone_data();
    void foldersWithoutTheLayoutOrBehindLinksAreLeftAlone();
    void firefoxProfilesEverywhere();
    void homeCachesAreNamedByTheirApplication_data();
    void homeCachesAreNamedByTheirApplication();
    void lockLinks_data();
    void lockLinks();
    void mappedFilesAreInUse();
    void runningApplicationIsSkippedAtRemoval();
};

void BrowserCachesTest::chromiumLayoutOffersOnlyItsCaches()
{
    Fixture fixture;
    const QByteArray chromium = fixture.inHome(".config/chromium");
    const QByteArray code = fixture.inHome(".config/Code");
    const QByteArray discord = fixture.inHome(".var/app/com.discordapp.Discord/config/discord");
    const QByteArray brave = fixture.inHome(".config/BraveSoftware/Brave-Browser");
    // Chromium: shader caches and crash reports at the root, the rest per profile.
    for (const char *cache :
         {"GrShaderCache/data_0", "ShaderCache/data_0", "Crash Reports/completed/a.dmp", "Default/Code Cache/js/index",
          "Default/GPUCache/data_1", "Default/Service Worker/ScriptCache/x", "Default/Service Worker/CacheStorage/x",
          "Default/DawnGraphiteCache/data", "Profile 2/Code Cache/wasm/x", "Profile 2/GPUCache/x"})
        QVERIFY(writeFile(chromium + '/' + cache, 2 * kMB));
    // VS Code, an Electron application: everything at its root.
    for (const char *cache : {"Cache/Cache_Data/f_0001", "Code Cache/js/x", "GPUCache/data_1", "DawnWebGPUCache/d",
                              "CachedData/abc/x", "CachedExtensionVSIXs/ms-python", "CachedProfilesData/x",
                              "Crashpad/completed/b.dmp", "logs/20241001T100000/main.log"})
        QVERIFY(writeFile(code + '/' + cache, 2 * kMB));
    QVERIFY(makeOld(code + "/logs/20241001T100000/main.log", 30));
    QVERIFY(makeOld(code + "/logs/20241001T100000", 30));
    QVERIFY(writeFile(code + "/logs/20261201T100000/main.log", 2 * kMB)); // this week's
    QVERIFY(writeFile(discord + "/Cache/Cache_Data/f", 2 * kMB));
    QVERIFY(writeFile(discord + "/GPUCache/data_1", 2 * kMB));
    QVERIFY(writeFile(brave + "/Default/GPUCache/data_1", 2 * kMB));
    QVERIFY(writeFile(brave + "/Default/Code Cache/js/x", 2 * kMB));
    // What must stay, large enough to be offered if anything looked at it.
    const QList<QByteArray> mustStay{
        chromium + "/Default/Cookies",
        chromium + "/Default/Local Storage/leveldb/000003.log",
        chromium + "/Default/Session Storage/000003.log",
        chromium + "/Default/IndexedDB/https_a.example_0.indexeddb.leveldb/000003.log",
        chromium + "/Default/Login Data",
        chromium + "/Default/History",
        chromium + "/Default/Sessions/Session_1",
        chromium + "/Default/Extensions/abcd/1.0/main.js",
        chromium + "/Default/Preferences",
        chromium + "/Local State",
        chromium + "/Crash Reports/settings.dat",
        code + "/User/settings.json",
        code + "/User/workspaceStorage/abc/state.vscdb",
        code + "/User/History/x/entries.json",
        code + "/resources/app/out/main.js",
        code + "/Local Storage/leveldb/000003.log",
        code + "/logs/20261201T100000/main.log",
        discord + "/0.0.309/modules/discord_desktop_core/core.asar",
        brave + "/Default/Bookmarks",
    };
    for (const QByteArray &kept : mustStay) {
        if (!testing::entryExists(kept))
            QVERIFY(writeFile(kept, 3 * kMB));
    }
    // The layout decides: a Preferences file that is no JSON changes nothing.
    QVERIFY(testing::writeFile(chromium + "/Default/Preferences", QByteArray(3 * kMB, '\xff')));

    const QList<CleanableItem> items = fixture.scan();
    for (const CleanableItem &item : items) {
        for (const QByteArray &kept : mustStay)
            QVERIFY2(!touches(item.path, kept), item.path.constData());
    }
    const QString crashes = QStringLiteral("Crash reports");
    QCOMPARE(
        fixture.describe(items),
        (QStringList{
            "~/.config/BraveSoftware/Brave-Browser/Default/Code Cache | Brave-Browser | cache safe ticked | " + kCaches,
            "~/.config/BraveSoftware/Brave-Browser/Default/GPUCache | Brave-Browser | cache safe ticked | " + kCaches,
            "~/.config/Code/Cache | Visual Studio Code | cache safe ticked | " + kCaches,
            "~/.config/Code/CachedData | Visual Studio Code | cache safe ticked | " + kCaches,
            "~/.config/Code/CachedExtensionVSIXs | Visual Studio Code | cache safe ticked | " + kCaches,
            "~/.config/Code/CachedProfilesData | Visual Studio Code | cache safe ticked | " + kCaches,
            "~/.config/Code/Code Cache | Visual Studio Code | cache safe ticked | " + kCaches,
            "~/.config/Code/Crashpad/completed | Visual Studio Code | logs safe ticked | " + crashes,
            "~/.config/Code/DawnWebGPUCache | Visual Studio Code | cache safe ticked | " + kCaches,
            "~/.config/Code/GPUCache | Visual Studio Code | cache safe ticked | " + kCaches,
            "~/.config/Code/logs/20241001T100000 | Visual Studio Code | logs safe ticked | Old log files",
            "~/.config/chromium/Crash Reports/completed | Chromium | logs safe ticked | " + crashes,
            "~/.config/chromium/Default/Code Cache | Chromium | cache safe ticked | " + kCaches,
            "~/.config/chromium/Default/DawnGraphiteCache | Chromium | cache safe ticked | " + kCaches,
            "~/.config/chromium/Default/GPUCache | Chromium | cache safe ticked | " + kCaches,
            "~/.config/chromium/Default/Service Worker/CacheStorage | Chromium | cache moderate unticked | " + kOffline,
            "~/.config/chromium/Default/Service Worker/ScriptCache | Chromium | cache safe ticked | " + kCaches,
            "~/.config/chromium/GrShaderCache | Chromium | cache safe ticked | " + kCaches,
            "~/.config/chromium/Profile 2/Code Cache | Chromium | cache safe ticked | " + kCaches,
            "~/.config/chromium/Profile 2/GPUCache | Chromium | cache safe ticked | " + kCaches,
            "~/.config/chromium/ShaderCache | Chromium | cache safe ticked | " + kCaches,
            "~/.var/app/com.discordapp.Discord/config/discord/Cache | Discord | cache safe ticked | " + kCaches,
            "~/.var/app/com.discordapp.Discord/config/discord/GPUCache | Discord | cache safe ticked | " + kCaches,
        }));
    for (const CleanableItem &item : items) {
        QVERIFY(item.identity);
        QVERIFY2(item.inUse && item.inUse->lockLinks.size() == 1
                     && item.inUse->lockLinks.first().endsWith("/SingletonLock"),
                 item.path.constData());
        QCOMPARE(item.size, CacheScanner::sizeOfItem(item.path));
    }
}

void BrowserCachesTest::foldersWithoutTheLayoutOrBehindLinksAreLeftAlone_data()
{
    QTest::addColumn<QList<QByteArray>>("files"); // below ~/.config/app
    QTest::addColumn<QByteArray>("linked"); // made a link to a real Chromium folder elsewhere
    QTest::addColumn<int>("found");
    const QList<QByteArray> layout{"Cache/Cache_Data/f", "GPUCache/d"};
    QTest::newRow("the layout") << layout << QByteArray() << 2;
    QTest::newRow("one marker only") << QList<QByteArray>{"GPUCache/d", "Cache/f"} << QByteArray() << 0;
    QTest::newRow("a plain Cache folder") << QList<QByteArray>{"Cache/f", "Code/f"} << QByteArray() << 0;
    QTest::newRow("markers as files") << QList<QByteArray>{"GPUCache", "Code Cache", "Cache/f"} << QByteArray() << 0;
    QTest::newRow("the application folder is a link") << QList<QByteArray>{} << QByteArray("app") << 0;
    QTest::newRow("a profile is a link") << QList<QByteArray>{} << QByteArray("app/Default") << 0;
    QTest::newRow("a cache folder is a link")
        << QList<QByteArray>{"Code Cache/js/x", "GPUCache/d"} << QByteArray("app/Cache") << 2;
    QTest::newRow("on the way to a cache")
        << QList<QByteArray>{"Code Cache/js/x", "GPUCache/d"} << QByteArray("app/Service Worker") << 2;
}

void BrowserCachesTest::foldersWithoutTheLayoutOrBehindLinksAreLeftAlone()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QByteArray, linked);
    QFETCH(int, found);
    Fixture fixture;
    const QByteArray app = fixture.inHome(".config/app");
    for (const QByteArray &file : files)
        QVERIFY(writeFile(app + '/' + file, 2 * kMB));
    if (!linked.isEmpty()) {
        // A complete Chromium folder elsewhere, reached through the link.
        const QByteArray elsewhere = fixture.dir.path() + "/elsewhere";
        for (const char *file : {"Cache/Cache_Data/f", "GPUCache/d", "Code Cache/js/x", "Service Worker/ScriptCache/x",
                                 "Default/Code Cache/js/x", "Default/GPUCache/d"})
            QVERIFY(writeFile(elsewhere + '/' + file, 2 * kMB));
        QVERIFY(testing::makeFolder(fixture.inHome(".config/" + linked).chopped(fileName(linked).size() + 1)));
        const QByteArray target = linked == "app" ? elsewhere : elsewhere + '/' + fileName(linked);
        QVERIFY(testing::makeLink(target, fixture.inHome(".config/" + linked)));
    }
    QCOMPARE(fixture.scan().size(), found);
}

void BrowserCachesTest::firefoxProfilesEverywhere()
{
    Fixture fixture;
    const QByteArray old = fixture.inHome(".mozilla/firefox");
    const QByteArray xdg = fixture.inHome(".config/mozilla/firefox");
    const QByteArray flatpak = fixture.inHome(".var/app/org.mozilla.firefox/.mozilla/firefox");
    QVERIFY(testing::writeFile(old + "/profiles.ini", "[Profile0]\nName=default\nIsRelative=1\nPath=a.default\n"));
    // Newer releases: only the installation names its profile.
    QVERIFY(testing::writeFile(xdg + "/profiles.ini", "[Profile0]\nPath=b.default-esr\n"));
    QVERIFY(testing::writeFile(xdg + "/installs.ini", "[3B6D]\nDefault=c.second\nLocked=1\n"));
    QVERIFY(writeFile(old + "/a.default/storage/default/https+++a.example/cache/caches.sqlite", 2 * kMB));
    QVERIFY(writeFile(old + "/a.default/storage/default/https+++a.example/idb/1.sqlite", 5 * kMB));
    QVERIFY(writeFile(old + "/a.default/storage/default/https+++a.example/ls/data.sqlite", 5 * kMB));
    QVERIFY(writeFile(old + "/a.default/places.sqlite", 5 * kMB));
    QVERIFY(writeFile(old + "/a.default/minidumps/c.dmp", 2 * kMB));
    QVERIFY(writeFile(old + "/Crash Reports/pending/d.dmp", 2 * kMB));
    QVERIFY(writeFile(old + "/Crash Reports/events/e", 2 * kMB));
    QVERIFY(writeFile(xdg + "/b.default-esr/storage/default/https+++b.example/cache/morgue/1", 2 * kMB));
    QVERIFY(writeFile(xdg + "/c.second/storage/default/https+++c.example/cache/x", 2 * kMB));
    QVERIFY(writeFile(xdg + "/not-a-profile/storage/default/https+++d.example/cache/x", 2 * kMB));
    QVERIFY(writeFile(flatpak + "/e.default/storage/default/https+++e.example/cache/x", 2 * kMB));
    QVERIFY(writeFile(fixture.inHome(".cache/mozilla/firefox/b.default-esr/cache2/entries/1"), 4 * kMB));

    const QString firefox = QStringLiteral(" | Firefox ESR | ");
    const QString crashes = QStringLiteral("logs safe ticked | Crash reports");
    QCOMPARE(fixture.describe(fixture.scan()),
             (QStringList{
                 "~/.cache/mozilla" + firefox + "cache safe ticked | " + kCaches,
                 "~/.config/mozilla/firefox/b.default-esr/storage/default/https+++b.example/cache" + firefox
                     + "cache moderate unticked | " + kOffline,
                 "~/.config/mozilla/firefox/c.second/storage/default/https+++c.example/cache" + firefox
                     + "cache moderate unticked | " + kOffline,
                 "~/.mozilla/firefox/Crash Reports/pending" + firefox + crashes,
                 "~/.mozilla/firefox/a.default/minidumps" + firefox + crashes,
                 "~/.mozilla/firefox/a.default/storage/default/https+++a.example/cache" + firefox
                     + "cache moderate unticked | " + kOffline,
                 // The Flatpak's own folder has no profiles.ini: every folder is a profile.
                 "~/.var/app/org.mozilla.firefox/.mozilla/firefox/e.default/storage/default/https+++e.example/cache"
                     + firefox + "cache moderate unticked | " + kOffline,
             }));
}

void BrowserCachesTest::homeCachesAreNamedByTheirApplication_data()
{
    QTest::addColumn<QByteArray>("folder"); // below the home, holding a large file
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::newRow("desktop entry ID") << QByteArray(".cache/chromium") << "Chromium"
                                      << "chromium";
    QTest::newRow("desktop entry ID, any case") << QByteArray(".cache/Code") << "Visual Studio Code"
                                                << "vscode";
    QTest::newRow("window class") << QByteArray(".cache/signal") << "Signal" << QString();
    QTest::newRow("program") << QByteArray(".cache/gnome-text-editor") << "Text Editor"
                             << "org.gnome.TextEditor";
    QTest::newRow("Firefox's own folder") << QByteArray(".cache/mozilla") << "Firefox ESR"
                                          << "firefox-esr";
    QTest::newRow("Flatpak ID") << QByteArray(".var/app/com.discordapp.Discord/cache") << "Discord"
                                << "com.discordapp.Discord";
    QTest::newRow("last part of an ID") << QByteArray(".cache/discord") << "Discord"
                                        << "com.discordapp.Discord";
    QTest::newRow("a hidden entry names nothing") << QByteArray(".cache/hidden-app") << "hidden-app" << QString();
    QTest::newRow("unknown") << QByteArray(".cache/mesa_shader_cache") << "mesa_shader_cache" << QString();
}

void BrowserCachesTest::homeCachesAreNamedByTheirApplication()
{
    QFETCH(QByteArray, folder);
    QFETCH(QString, name);
    QFETCH(QString, icon);
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome(folder + "/data"), 2 * kMB));
    const QList<CleanableItem> items = fixture.scan();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().name, name);
    QCOMPARE(items.first().iconName, icon);
    QVERIFY(items.first().isSelected);
    QVERIFY(items.first().inUse);
    QCOMPARE(items.first().inUse->application, QString::fromUtf8(folder).endsWith(name) ? QString() : name);
}

void BrowserCachesTest::lockLinks_data()
{
    QTest::addColumn<QByteArray>("target"); // of ~/.config/chromium/SingletonLock; "self" stands for this PID
    QTest::addColumn<QString>("reason"); // of the Code Cache finding; empty: ticked
    const QString quit = QStringLiteral("Quit Chromium to clean this");
    QTest::newRow("no lock") << QByteArray() << QString();
    QTest::newRow("Chromium running here") << hostName() + "-self" << quit;
    QTest::newRow("another host: cannot be checked") << QByteArray("other-host-2147483646") << quit;
    QTest::newRow("Chromium gone") << hostName() + "-2147483646" << QString();
    QTest::newRow("Firefox's form, running") << QByteArray("127.0.1.1:+self") << quit;
    QTest::newRow("Firefox's form, gone") << QByteArray("127.0.1.1:+2147483646") << QString();
    QTest::newRow("not a lock we know") << QByteArray("garbage") << quit;
}

void BrowserCachesTest::lockLinks()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, reason);
    Fixture fixture;
    const QByteArray chromium = fixture.inHome(".config/chromium");
    QVERIFY(writeFile(chromium + "/Default/Code Cache/js/x", 2 * kMB));
    QVERIFY(writeFile(chromium + "/Default/GPUCache/x", 2 * kMB));
    if (!target.isEmpty())
        QVERIFY(testing::makeLink(target.replace("self", QByteArray::number(::getpid())), chromium + "/SingletonLock"));
    const QList<CleanableItem> items = fixture.scan();
    QCOMPARE(items.size(), 2);
    for (const CleanableItem &item : items) {
        QCOMPARE(item.isSelected, reason.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(item.detail, reason);
    }
}

void BrowserCachesTest::mappedFilesAreInUse()
{
    // A library the loader maps and then closes: only /proc/PID/maps shows
    // it. This process has libc mapped; a copy goes in the cache folder.
    QByteArray libc;
    for (const QByteArray &line : testing::readFile("/proc/self/maps").split('\n')) {
        if (line.contains("/libc.so") || line.contains("/libc-"))
            libc = line.mid(line.indexOf('/'));
    }
    if (libc.isEmpty())
        QSKIP("no libc mapped in this process");
    Fixture fixture;
    const QByteArray cache = fixture.inHome(".config/Code/GPUCache");
    QVERIFY(writeFile(fixture.inHome(".config/Code/Code Cache/js/x"), 2 * kMB));
    QVERIFY(writeFile(cache + "/padding", 2 * kMB));
    QVERIFY(QFile::copy(QString::fromUtf8(libc), QString::fromUtf8(cache + "/lib.so")));

    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QString::fromUtf8(cache + "/lib.so"));
    holder.setProcessEnvironment(environment);
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    const auto mappedNow = [&] { return PathsInUse::read(Locations::at(fixture.home, fixture.root)).isInUse(cache); };
    QTRY_VERIFY_WITH_TIMEOUT(mappedNow(), 10'000);

    QStringList offered;
    for (const CleanableItem &item : fixture.scan())
        offered << item.name + (item.isSelected ? " ticked " : " unticked ") + item.detail;
    offered.sort();
    holder.kill();
    QVERIFY(holder.waitForFinished());
    QCOMPARE(offered,
             (QStringList{"Visual Studio Code ticked " + kCaches,
                          "Visual Studio Code unticked Quit Visual Studio Code to clean this"}));
}

void BrowserCachesTest::runningApplicationIsSkippedAtRemoval()
{
    Fixture fixture;
    const QByteArray firefox = fixture.inHome(".config/mozilla/firefox");
    QVERIFY(testing::writeFile(firefox + "/profiles.ini", "[Profile0]\nPath=p.default\n"));
    const QByteArray site = firefox + "/p.default/storage/default/https+++a.example/cache";
    QVERIFY(writeFile(site + "/caches.sqlite", 2 * kMB));
    QVERIFY(writeFile(fixture.inHome(".cache/mozilla/firefox/p.default/cache2/x"), 2 * kMB));
    const QList<CleanableItem> items = fixture.scan();
    QCOMPARE(items.size(), 2);

    RemovalPlan plan;
    for (const CleanableItem &item : items)
        plan.entries.append(*planEntryFor(item, PlanEntry::Action::remove));
    // The plan survives being written out and read back.
    QString error;
    const std::optional<RemovalPlan> read = planFromJson(QJsonDocument(planToJson(plan)).toJson(), error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(*read, plan);

    // Firefox starts between the scan and the clean.
    QVERIFY(testing::makeLink("127.0.1.1:+" + QByteArray::number(::getpid()), firefox + "/p.default/lock"));
    const Locations locations = Locations::at(fixture.home, fixture.root);
    PlanReport report = executePlan(*read, locations, {});
    QCOMPARE(report.count(PlanOutcome::Kind::skipped), 2);
    for (const PlanOutcome &outcome : report.outcomes)
        QCOMPARE(outcome.reason, QStringLiteral("Quit Firefox ESR to clean this"));
    QVERIFY(testing::entryExists(site + "/caches.sqlite"));

    // It quits, leaving its lock behind.
    QVERIFY(::unlink((firefox + "/p.default/lock").constData()) == 0);
    QVERIFY(testing::makeLink("127.0.1.1:+2147483646", firefox + "/p.default/lock"));
    report = executePlan(*read, locations, {});
    QCOMPARE(report.count(PlanOutcome::Kind::removed), 2);
    QVERIFY(!testing::entryExists(site));
    QVERIFY(testing::entryExists(firefox + "/p.default/storage/default/https+++a.example"));
}

QTEST_GUILESS_MAIN(BrowserCachesTest)
#include "tst_browser_caches.moc"
