// The rule at the moment of acting: however a plan was written or edited,
// no group of duplicates loses its last copy and no file of a reference
// folder is touched; and the command line's reference folders and keep rules.
#include "app/DuplicatePlan.h"
#include "app/PlanExecutor.h"
#include "app/ReferenceFolders.h"
#include "support/CliRun.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>
#include <unistd.h>

using namespace nuvrel;
using namespace nuvrel::test;
using nuvrel::testing::entryExists;
using nuvrel::testing::runCli;

namespace {

// A copy as the scan would list it, from what is on disk now.
CleanableItem copyAt(const QByteArray &home, const QByteArray &relative)
{
    CleanableItem item;
    item.path = home + '/' + relative;
    item.name = QString::fromUtf8(relative.mid(relative.lastIndexOf('/') + 1));
    // The scan root is the home plus the first component of relative, and the name is the last
    // component: for "Pictures/Backup/a.jpg" that gives home/Pictures and "a.jpg".
    item.scanRoot = home + '/' + relative.left(relative.indexOf('/'));
    item.identity = FileIdentity::ofPath(item.path);
    // A path that cannot be read from disk gives no identity and a size of 0.
    item.size = item.identity ? item.identity->size : 0;
    return item;
}

// Builds an entry for a whole folder, with the scan root the caller gives, so a plan can name a
// folder for removal. Its name and size are left unset.
CleanableItem folderAt(const QByteArray &path, const QByteArray &scanRoot)
{
    CleanableItem item;
    item.path = path;
    item.scanRoot = scanRoot;
    item.identity = FileIdentity::ofPath(path);
    return item;
}

PlanEntry entryFor(const CleanableItem &item, const CleanableItem *kept, const QString &group)
{
    // The call to value() means each item passed here must give a plan entry; an empty optional
    // would end the test there.
    PlanEntry entry = planEntryFor(item, PlanEntry::Action::trash).value();
    // A null kept copy leaves keptCopy and its identity as planEntryFor set them. The rows use
    // this to model a duplicate entry whose copy that stays was removed by hand.
    if (kept) {
        entry.keptCopy = kept->path;
        entry.keptCopyIdentity = kept->identity;
    }
    // An empty group gives an entry as a version 1 plan would hold it, with no group.
    entry.group = group;
    return entry;
}

// Whether the file the scan saw is still at path.
bool stillThere(const CleanableItem &item)
{
    // The check is by device and inode, not by content. A different file written at the same path
    // counts as gone, and a path whose identity cannot be read counts as gone too.
    const std::optional<FileIdentity> now = FileIdentity::ofPath(item.path);
    return now && item.identity && now->device == item.identity->device && now->inode == item.identity->inode;
}

QString outcomeOf(const PlanReport &report, const QByteArray &path)
{
    // The first outcome for the path is used. A skipped entry yields its reason text, and any
    // other outcome yields its name, such as "trashed". The rows list these same strings.
    for (const PlanOutcome &outcome : report.outcomes) {
        if (outcome.entry.path == path)
            return outcome.kind == PlanOutcome::Kind::skipped ? outcome.reason : outcomeName(outcome.kind);
    }
    // This text matches none of the expected strings, so an entry the report leaves out shows up
    // as a QCOMPARE mismatch.
    return QStringLiteral("not in the report");
}

} // namespace

class DuplicateSafetyTest : public QObject
{
    Q_OBJECT
private slots:
    void editedPlansCannotTakeTheLastCopy_data();
    void editedPlansCannotTakeTheLastCopy();
    void plansKeepGroupsAndReferencesAndReadVersionOne();
    void randomPlansNeverTakeTheLastCopyOrAReference();
    void cliKeepsReferencesAndFollowsTheRules();
};

