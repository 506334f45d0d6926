// Which copy of a duplicate group stays: the keep rules, copy markers, and
// the invariants every selection keeps whatever the groups and rules.
#include "app/KeepRules.h"
#include "app/ReferenceFolders.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>

using namespace nuvrel;

namespace {

// "path size mtime" per copy; mtime "-" for a copy the scan could not date.
QList<CleanableItem> copiesOf(const QStringList &specs)
{
    // Each spec is split on '|'. The size defaults to 10 and the modification time to 0. A time of
    // "-" leaves the identity unset. For example, "/h/a|1|-" is a 1-byte copy at /h/a with no
    // identity.
    QList<CleanableItem> items;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(u'|');
        CleanableItem item;
        item.path = parts[0].toUtf8();
        item.name = parts[0].section(u'/', -1);
        item.size = parts.value(1, QStringLiteral("10")).toLongLong();
        if (parts.value(2) != u"-") {
            FileIdentity identity;
            identity.type = EntryType::regular;
            // The identity's size matches the item's size, as it would for a scanned regular file.
            identity.size = item.size;
            identity.modifiedNs = parts.value(2, QStringLiteral("0")).toLongLong();
            item.identity = identity;
        }
        items.append(item);
    }
    return items;
}

} // namespace

class KeepRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void copyMarkers_data();
    void copyMarkers();
    void keeper_data();
    void keeper();
    void ruleListsAreReadStrictly_data();
    void ruleListsAreReadStrictly();
    void storedRulesRoundTrip();
    void referenceFoldersAreStoredByteExact();
    void groupsOfReferencesOnlyAreNotShown();
    void randomSelectionsKeepACopyAndNeverTickAReference();
};

void KeepRulesTest::copyMarkers_data()
{
    // original is the name with its marker removed. An empty value means the name has no marker.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("original"); // empty: no marker
    QTest::newRow("original") << QByteArray("holiday_2.jpg") << QByteArray();
    QTest::newRow("(1)") << QByteArray("holiday_2 (1).jpg") << QByteArray("holiday_2.jpg");
    QTest::newRow("(2) without space") << QByteArray("report(2).pdf") << QByteArray("report.pdf");
    QTest::newRow(" copy") << QByteArray("report copy.pdf") << QByteArray("report.pdf");
    QTest::newRow(" Copy 2") << QByteArray("Report Copy 2.pdf") << QByteArray("Report.pdf");
    QTest::newRow("- Copy") << QByteArray("notes - Copy.txt") << QByteArray("notes.txt");
    QTest::newRow("-copy") << QByteArray("notes-copy.txt") << QByteArray("notes.txt");
    QTest::newRow("_copy3") << QByteArray("notes_copy3.txt") << QByteArray("notes.txt");
    QTest::newRow("(copy)") << QByteArray("song (copy).mp3") << QByteArray("song.mp3");
    QTest::newRow("(another copy)") << QByteArray("song (another copy).mp3") << QByteArray("song.mp3");
    QTest::newRow("(3rd copy)") << QByteArray("song (3rd copy).mp3") << QByteArray("song.mp3");
    QTest::newRow("(copy) without a space") << QByteArray("song(copy).mp3") << QByteArray("song.mp3");
    QTest::newRow("Copy of") << QByteArray("Copy of budget.xlsx") << QByteArray("budget.xlsx");
    QTest::newRow("copy (2) of") << QByteArray("copy (2) of budget.xlsx") << QByteArray("budget.xlsx");
    QTest::newRow("no extension") << QByteArray("README (1)") << QByteArray("README");
    // Numbers that are part of a name, a lone "copy" or "copy" inside a word, and "(3rd)" without
    // "copy" are not markers.
    QTest::newRow("number in the name") << QByteArray("track 02.mp3") << QByteArray();
    QTest::newRow("numbered file") << QByteArray("file 2.dat") << QByteArray();
    QTest::newRow("hyphen number") << QByteArray("Report-2.pdf") << QByteArray();
    QTest::newRow("copy inside a word") << QByteArray("photocopy.pdf") << QByteArray();
    QTest::newRow("copy alone") << QByteArray("copy.txt") << QByteArray();
    QTest::newRow("(3rd) without copy") << QByteArray("song (3rd).mp3") << QByteArray();
    // The marker is removed before the whole ".tar.gz", giving archive.tar.gz.
    QTest::newRow("double extension") << QByteArray("archive (1).tar.gz") << QByteArray("archive.tar.gz");
    // A marker counts only at the end of the stem, not in its middle.
    QTest::newRow("marker inside the stem") << QByteArray("a (1) b.txt") << QByteArray();
    // 0xe9 is not valid UTF-8. The name is handled as bytes and the byte is kept in the result.
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9 (1).txt") << QByteArray("caf\xe9.txt");
}

