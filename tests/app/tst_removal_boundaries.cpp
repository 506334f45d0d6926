// What no plan may decide for itself: which folders are left alone (the
// exclusions and reference folders, however they were spelled), where it may
// act (the folders Nuvrel scans), and whether a duplicate still is one. And
// what a run says must be what happened on disk.
#include "app/PlanExecutor.h"
#include "app/ScannedRoots.h"
#include "platform/FileCatalog.h"
#include "platform/HashCache.h"
#include "scanners/CacheScanner.h"
#include "scanners/ContentHasher.h"
#include "scanners/DuplicateScanner.h"
#include "scanners/FileScanner.h"
#include "scanners/PhotoScanner.h"
#include "support/CliRun.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace nuvrel;
using namespace nuvrel::test;
using nuvrel::testing::CliRun;
using nuvrel::testing::makeLink;
using nuvrel::testing::runCli;
using nuvrel::testing::treeSnapshot;

namespace {

// Every cache blob the tests expect a clean to take is written at this size, two million bytes.
constexpr qint64 kBig = 2'000'000; // above the junk floor

// The plan sits in the fixture's base folder, beside home and root, where wholeFixture leaves it
// out of every snapshot by the name plan.json.
QByteArray planFile(const HomeAndRoot &fixture)
{
    return fixture.dir.path() + "/plan.json";
}

// Hands the fixture's home and root to runCli with the arguments, so each command run by a test
// works inside the fixture.
CliRun cli(const HomeAndRoot &fixture, const QList<QByteArray> &arguments)
{
    return runCli(arguments, fixture.home, fixture.root);
}

// Everything in the fixture but what a run writes for itself: the journal,
// the hash cache and the plan.
QMap<QByteArray, QByteArray> wholeFixture(const HomeAndRoot &fixture)
{
    // Made beforehand so that its parent folders are already there in a snapshot taken before any
    // run, not only in those taken after a run writes its journal.
    testing::makeFolder(fixture.inHome(".local/share/Nuvrel"));
    // The listed paths are relative to the fixture's base and are left out with their contents:
    // the journal folder, the program's cache folder and the plan file.
    return treeSnapshot(fixture.dir.path(), {"home/.local/share/Nuvrel", "home/.cache/Nuvrel", "plan.json"});
}

QJsonArray outcomesOf(const CliRun &run)
{
    // Output that is not a JSON object gives an empty array here, so a later check on the outcomes
    // fails instead of matching by chance.
    return QJsonDocument::fromJson(run.out.toUtf8()).object()["outcomes"].toArray();
}

bool writePlan(const HomeAndRoot &fixture, const RemovalPlan &plan)
{
    // Serialised through planToJson, the same path a plan written by the program takes, and put
    // where planFile says so apply can be pointed at it.
    return testing::writeFile(planFile(fixture), QJsonDocument(planToJson(plan)).toJson());
}

// The running system's processes, so that the junk scan can tell that no
// program uses the fixture's caches.
bool runningProcesses(const HomeAndRoot &fixture)
{
    return makeLink("/proc", fixture.root + "/proc");
}

PlanEntry entryFor(const QByteArray &path, const QByteArray &scanRoot, PlanEntry::Action action)
{
    // Builds an entry as a scan would: the identity is read from the path as it is on disk now, so
    // call this only after the path is written.
    PlanEntry entry;
    entry.action = action;
    entry.path = path;
    entry.scanRoot = scanRoot;
    entry.identity = FileIdentity::ofPath(path).value();
    // The size is copied from that identity, not given by the caller.
    entry.size = entry.identity.size;
    return entry;
}

// A photograph-like picture: the same seed gives the same picture.
bool writePicture(const QByteArray &path, int seed)
{
    // Hues come from the seed: seed 1 gives 67, 131 and 37 and an ellipse at x 120; seed 2 gives
    // 134, 262 and 74 and an ellipse at x 140.
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, 640, 480);
    background.setColorAt(0, QColor::fromHsv(seed * 67 % 360, 160, 220));
    background.setColorAt(1, QColor::fromHsv(seed * 131 % 360, 200, 60));
    painter.fillRect(image.rect(), background);
    painter.setBrush(QColor::fromHsv(seed * 37 % 360, 200, 90));
    painter.drawEllipse(QRectF(100 + seed * 20, 80, 200, 160));
    // Painting is ended before the image is read for saving.
    painter.end();
    // The parent folder, everything before the last slash, is made first; the picture is saved as
    // JPEG at quality 90.
    return testing::makeFolder(path.left(path.lastIndexOf('/'))) && image.save(QFile::decodeName(path), "jpg", 90);
}