// Each row names a hand edit made to a plan that removes duplicates, and the outcome expected for
// each entry, in plan order.
void DuplicateSafetyTest::editedPlansCannotTakeTheLastCopy_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("outcomes"); // per entry, in plan order: outcome or reason

    // This is the refusal expected whenever an edit would leave a group without a copy. Several
    // rows share it.
    const QString none = QStringLiteral("no copy of its group would stay");
    QTest::newRow("as written") << "as written" << QStringList{"trashed"};
    QTest::newRow("the kept copy is in the plan too") << "crossed" << QStringList{none, none};
    QTest::newRow("crossed, in a plan of version 1") << "crossed without groups" << QStringList{none, none};
    // b.jpg is a hard link to Documents/a.jpg, so the kept copy has the same device and inode as
    // the file being removed. The row expects the entry to be refused.
    QTest::newRow("the kept copy is another name of the removed file") << "hard link" << QStringList{none};
    // The second entry removes the Documents folder, which holds the kept copy of the first entry.
    // The folder is refused for its scan root, and the first entry is refused for its group.
    QTest::newRow("the kept copy is inside a removed folder")
        << "folder" << QStringList{none, "not a folder Nuvrel scans"};
    // The backup copy lies in the reference folder and is refused. The Downloads entry, which
    // keeps Documents, is then refused too, because another entry of its group was refused.
    QTest::newRow("a copy in a reference folder")
        << "reference" << QStringList{"another copy of its group is refused", "in a reference folder"};
    // The second entry trashes Documents/a.jpg, which is the very copy the first entry keeps.
    QTest::newRow("a duplicate without its kept copy")
        << "no kept copy" << QStringList{none, "a duplicate without the copy that stays"};
    QTest::newRow("a plan removing a reference folder") << "reference folder" << QStringList{"in a reference folder"};
}

void DuplicateSafetyTest::editedPlansCannotTakeTheLastCopy()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, outcomes);

    // The home holds three identical 3000-byte files plus a hard link, so one group exists on disk
    // with four paths over three inodes.
    HomeAndRoot fixture;
    const QByteArray content(3000, 'd');
    for (const char *name : {"Documents/a.jpg", "Downloads/a.jpg", "Pictures/Backup/a.jpg"})
        QVERIFY(testing::writeFile(fixture.inHome(name), content));
    // ::link returns 0 on success. It gives Documents/b.jpg the same inode as Documents/a.jpg.
    QCOMPARE(::link(fixture.inHome("Documents/a.jpg").constData(), fixture.inHome("Documents/b.jpg").constData()), 0);
    // The identities are read before executePlan runs, so stillThere later compares against the
    // state the scan would have seen.
    const CleanableItem documents = copyAt(fixture.home, "Documents/a.jpg");
    const CleanableItem downloads = copyAt(fixture.home, "Downloads/a.jpg");
    const CleanableItem backup = copyAt(fixture.home, "Pictures/Backup/a.jpg");
    const CleanableItem hardLink = copyAt(fixture.home, "Documents/b.jpg");
    // The group id is only a label. Every entry that carries it counts as the same group.
    const QString group = QStringLiteral("hash:d");

    RemovalPlan plan;
    // This setting makes the Pictures/Backup copy a reference copy in every row.
    plan.referenceFolders = {fixture.inHome("Pictures/Backup")};
    if (edit == "as written") {
        plan.entries = {entryFor(downloads, &documents, group)};
    } else if (edit == "crossed") {
        plan.entries = {entryFor(downloads, &documents, group), entryFor(documents, &downloads, group)};
    } else if (edit == "crossed without groups") {
        plan.entries = {entryFor(downloads, &documents, {}), entryFor(documents, &downloads, {})};
    } else if (edit == "hard link") {
        plan.entries = {entryFor(documents, &hardLink, group)};
    } else if (edit == "folder") {
        plan.entries = {entryFor(downloads, &documents, group),
                        entryFor(folderAt(fixture.inHome("Documents"), fixture.home), nullptr, {})};
    } else if (edit == "reference") {
        plan.entries = {entryFor(downloads, &documents, group), entryFor(backup, &documents, group)};
    } else if (edit == "no kept copy") {
        plan.entries = {entryFor(downloads, &documents, group), entryFor(documents, nullptr, group)};
    } else if (edit == "reference folder") {
        plan.entries = {entryFor(folderAt(fixture.inHome("Pictures/Backup"), fixture.inHome("Pictures")), nullptr, {})};
    }

    // Every row runs the same executor. Only the entries and the reference folders differ between
    // rows.
    const PlanReport report = executePlan(plan, fixture.services().locations, {});
    QStringList got;
    // Outcomes are gathered in the order of the plan entries, which is the order each row lists
    // them in.
    for (const PlanEntry &entry : std::as_const(plan.entries))
        got.append(outcomeOf(report, entry.path));
    QCOMPARE(got, outcomes);
    // Whatever the row expects, the reference copy must keep its inode, and at least one of the
    // three other names must still hold the file the scan saw.
    QVERIFY(stillThere(backup));
    QVERIFY(stillThere(documents) || stillThere(downloads) || stillThere(hardLink));
}