void KeepRulesTest::copyMarkers()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, original);
    const std::optional<QByteArray> found = nameWithoutCopyMarker(name);
    QCOMPARE(found.value_or(QByteArray()), original);
    // hasCopyMarker must agree with whether nameWithoutCopyMarker found anything.
    QCOMPARE(hasCopyMarker(name), !original.isEmpty());
}

void KeepRulesTest::keeper_data()
{
    QTest::addColumn<QStringList>("copies"); // "path|size|mtime"
    QTest::addColumn<QString>("rules"); // names; empty: Keep Largest
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QList<QByteArray>>("references");
    QTest::addColumn<QByteArray>("kept");

    const QList<QByteArray> none;
    // Met in this order by the walk, Keep Largest kept the copy and offered
    // the original for the Trash.
    QTest::newRow("largest: a tie keeps the original")
        << QStringList{"/h/Pictures/holiday_2 (1).jpg|500", "/h/Pictures/holiday_2.jpg|500"} << QString()
        << QByteArray() << none << QByteArray("/h/Pictures/holiday_2.jpg");
    QTest::newRow("largest: size first") << QStringList{"/h/a/x.jpg|5", "/h/a/x (1).jpg|9"} << QString() << QByteArray()
                                         << none << QByteArray("/h/a/x (1).jpg");
    // Both copies are marked and equal in size, so /h/a/x (2).jpg stays because it is one level
    // shallower.
    QTest::newRow("largest: both marked, shortest path")
        << QStringList{"/h/a/b/x copy.jpg|5", "/h/a/x (2).jpg|5"} << QString() << QByteArray() << none
        << QByteArray("/h/a/x (2).jpg");
    // With nothing else to tell them apart, the first path in byte order stays.
    QTest::newRow("largest: all alike, by path")
        << QStringList{"/h/b/x|3", "/h/a/x|3", "/h/c/x|3"} << QString() << QByteArray() << none << QByteArray("/h/a/x");
    QTest::newRow("newest") << QStringList{"/h/a|1|100", "/h/b|1|300", "/h/c|1|200"} << "newest" << QByteArray() << none
                            << QByteArray("/h/b");
    QTest::newRow("oldest") << QStringList{"/h/a|1|100", "/h/b|1|300", "/h/c|1|50"} << "oldest" << QByteArray() << none
                            << QByteArray("/h/c");
    // A copy with no identity has no date and ranks after any dated one.
    QTest::newRow("an undated copy comes last")
        << QStringList{"/h/a|1|-", "/h/b|1|5"} << "oldest" << QByteArray() << none << QByteArray("/h/b");
    // /h/abcdefgh/c has three levels and 13 bytes, against four levels and 8 bytes for /h/a/b/c.
    // Fewer levels wins.
    QTest::newRow("shortest path: fewest levels before fewest bytes")
        << QStringList{"/h/a/b/c", "/h/abcdefgh/c"} << "shortest-path" << QByteArray() << none
        << QByteArray("/h/abcdefgh/c");
    QTest::newRow("deepest path") << QStringList{"/h/a/c", "/h/a/b/c", "/h/c"} << "deepest-path" << QByteArray() << none
                                  << QByteArray("/h/a/b/c");
    // /h/Photos2/x shares the text prefix but is not inside /h/Photos.
    QTest::newRow("inside a folder, not a mere prefix")
        << QStringList{"/h/Photos2/x", "/h/Photos/y/x", "/h/a"} << "inside-folder" << QByteArray("/h/Photos") << none
        << QByteArray("/h/Photos/y/x");
    // newest sets /h/x (mtime 50) aside. deepest-path ties the two others at equal depth, and
    // /h/a/x stays.
    QTest::newRow("the first rule that tells them apart decides")
        << QStringList{"/h/a/x|1|100", "/h/b/x|1|100", "/h/x|1|50"} << "newest,deepest-path" << QByteArray() << none
        << QByteArray("/h/a/x");
    // The Backup copy is the oldest and smallest, yet it stays because it lies in a reference
    // folder.
    QTest::newRow("a reference copy stays before any rule")
        << QStringList{"/h/a/x|9|900", "/h/Backup/x|1|1", "/h/b/x|5|500"} << "newest,largest" << QByteArray()
        << QList<QByteArray>{"/h/Backup"} << QByteArray("/h/Backup/x");
    // When every copy is a reference, the rules choose among them: newest keeps /h/Backup/a (mtime
    // 2). The check below also expects neither copy to be ticked.
    QTest::newRow("only references: the rules among them")
        << QStringList{"/h/Backup/b|1|1", "/h/Backup/a|1|2"} << "newest" << QByteArray()
        << QList<QByteArray>{"/h/Backup"} << QByteArray("/h/Backup/a");
}