// Rewrites a file in place with other bytes of the same length, and puts its
// modification time back: only its change time tells.
bool rewriteInPlace(const QByteArray &path, char fill)
{
    // The original status is kept so that the size of the new bytes and the times put back both
    // come from it.
    struct stat before = {};
    if (::stat(path.constData(), &before) != 0)
        return false;
    const int fd = ::open(path.constData(), O_WRONLY);
    // A buffer as long as the file, so a 5000-byte file gets 5000 fill bytes and its size does not
    // change.
    const QByteArray bytes(before.st_size, fill);
    // Writing at offset 0 without truncating replaces the content in place; the write counts only
    // if every byte went out.
    const bool written = fd >= 0 && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
    // The descriptor is closed whether or not the write succeeded.
    if (fd >= 0)
        ::close(fd);
    // Access time first, then modification time, the order utimensat takes; setting them updates
    // the change time, which cannot be set back.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    return written && ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class RemovalBoundariesTest : public QObject
{
    Q_OBJECT
private slots:
    void exclusionsHoldHoweverTheyAreSpelled_data();
    void exclusionsHoldHoweverTheyAreSpelled();
    void applyHonoursTheExclusionsInForce();
    void everyScanStartsFromARootPlansMayName();
    void planCannotNameItsOwnRoot_data();
    void planCannotNameItsOwnRoot();
    void referenceFolderHoweverItIsSpelled_data();
    void referenceFolderHoweverItIsSpelled();
    void duplicateIsComparedByteForByte_data();
    void duplicateIsComparedByteForByte();
    void sizesComeFromTheFiles();
    void fileHeldOpenIsNotCountedAsFreed();
    void settingsThatCannotBeSavedAreAnError();
    void hashCacheIsNeverWrittenThroughALink();
    void printedPathsAreEscaped();
};

void RemovalBoundariesTest::exclusionsHoldHoweverTheyAreSpelled_data()
{
    QTest::addColumn<QList<QByteArray>>("command");
    // Only clean is run with --yes and acts on disk; the other commands only list what they find,
    // as JSON.
    QTest::newRow("clean") << QList<QByteArray>{"clean", "--yes"};
    QTest::newRow("large files") << QList<QByteArray>{"large", "--json"};
    QTest::newRow("duplicates") << QList<QByteArray>{"duplicates", "--json"};
    QTest::newRow("photos") << QList<QByteArray>{"photos", "--json"};
    QTest::newRow("similar photos") << QList<QByteArray>{"similar", "--json"};
}

void RemovalBoundariesTest::exclusionsHoldHoweverTheyAreSpelled()
{
    QFETCH(QList<QByteArray>, command);
    HomeAndRoot fixture;
    // Without the link to /proc the junk scan cannot rule out that a program uses these caches,
    // and clean would not take them.
    QVERIFY(runningProcesses(fixture));
    // The cache lives on another disk, reached through a link; the exclusion
    // names it there.
    const QByteArray disk = fixture.dir.path() + "/disk2/cache";
    // The exclusion below names the real location, while scans reach it as ~/.cache through the
    // link.
    QVERIFY(writeFile(disk + "/keepme/blob", kBig));
    QVERIFY(writeFile(disk + "/other/blob", kBig));
    QVERIFY(makeLink(disk, fixture.inHome(".cache")));
    // A private folder, excluded through a link to it.
    const QByteArray privateFolder = fixture.inHome("Documents/private");
    // Sizes 60,000,000 and 60,000,001 differ, so the two large files are no pair; only the
    // Downloads one lies outside the exclusion.
    QVERIFY(writeFile(privateFolder + "/disk.iso", 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Downloads/disk.iso"), 60'000'001));
    // Each of these pairs has one copy in the excluded folder, so no group may come of it.
    QVERIFY(testing::writeFile(privateFolder + "/letter.odt", QByteArray(5000, 'l')));
    QVERIFY(testing::writeFile(fixture.inHome("Downloads/letter.odt"), QByteArray(5000, 'l')));
    QVERIFY(writePicture(privateFolder + "/beach.jpg", 1));
    QVERIFY(writePicture(fixture.inHome("Pictures/beach.jpg"), 1));
    // The exclusion is spelled through this link, never by the private folder's own path.
    QVERIFY(makeLink(privateFolder, fixture.inHome("plink")));
    // And what is not excluded, which every command still shows.
    QVERIFY(testing::writeFile(fixture.inHome("Desktop/notes.txt"), QByteArray(4000, 'n')));
    QVERIFY(testing::writeFile(fixture.inHome("Downloads/notes.txt"), QByteArray(4000, 'n')));
    QVERIFY(writePicture(fixture.inHome("Desktop/sunset.jpg"), 2));
    QVERIFY(writePicture(fixture.inHome("Pictures/sunset.jpg"), 2));
    // Named by its real path, not as ~/.cache/keepme, the way the scans see it.
    QCOMPARE(cli(fixture, {"exclusions", "add", disk + "/keepme"}).exitCode, 0);
    QCOMPARE(cli(fixture, {"exclusions", "add", fixture.inHome("plink")}).exitCode, 0);

    const CliRun run = cli(fixture, command);
    QCOMPARE(run.exitCode, 0);
    // Both words occur only in excluded paths, so neither may appear in any command's output.
    QVERIFY2(!run.out.contains("keepme") && !run.out.contains("private"), qPrintable(run.out));
    QVERIFY(testing::entryExists(disk + "/keepme/blob"));
    // Clean must still take the cache folder that is not excluded; the listing commands must still
    // show a non-excluded file, proving they found something.
    if (command.first() == "clean")
        QVERIFY(!testing::entryExists(disk + "/other"));
    else
        QVERIFY2(run.out.contains("Desktop") || run.out.contains("Downloads"), qPrintable(run.out));
}

void RemovalBoundariesTest::applyHonoursTheExclusionsInForce()
{
    HomeAndRoot fixture;
    QVERIFY(runningProcesses(fixture));
    QVERIFY(writeFile(fixture.inHome(".cache/app/blob"), kBig));
    QVERIFY(writeFile(fixture.inHome(".cache/other/blob"), kBig));
    // Written before any exclusion exists, so the plan holds both cache folders.
    QCOMPARE(cli(fixture, {"clean", "--plan-out", planFile(fixture)}).exitCode, 0);
    // Excluded after the plan was written, and spelled through a link.
    QVERIFY(makeLink(fixture.inHome(".cache"), fixture.inHome("cachelink")));
    // Spelled through cachelink, a path that does not match the plan's entry as text.
    QCOMPARE(cli(fixture, {"exclusions", "add", fixture.inHome("cachelink/app")}).exitCode, 0);
    // Taken after the exclusion was saved, so the settings change is already in it.
    const auto before = wholeFixture(fixture);

    const CliRun run = cli(fixture, {"apply", planFile(fixture), "--yes", "--json"});
    // One of the two entries is skipped, and the run ends with exit code 1.
    QCOMPARE(run.exitCode, 1);
    QStringList outcomes;
    for (const QJsonValue &outcome : outcomesOf(run)) {
        // Each outcome becomes name=outcome reason, as "app=skipped excluded"; a removed entry has
        // an empty reason and leaves a trailing space.
        outcomes << QString::fromUtf8(fileName(outcome["path"].toString().toUtf8())) + '='
                + outcome["outcome"].toString() + ' ' + outcome["reason"].toString();
    }
    // Sorted so the order the executor reports in does not matter.
    outcomes.sort();
    QCOMPARE(outcomes, (QStringList{"app=skipped excluded", "other=removed "}));
    auto expected = before;
    for (auto it = expected.begin(); it != expected.end();) {
        // Erase returns the next iterator, so the loop advances only when nothing was erased;
        // every path under .cache/other goes.
        it = it.key().contains("/.cache/other") ? expected.erase(it) : std::next(it);
    }
    // Everything else, the excluded blob and the new link among them, must be as it was.
    QCOMPARE(wholeFixture(fixture), expected);
}

void RemovalBoundariesTest::everyScanStartsFromARootPlansMayName()
{
    HomeAndRoot fixture;
    QVERIFY(writeFile(fixture.inHome(".cache/app/blob"), kBig));
    QVERIFY(writeFile(fixture.inHome(".cache/pip/http/blob"), kBig));
    QVERIFY(writeFile(fixture.inHome(".var/app/org.example.App/cache/blob"), kBig));
    QVERIFY(writeFile(fixture.inHome(".config/chromium/Default/GPUCache/data_1"), kBig));
    QVERIFY(writeFile(fixture.inHome(".config/chromium/Default/Code Cache/js/x"), kBig));
    QVERIFY(writeFile(fixture.inHome(".var/app/com.example.Chat/config/chat/Cache/Cache_Data/f"), kBig));
    QVERIFY(writeFile(fixture.inHome(".var/app/com.example.Chat/config/chat/GPUCache/data_1"), kBig));
    const QByteArray firefox = fixture.inHome(".config/mozilla/firefox");
    // A profile folder named in profiles.ini, holding a crash dump, so that profile's scan also
    // contributes an item.
    QVERIFY(testing::writeFile(firefox + "/profiles.ini", "[Profile0]\nPath=b.default-esr\n"));
    QVERIFY(writeFile(firefox + "/b.default-esr/minidumps/c.dmp", kBig));
    QVERIFY(writeFile(fixture.inHome("Downloads/video.mkv"), 60'000'000));
    QVERIFY(writePicture(fixture.inHome("Pictures/beach.jpg"), 1));
    QVERIFY(testing::writeFile(fixture.inHome("Documents/a.bin"), QByteArray(5000, 'a')));
    QVERIFY(testing::writeFile(fixture.inHome("Desktop/a.bin"), QByteArray(5000, 'a')));
    // One set of services is shared by all four scanners and by the roots check below.
    const PlatformServices services = fixture.services();

    QList<CleanableItem> found = CacheScanner(services).scanJunk();
    found += FileScanner(services).findLargeFiles(50'000'000);
    found += PhotoScanner(services).scanPhotos();
    for (const DuplicateGroup &group : DuplicateScanner(services).findDuplicates())
        found += group.items;
    // The floor keeps the loop below from passing on a nearly empty result.
    QVERIFY2(found.size() >= 10, qPrintable(QString::number(found.size())));
    const QList<QByteArray> roots = scannedRoots(services.locations);
    // A result that tests true is a refusal; each item's scan root must get none.
    for (const CleanableItem &item : std::as_const(found))
        QVERIFY2(!planRootRefusal(item.scanRoot, roots), item.path.constData());
}

void RemovalBoundariesTest::planCannotNameItsOwnRoot_data()
{
    QTest::addColumn<QByteArray>("root"); // relative to the fixture's base; "/" is the system's root
    QTest::addColumn<QByteArray>("item");
    // An empty root stands for the base itself, which holds the home and the outside folder.
    QTest::newRow("the folder of the homes") << QByteArray("") << QByteArray("outside/important.txt");
    QTest::newRow("the system root") << QByteArray("/") << QByteArray("outside/important.txt");
    QTest::newRow("the home") << QByteArray("home") << QByteArray("home/important.txt");
    // Lies inside a scanned folder but is not one of the roots itself.
    QTest::newRow("a folder below a scanned one")
        << QByteArray("home/Documents/work") << QByteArray("home/Documents/work/important.txt");
}

void RemovalBoundariesTest::planCannotNameItsOwnRoot()
{
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, item);
    HomeAndRoot fixture;
    const QByteArray base = fixture.dir.path();
    const QByteArray path = base + '/' + item;
    // The only copy of its content, checked again at the end.
    QVERIFY(testing::writeFile(path, "the only copy"));
    // A cache entry that is fine alone, so the refusal must reject the whole plan despite it.
    QVERIFY(writeFile(fixture.inHome(".cache/app/blob"), kBig));
    // "/" stays as is, "" becomes the base, and anything else is joined to it: "home" gives base +
    // "/home".
    const QByteArray scanRoot = root == "/" ? root : root.isEmpty() ? base : base + '/' + root;
    RemovalPlan plan{{entryFor(path, scanRoot, PlanEntry::Action::remove),
                      entryFor(fixture.inHome(".cache/app"), fixture.inHome(".cache"), PlanEntry::Action::remove)},
                     {}};
    QVERIFY(writePlan(fixture, plan));
    const auto before = wholeFixture(fixture);

    // A plan file that names such a root is refused whole.
    const CliRun run = cli(fixture, {"apply", planFile(fixture), "--yes"});
    // The error must say both why and that nothing at all was done, the valid cache entry
    // included.
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains("not a folder Nuvrel scans") && run.err.contains("nothing was changed"),
             qPrintable(run.err));
    QCOMPARE(wholeFixture(fixture), before);

    // The executor refuses the entry itself, whoever wrote the plan.
    const PlanReport report = executePlan(plan, fixture.services().locations, {});
    // Both entries get an outcome; only the one naming the bad root is checked.
    QCOMPARE(report.outcomes.size(), 2);
    for (const PlanOutcome &outcome : report.outcomes) {
        if (outcome.entry.path == path) {
            QCOMPARE(outcome.kind, PlanOutcome::Kind::skipped);
            QCOMPARE(outcome.reason, QStringLiteral("not a folder Nuvrel scans"));
        }
    }
    QCOMPARE(testing::readFile(path), QByteArray("the only copy"));
}

void RemovalBoundariesTest::referenceFolderHoweverItIsSpelled_data()
{
    // Each row spells the same archive folder another way.
    QTest::addColumn<QByteArray>("given"); // relative to the home
    QTest::newRow("through a link") << QByteArray("arch");
    QTest::newRow("with ..") << QByteArray("Downloads/../Documents/archive");
    QTest::newRow("with a trailing slash") << QByteArray("Documents/archive/");
}

void RemovalBoundariesTest::referenceFolderHoweverItIsSpelled()
{
    QFETCH(QByteArray, given);
    HomeAndRoot fixture;
    const QByteArray archived = fixture.inHome("Documents/archive/photo.dat");
    QVERIFY(testing::writeFile(archived, QByteArray(5000, 'p')));
    QVERIFY(testing::writeFile(fixture.inHome("Downloads/photo.dat"), QByteArray(5000, 'p')));
    // The "through a link" row reaches the archive as ~/arch.
    QVERIFY(makeLink(fixture.inHome("Documents/archive"), fixture.inHome("arch")));

    // The archive is given as the reference folder, so the plan may only name the Downloads copy.
    QCOMPARE(
        cli(fixture, {"duplicates", "--reference", fixture.inHome(given), "--plan-out", planFile(fixture)}).exitCode,
        0);
    QCOMPARE(cli(fixture, {"apply", planFile(fixture), "--yes"}).exitCode, 0);
    // The archived copy must still be there with all its content after the apply.
    QCOMPARE(testing::readFile(archived), QByteArray(5000, 'p'));
}

void RemovalBoundariesTest::duplicateIsComparedByteForByte_data()
{
    QTest::addColumn<bool>("forgeCache");
    // The copy that goes is rewritten after the plan, its size and time
    // put back.
    QTest::newRow("rewritten in place") << false;
    // The hash cache is given the old content's digest for the rewritten
    // copy, so the scan itself sees a group.
    QTest::newRow("a forged digest in the hash cache") << true;
}

void RemovalBoundariesTest::duplicateIsComparedByteForByte()
{
    QFETCH(bool, forgeCache);
    HomeAndRoot fixture;
    const QByteArray documents = fixture.inHome("Documents/report.pdf");
    const QByteArray downloads = fixture.inHome("Downloads/report.pdf");
    QVERIFY(testing::writeFile(documents, QByteArray(5000, 'r')));
    QVERIFY(testing::writeFile(downloads, QByteArray(5000, 'r')));
    if (forgeCache) {
        // A first scan fills the hash cache with the digests of both copies.
        QCOMPARE(cli(fixture, {"duplicates", "--json"}).exitCode, 0);
        // The stamp before the rewrite is the key the cached digest sits under.
        const FileStamp old = regularFileStamp(downloads).value();
        QVERIFY(rewriteInPlace(downloads, 's'));
        const Locations locations = fixture.services().locations;
        // Opens the program's own hash cache at the fixture's locations with the hasher's
        // fingerprint kind.
        HashCache cache(HashCache::folderFor(locations), locations.systemRoot, ContentHasher::fingerprintKind());
        const std::optional<CachedContent> known = cache.find(old);
        QVERIFY(known && known->sha256);
        // The old digest is recorded under the rewritten file's new stamp, so the cache claims the
        // new content still matches.
        cache.record(regularFileStamp(downloads).value(), *known);
        // Committed so that the next command reads the forged record.
        cache.commit();
    }
    // In the forged row the scan sees a group from the cache; in the other the two files are still
    // equal here.
    QCOMPARE(cli(fixture, {"duplicates", "--plan-out", planFile(fixture)}).exitCode, 0);
    QString error;
    const RemovalPlan plan = planFromJson(testing::readFile(planFile(fixture)), error).value();
    // One entry: the copy that goes, against the one that stays.
    QCOMPARE(plan.entries.size(), 1);
    const QByteArray going = plan.entries[0].path;
    if (!forgeCache)
        QVERIFY(rewriteInPlace(going, 's'));
    const QByteArray content = testing::readFile(going);
    const auto before = wholeFixture(fixture);

    const CliRun run = cli(fixture, {"apply", planFile(fixture), "--yes", "--json"});
    // The skip makes the run end with exit code 1.
    QCOMPARE(run.exitCode, 1);
    const QJsonArray outcomes = outcomesOf(run);
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(outcomes[0]["outcome"].toString(), QStringLiteral("skipped"));
    QCOMPARE(outcomes[0]["reason"].toString(), QStringLiteral("no longer the same as the copy that stays"));
    // Apply compared the bytes themselves and left both the file and the rest of the fixture
    // untouched.
    QCOMPARE(testing::readFile(going), content);
    QCOMPARE(wholeFixture(fixture), before);
}

void RemovalBoundariesTest::sizesComeFromTheFiles()
{
    HomeAndRoot fixture;
    QVERIFY(writeFile(fixture.inHome("Downloads/video.mkv"), 60'000'000));
    QCOMPARE(cli(fixture, {"large", "--plan-out", planFile(fixture)}).exitCode, 0);
    // The plan's own size is only what the scan said; a hand edit changes it.
    QJsonObject plan = QJsonDocument::fromJson(testing::readFile(planFile(fixture))).object();
    QJsonArray entries = plan["entries"].toArray();
    QJsonObject entry = entries[0].toObject();
    // Changed to 1 byte, against 60,000,000 on disk.
    entry["size"] = 1;
    entries[0] = entry;
    plan["entries"] = entries;
    QVERIFY(testing::writeFile(planFile(fixture), QJsonDocument(plan).toJson()));

    const CliRun run = cli(fixture, {"apply", planFile(fixture), "--yes", "--json"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(outcomesOf(run)[0].toObject()["outcome"].toString(), QStringLiteral("trashed"));
    // The reported size comes from the file on disk, not from the plan.
    QCOMPARE(outcomesOf(run)[0].toObject()["size"].toInteger(), 60'000'000);
    const CliRun history = cli(fixture, {"history", "--json"});
    // The journal keeps the real size too, as the digits 60000000.
    QVERIFY2(history.out.contains("60000000"), qPrintable(history.out));
}

void RemovalBoundariesTest::fileHeldOpenIsNotCountedAsFreed()
{
    HomeAndRoot fixture;
    const QByteArray blob = fixture.inHome(".cache/app/blob");
    // The held file is 300,000 bytes, the loose one 100,000.
    QVERIFY(testing::writeFile(blob, QByteArray(300'000, 'b')));
    QVERIFY(testing::writeFile(fixture.inHome(".cache/app/loose"), QByteArray(100'000, 'l')));
    QProcess holder;
    // The blob is sleep's standard input, so the child holds it open for up to 60 seconds.
    holder.setStandardInputFile(QFile::decodeName(blob));
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    // Waited for so that the file is held before the plan runs.
    QVERIFY(holder.waitForStarted());
    // The running system's /proc tells who holds what.
    const Locations locations = Locations::at(fixture.home, "/");
    const RemovalPlan plan{
        {entryFor(fixture.inHome(".cache/app"), fixture.inHome(".cache"), PlanEntry::Action::remove)}, {}};

    const PlanReport report = executePlan(plan, locations, {});
    // Killed and waited for so the child does not outlive the test.
    holder.kill();
    holder.waitForFinished();
    // The folder is still removed even though one file in it is held.
    QCOMPARE(report.count(PlanOutcome::Kind::removed), 1);
    // The held file's whole size is reported as held open.
    QCOMPARE(report.outcomes[0].heldOpen, 300'000);
    QCOMPARE(report.outcomes[0].reason, heldOpenText());
    // The range allows a little beyond the loose file's 100,000 bytes but never the 300,000 that
    // stay in use.
    QVERIFY2(report.freed >= 100'000 && report.freed < 300'000, qPrintable(QString::number(report.freed)));
    QVERIFY(!testing::entryExists(fixture.inHome(".cache/app")));
}

void RemovalBoundariesTest::settingsThatCannotBeSavedAreAnError()
{
    HomeAndRoot fixture;
    // Where the settings folder should be, a file: nothing can be saved.
    QVERIFY(testing::writeFile(fixture.inHome(".config/Nuvrel"), "not a folder"));
    // Adding an exclusion has to save the settings, which the file in the way prevents.
    const CliRun run = cli(fixture, {"exclusions", "add", fixture.inHome("Documents")});
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains("could not save the settings"), qPrintable(run.err));
}

void RemovalBoundariesTest::hashCacheIsNeverWrittenThroughALink()
{
    HomeAndRoot fixture;
    // Lies outside the home, a file the program has no business writing.
    const QByteArray victim = fixture.dir.path() + "/precious.db";
    QVERIFY(testing::writeFile(victim, "not a database, and not Nuvrel's"));
    // The cache file's own name is a link to that file.
    const QByteArray cacheFile = fixture.inHome(".cache/Nuvrel/") + HashCache::kFileName;
    QVERIFY(makeLink(victim, cacheFile));
    // A link beside it, under the name with -wal added, points at a path that does not exist;
    // following it would create that file.
    QVERIFY(makeLink(fixture.dir.path() + "/precious-wal", cacheFile + "-wal"));
    // A pair of equal files, so the scan has digests to record in the cache.
    QVERIFY(testing::writeFile(fixture.inHome("Documents/a.bin"), QByteArray(5000, 'a')));
    QVERIFY(testing::writeFile(fixture.inHome("Downloads/a.bin"), QByteArray(5000, 'a')));

    QCOMPARE(cli(fixture, {"duplicates", "--json"}).exitCode, 0);
    // The linked file must still hold its content, and the dangling link must not have created its
    // target.
    QCOMPARE(testing::readFile(victim), QByteArray("not a database, and not Nuvrel's"));
    QVERIFY(!testing::entryExists(fixture.dir.path() + "/precious-wal"));
    const std::optional<FileInfo> cache = fileInfo(cacheFile);
    // The check expects a regular file at the cache's path, no longer the link.
    QVERIFY(cache && cache->isRegular());
}

void RemovalBoundariesTest::printedPathsAreEscaped()
{
    HomeAndRoot fixture;
    // The file name holds an escape byte, other control bytes and a newline; the file does not
    // exist, so apply fails and prints the path in its error.
    const CliRun run = cli(fixture, {"apply", fixture.dir.path() + "/plan\x1b]0;pwned\x07\n.json", "--yes"});
    QVERIFY(run.exitCode != 0);
    // The escape byte must appear as the four characters \x1b, never as itself.
    QVERIFY2(!run.err.contains(QChar(0x1b)) && run.err.contains("\\x1b"), qPrintable(run.err));
    // One newline in all: the one that ends the message, so the newline in the name was escaped
    // too.
    QCOMPARE(run.err.count('\n'), 1);
}

// Builds main without a GUI application and runs every test slot.
QTEST_GUILESS_MAIN(RemovalBoundariesTest)
#include "tst_removal_boundaries.moc"