// Checks that a version 2 plan survives JSON byte for byte, that a version 1 document without
// groups or reference folders is still read, and that an unknown version is refused.
void DuplicateSafetyTest::plansKeepGroupsAndReferencesAndReadVersionOne()
{
    PlanEntry entry;
    entry.path = "/h/Downloads/a (1).jpg";
    entry.scanRoot = "/h/Downloads";
    entry.identity = {dev_t(7), ino_t(9), EntryType::regular, 1000, 5, 11};
    entry.keptCopy = QByteArray("/h/Documents/a.jpg");
    // The kept copy shares the device but has inode 10 against 9, so it is a different file from
    // the entry.
    entry.keptCopyIdentity = FileIdentity{dev_t(7), ino_t(10), EntryType::regular, 1000, 5, 12};
    entry.group = QStringLiteral("hash:ab");
    // The reference folder holds a byte that is not valid UTF-8. The round trip must keep it as
    // bytes.
    RemovalPlan plan{{entry}, {QByteArray("/h/Back\xffup")}};
    QJsonObject json = planToJson(plan);
    QCOMPARE(json["version"].toInt(), 2);
    QString error;
    // planFromJson returns an optional. Comparing it with the plan requires every field, the
    // identities included, to come back equal.
    QCOMPARE(planFromJson(QJsonDocument(json).toJson(), error), plan);

    // A plan written before groups and reference folders is still read.
    json["version"] = 1;
    json.remove("referenceFolders");
    QJsonArray entries = json["entries"].toArray();
    QJsonObject first = entries[0].toObject();
    first.remove("group");
    entries[0] = first;
    json["entries"] = entries;
    plan.referenceFolders.clear();
    plan.entries[0].group.clear();
    QCOMPARE(planFromJson(QJsonDocument(json).toJson(), error), plan);

    // A newer version is refused, and the error text must name it.
    json["version"] = 3;
    QVERIFY(!planFromJson(QJsonDocument(json).toJson(), error));
    QVERIFY2(error.contains("version 3"), qPrintable(error));
}