void KeepRulesTest::keeper()
{
    QFETCH(QStringList, copies);
    QFETCH(QString, rules);
    QFETCH(QByteArray, folder);
    QFETCH(QList<QByteArray>, references);
    QFETCH(QByteArray, kept);

    KeepRules keep = KeepRules::keepLargest();
    if (!rules.isEmpty()) {
        QString error;
        keep = KeepRules{KeepRules::parseList(rules, error).value(), folder};
    }
    DuplicateGroup group{QStringLiteral("hash:1"), copiesOf(copies), DuplicateMatchType::exact};
    // The first copy is pre-ticked so the test shows that selectByRules replaces any earlier
    // ticks.
    group.items.first().isSelected = true;
    selectByRules(group, keep, references);
    for (const CleanableItem &item : std::as_const(group.items)) {
        const bool reference = ReferenceFolders::holds(references, item.path);
        // Exactly the copies that neither stay nor lie in a reference folder end up ticked.
        QCOMPARE(item.isSelected, item.path != kept && !reference);
    }
    // The order the copies were met in does not matter.
    std::reverse(group.items.begin(), group.items.end());
    // keeperIndex on the reversed list must name the same path, so the input order cannot break a
    // tie.
    QCOMPARE(group.items[keeperIndex(group.items, keep, references)].path, kept);
}

void KeepRulesTest::ruleListsAreReadStrictly_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::newRow("all") << "newest,oldest,shortest-path,deepest-path,largest,no-copy-marker,inside-folder"
                         << QString();
    // Spaces around names are ignored.
    QTest::newRow("spaces") << " newest , largest" << QString();
    QTest::newRow("unknown") << "newest,biggest"
                             << "unknown keep rule \"biggest\"";
    // An empty list is an error, not an empty rule list.
    QTest::newRow("empty") << ""
                           << "unknown keep rule \"\"";
    QTest::newRow("twice") << "largest,newest,largest"
                           << "the keep rule \"largest\" is given twice";
}

void KeepRulesTest::ruleListsAreReadStrictly()
{
    QFETCH(QString, list);
    QFETCH(QString, error);
    QString message;
    const std::optional<QList<KeepRule>> rules = KeepRules::parseList(list, message);
    // Parsing succeeds only where no error is expected. An empty expected error matches any
    // message through startsWith.
    QCOMPARE(rules.has_value(), error.isEmpty());
    QVERIFY2(message.startsWith(error), qPrintable(message));
}

void KeepRulesTest::storedRulesRoundTrip()
{
    // A folder with a non-UTF-8 byte and a trailing newline must survive stored() and
    // fromStored().
    const KeepRules rules{{KeepRule::insideFolder, KeepRule::newest}, QByteArray("/h/caf\xe9\n")};
    QCOMPARE(KeepRules::fromStored(rules.stored()), rules);
    // Unlike parseList, fromStored does not fail. Unknown entries and a relative folder are
    // dropped, here leaving the default rules.
    QCOMPARE(KeepRules::fromStored({"biggest", "inside-folder:relative"}), KeepRules());
    // The unknown name and the repeated "oldest" are dropped, leaving one rule and no folder.
    QCOMPARE(KeepRules::fromStored({"oldest", "bogus", "oldest"}), (KeepRules{{KeepRule::oldest}, {}}));
}

void KeepRulesTest::referenceFoldersAreStoredByteExact()
{
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath("Nuvrel.conf"));
    const QByteArray odd("/h/Back\xff up\n");
    // A trailing slash is dropped and the same folder added twice is stored once. The relative
    // path is not stored, so two folders remain.
    ReferenceFolders::add(store, odd + "/");
    ReferenceFolders::add(store, "/h/Archive");
    ReferenceFolders::add(store, odd);
    ReferenceFolders::add(store, "relative");
    QCOMPARE(ReferenceFolders::paths(store), (QList<QByteArray>{odd, "/h/Archive"}));
    // remove takes the text form from texts(), not the byte path.
    ReferenceFolders::remove(store, ReferenceFolders::texts(store).first());
    QCOMPARE(ReferenceFolders::paths(store), (QList<QByteArray>{"/h/Archive"}));
    // holds matches whole path components, so /h/Archive2 is outside /h/Archive.
    QVERIFY(ReferenceFolders::holds({"/h/Archive"}, "/h/Archive/2020/a.jpg"));
    QVERIFY(!ReferenceFolders::holds({"/h/Archive"}, "/h/Archive2/a.jpg"));
}

void KeepRulesTest::groupsOfReferencesOnlyAreNotShown()
{
    const QList<QByteArray> references{"/h/Backup"};
    DuplicateGroup onlyReferences{"hash:1", copiesOf({"/h/Backup/a", "/h/Backup/b"}), DuplicateMatchType::exact};
    DuplicateGroup mixed{"hash:2", copiesOf({"/h/Backup/c", "/h/c"}), DuplicateMatchType::exact};
    mixed.items[0].isSelected = true;
    // shown drops the group made only of reference copies. In the mixed group, it also clears the
    // tick on the reference copy.
    const QList<DuplicateGroup> shown = ReferenceFolders::shown({onlyReferences, mixed}, references);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].id, mixed.id);
    QVERIFY(!shown[0].items[0].isSelected);
}

// Random groups (copy markers, references, undated copies, ties) and random
// rule lists: the copy that stays is never ticked, a reference never is,
// the copy that stays is a reference copy when there is one, and the choice
// does not depend on the order of the copies.
void KeepRulesTest::randomSelectionsKeepACopyAndNeverTickAReference()
{
    // The fixed seed makes each of the 3000 rounds reproducible by its number.
    QRandomGenerator random(19);
    const QList<QByteArray> folders{"/h/Documents", "/h/Documents/old", "/h/Backup", "/h/Backup/2020", "/h/Pictures"};
    const QList<QByteArray> names{"a.jpg", "a (1).jpg", "a copy.jpg", "a copy 2.jpg", "b.txt", "Copy of a.jpg"};
    const QList<KeepRule> all{KeepRule::newest,      KeepRule::oldest,  KeepRule::shortestPath,
                              KeepRule::deepestPath, KeepRule::largest, KeepRule::withoutCopyMarker,
                              KeepRule::insideFolder};
    for (int round = 0; round < 3000; ++round) {
        QList<QByteArray> references;
        // Two rounds in three have a reference folder. It may hold every copy, some of them or
        // none.
        if (random.bounded(3) > 0)
            references.append(folders[random.bounded(folders.size())]);
        KeepRules rules;
        QList<KeepRule> pool = all;
        std::shuffle(pool.begin(), pool.end(), random);
        // A random prefix of the shuffled rules gives 0 to 7 rules, so an empty list is tested
        // too.
        pool = pool.mid(0, random.bounded(pool.size() + 1));
        for (const KeepRule rule : pool)
            rules.order.append(rule);
        rules.folder = folders[random.bounded(folders.size())];

        DuplicateGroup group{QStringLiteral("hash:r"), {}, DuplicateMatchType::exact};
        const int copies = 1 + random.bounded(6);
        for (int i = 0; i < copies; ++i) {
            CleanableItem item;
            // No unique prefix is added, so two copies can share a path and exercise exact ties.
            item.path = folders[random.bounded(folders.size())] + '/' + names[random.bounded(names.size())];
            // Sizes of 1 to 3 and mtimes of 0 to 3 make ties frequent. About one copy in five has
            // no identity and so no date.
            item.size = 1 + random.bounded(3);
            item.isSelected = random.bounded(2) == 1;
            if (random.bounded(5) > 0) {
                FileIdentity identity;
                identity.modifiedNs = random.bounded(4);
                item.identity = identity;
            }
            group.items.append(item);
        }
        const auto failure = [&] { return qPrintable(QStringLiteral("round %1").arg(round)); };

        selectByRules(group, rules, references);
        const qsizetype kept = keeperIndex(group.items, rules, references);
        // The index must be in range, and the copy it names must stay unticked.
        QVERIFY2(kept >= 0 && !group.items[kept].isSelected, failure());
        // A reference copy, when there is one, is the copy that stays and
        // every other goes; otherwise exactly one copy stays.
        int inReferences = 0;
        int outsideStaying = 0;
        for (const CleanableItem &item : std::as_const(group.items)) {
            const bool reference = ReferenceFolders::holds(references, item.path);
            QVERIFY2(!(reference && item.isSelected), failure());
            inReferences += reference ? 1 : 0;
            outsideStaying += !reference && !item.isSelected ? 1 : 0;
        }
        // With any reference copy present, every copy outside the references goes. Without one,
        // exactly one copy stays.
        QVERIFY2(outsideStaying == (inReferences > 0 ? 0 : 1), failure());
        QVERIFY2(ReferenceFolders::holds(references, group.items[kept].path) == (inReferences > 0), failure());

        QList<CleanableItem> shuffled = group.items;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        const qsizetype again = keeperIndex(shuffled, rules, references);
        // Paths are compared rather than indexes, since copies can repeat and their positions
        // change after the shuffle.
        QVERIFY2(shuffled[again].path == group.items[kept].path, failure());
    }
}

QTEST_GUILESS_MAIN(KeepRulesTest)
#include "tst_keep_rules.moc"