// Random groups on disk (hard links among the copies, copy markers, a
// reference folder), ticked at random or by random rules, then plans edited
// at random: after each run every group still has a file of its own at one
// of its paths, and every reference copy is where it was.
void DuplicateSafetyTest::randomPlansNeverTakeTheLastCopyOrAReference()
{
    // The fixed seed makes every round reproducible. The failure text names the round.
    QRandomGenerator random(1919);
    // "Documents/old" lies inside "Documents", and "Pictures/Archive" is the reference folder, so
    // copies can fall inside or outside it.
    const QList<QByteArray> folders{"Documents", "Downloads", "Pictures/Archive", "Documents/old"};
    // The names include copy markers, so withoutCopyMarker has copies to tell apart.
    const QList<QByteArray> names{"a.jpg", "a (1).jpg", "a copy.jpg", "Copy of a.jpg", "b.txt"};
    const QList<KeepRule> allRules{KeepRule::newest,      KeepRule::oldest,  KeepRule::shortestPath,
                                   KeepRule::deepestPath, KeepRule::largest, KeepRule::withoutCopyMarker,
                                   KeepRule::insideFolder};
    for (int round = 0; round < 60; ++round) {
        HomeAndRoot fixture;
        const QList<QByteArray> references{fixture.inHome("Pictures/Archive")};
        QList<DuplicateGroup> groups;
        // bounded(3) gives 0 to 2, so each round has 1 to 3 groups.
        const int groupCount = 1 + random.bounded(3);
        for (int g = 0; g < groupCount; ++g) {
            DuplicateGroup group{QStringLiteral("hash:%1").arg(g), {}, DuplicateMatchType::exact};
            // The content differs between groups in both length and byte, for example 101 bytes of
            // 'b' for group 1, so no two groups share content.
            const QByteArray content = QByteArray(100 + g, char('a' + g));
            // Each group has 2 to 5 copies.
            const int copies = 2 + random.bounded(4);
            for (int c = 0; c < copies; ++c) {
                // The "g<g>c<c>" prefix keeps every path of a round unique even when the same
                // folder and name are drawn. For example, group 1, copy 3 in Downloads named a.jpg
                // gives "Downloads/g1c3 a.jpg".
                const QByteArray relative = folders[random.bounded(folders.size())] + "/g" + QByteArray::number(g) + 'c'
                    + QByteArray::number(c) + ' ' + names[random.bounded(names.size())];
                const QByteArray path = fixture.inHome(relative);
                // One later copy in four becomes a hard link to an earlier copy of the same group.
                // The parent folder is created first because link() does not create it.
                if (c > 0 && random.bounded(4) == 0) {
                    const QByteArray &earlier = group.items[random.bounded(group.items.size())].path;
                    QVERIFY(testing::makeFolder(path.left(path.lastIndexOf('/'))));
                    QCOMPARE(::link(earlier.constData(), path.constData()), 0);
                } else {
                    QVERIFY(testing::writeFile(path, content));
                }
                // The identity is read after the file or link exists, so a hard link carries the
                // same device and inode as its source.
                group.items.append(copyAt(fixture.home, relative));
            }
            groups.append(group);
        }

        // A random subset of the rules is taken in random order. An empty list is possible.
        KeepRules rules;
        for (const KeepRule rule : allRules) {
            if (random.bounded(2) == 0)
                rules.order.append(rule);
        }
        std::shuffle(rules.order.begin(), rules.order.end(), random);
        rules.folder = fixture.inHome(folders[random.bounded(folders.size())]);
        // Half of the groups are ticked by the rules. The rest are ticked at random, which can
        // tick every copy or a reference copy.
        for (DuplicateGroup &group : groups) {
            if (random.bounded(2) == 0) {
                selectByRules(group, rules, references);
            } else {
                for (CleanableItem &item : group.items)
                    item.isSelected = random.bounded(2) == 0;
            }
        }
        // Even from random ticks, the plan built from the groups must hold no path inside a
        // reference folder.
        RemovalPlan plan = duplicatesPlan(groups, rules, references);
        for (const PlanEntry &entry : std::as_const(plan.entries))
            QVERIFY(!ReferenceFolders::holds(references, entry.path));

        // Edits a user could make by hand. (An entry stripped of both its
        // group and its kept copy is no longer a duplicate's: that one is
        // an ordinary removal, as of a large file.)
        const int edits = random.bounded(4);
        // Zero to three edits are made. Kind 0, or an empty plan, appends an entry whose kept copy
        // may be the item itself and whose group may be empty.
        for (int e = 0; e < edits; ++e) {
            const DuplicateGroup &group = groups[random.bounded(groups.size())];
            const CleanableItem &item = group.items[random.bounded(group.items.size())];
            const CleanableItem &other = group.items[random.bounded(group.items.size())];
            const int kind = random.bounded(4);
            if (kind == 0 || plan.entries.isEmpty()) {
                plan.entries.append(entryFor(item, &other, random.bounded(2) ? group.id : QString()));
                continue;
            }
            PlanEntry &entry = plan.entries[random.bounded(plan.entries.size())];
            // Kind 1 drops the kept copy but keeps the group.
            if (kind == 1 && !entry.group.isEmpty()) {
                entry.keptCopy.reset();
                entry.keptCopyIdentity.reset();
            } else if (kind == 2 && entry.keptCopy) {
                entry.group.clear();
            } else if (kind == 3 && entry.keptCopy && entry.group == group.id) {
                entry.keptCopy = other.path;
                entry.keptCopyIdentity = other.identity;
            }
        }
        plan.referenceFolders = references; // as the window and "apply" add them

        const PlanReport report = executePlan(plan, fixture.services().locations, {});
        const auto failure = [&] { return qPrintable(QStringLiteral("round %1").arg(round)); };
        for (const DuplicateGroup &group : std::as_const(groups)) {
            // Each group must still have at least one path holding its scanned inode, whether or
            // not its entries were refused.
            QVERIFY2(std::any_of(group.items.cbegin(), group.items.cend(), stillThere), failure());
            for (const CleanableItem &item : group.items) {
                // Every copy in a reference folder must be untouched.
                if (ReferenceFolders::holds(references, item.path))
                    QVERIFY2(stillThere(item), failure());
            }
        }
        // The report must hold one outcome for every entry, including refused ones.
        QVERIFY2(report.outcomes.size() == plan.entries.size(), failure());
    }
}

// Runs the command line against a home with one photo in three places and two identical files that
// both lie in the archive, so one group is made only of reference copies.
void DuplicateSafetyTest::cliKeepsReferencesAndFollowsTheRules()
{
    HomeAndRoot fixture;
    const QByteArray photo(4000, 'p');
    const QByteArray backupOnly(3000, 'b');
    QVERIFY(testing::writeFile(fixture.inHome("Pictures/holiday_2 (1).jpg"), photo));
    QVERIFY(testing::writeFile(fixture.inHome("Pictures/holiday_2.jpg"), photo));
    QVERIFY(testing::writeFile(fixture.inHome("Documents/Archive/2019/holiday_2.jpg"), photo));
    QVERIFY(testing::writeFile(fixture.inHome("Documents/Archive/x.bin"), backupOnly));
    QVERIFY(testing::writeFile(fixture.inHome("Documents/Archive/y.bin"), backupOnly));
    const QByteArray archive = fixture.inHome("Documents/Archive");
    const QByteArray plan = fixture.dir.path() + "/plan.json";

    // A group made only of reference copies is not listed.
    const testing::CliRun listed = runCli({"duplicates", "--json", "--reference", archive}, fixture.home, fixture.root);
    QCOMPARE(listed.exitCode, 0);
    const QJsonArray groups = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups[0]["referenceCopies"].toInt(), 1);
    // The archive's copy stays: both others can go.
    QCOMPARE(groups[0]["wastedSpace"].toInteger(), 2 * photo.size());

    // Without a reference folder, Keep Largest by default: of equal sizes
    // the copy without a marker, then the shortest path.
    QCOMPARE(runCli({"duplicates", "--plan-out", plan}, fixture.home, fixture.root).exitCode, 0);
    QString error;
    // value() requires the written plan to parse.
    RemovalPlan written = planFromJson(testing::readFile(plan), error).value();
    // Without a reference folder there are 3 entries: two from the photo group and one from the
    // .bin group.
    QCOMPARE(written.entries.size(), 3);
    // All three photos are 4000 bytes. "holiday_2 (1).jpg" carries a marker, and of the two
    // without one, Pictures/holiday_2.jpg has the shorter path.
    QCOMPARE(*written.entries[0].keptCopy, fixture.inHome("Pictures/holiday_2.jpg"));

    // With one, its copy stays whatever the rules say, and the others are
    // checked against it.
    for (const char *rule : {"largest", "deepest-path", "shortest-path"}) {
        QCOMPARE(runCli({"duplicates", "--reference", archive, "--keep", rule, "--plan-out", plan}, fixture.home,
                        fixture.root)
                     .exitCode,
                 0);
        written = planFromJson(testing::readFile(plan), error).value();
        QCOMPARE(written.referenceFolders, QList<QByteArray>{archive});
        // There are only the two Pictures copies. The .bin group, made only of references, adds no
        // entry.
        QCOMPARE(written.entries.size(), 2);
        for (const PlanEntry &entry : std::as_const(written.entries)) {
            QVERIFY(entry.path.startsWith(fixture.inHome("Pictures/")));
            QCOMPARE(*entry.keptCopy, fixture.inHome("Documents/Archive/2019/holiday_2.jpg"));
        }
    }
    // This copy of the plan is kept for the clean apply at the end.
    const RemovalPlan archived = written;

    // The reference folder set in the settings holds at apply time even
    // when the plan was edited to leave it out and to take its copy.
    PreferencesStore(QString::fromUtf8(fixture.home + "/.config/Nuvrel/Nuvrel.conf"))
        .setStringList("duplicates_referenceFolders", {QString::fromUtf8(archive)});
    // The edited plan leaves out its reference folders and adds an entry trashing the archive
    // copy, so only the settings still mark the archive.
    written.referenceFolders.clear();
    const CleanableItem kept = copyAt(fixture.home, "Pictures/holiday_2 (1).jpg");
    written.entries.append(
        entryFor(copyAt(fixture.home, "Documents/Archive/2019/holiday_2.jpg"), &kept, written.entries[0].group));
    QVERIFY(testing::writeFile(plan, QJsonDocument(planToJson(written)).toJson()));
    const testing::CliRun applied = runCli({"apply", plan, "--yes"}, fixture.home, fixture.root);
    // Exit code 1 goes with the refusal. All three photos remain, so the Pictures entries of the
    // same group are refused too.
    QCOMPARE(applied.exitCode, 1);
    QVERIFY2(applied.out.contains("in a reference folder"), qPrintable(applied.out));
    QVERIFY(entryExists(fixture.inHome("Documents/Archive/2019/holiday_2.jpg")));
    QVERIFY(entryExists(fixture.inHome("Pictures/holiday_2 (1).jpg")));
    QVERIFY(entryExists(fixture.inHome("Pictures/holiday_2.jpg")));

    // What the archive already holds goes; the archive stays as it was.
    QVERIFY(testing::writeFile(plan, QJsonDocument(planToJson(archived)).toJson()));
    const testing::CliRun cleared = runCli({"apply", plan, "--yes"}, fixture.home, fixture.root);
    QCOMPARE(cleared.exitCode, 0);
    QVERIFY(!entryExists(fixture.inHome("Pictures/holiday_2.jpg")));
    QVERIFY(!entryExists(fixture.inHome("Pictures/holiday_2 (1).jpg")));
    QCOMPARE(testing::readFile(fixture.inHome("Documents/Archive/2019/holiday_2.jpg")), photo);

    // The test expects exit code 2 for both of these runs.
    QCOMPARE(runCli({"duplicates", "--keep", "newest"}, fixture.home, fixture.root).exitCode, 2);
    QCOMPARE(runCli({"duplicates", "--keep", "inside-folder", "--plan-out", plan}, fixture.home, fixture.root).exitCode,
             2);
}

QTEST_GUILESS_MAIN(DuplicateSafetyTest)
#include "tst_duplicate_safety.moc"
