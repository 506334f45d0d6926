#include "app/model/AppModule.h"
#include "app/model/ByteCount.h"
#include "app/model/ScanState.h"

#include <QtTest>
#include <limits>

using namespace nuvrel;

Q_DECLARE_METATYPE(nuvrel::ScanState)

class ModelTest : public QObject
{
    Q_OBJECT
private slots:
    void formatByteCount_data();
    void formatByteCount();
    void rawValuesRoundTrip();
    void rawValuesRejectOtherSpellings_data();
    void rawValuesRejectOtherSpellings();
    void itemEquality_data();
    void itemEquality();
    void wastedSpace_data();
    void wastedSpace();
    void groupAndResultsEquality();
    void scanStateEquality_data();
    void scanStateEquality();
};

void ModelTest::formatByteCount_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("memory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << false << "Zero KB";
    QTest::newRow("mem zero") << qint64(0) << true << "Zero KB";
    QTest::newRow("one") << qint64(1) << false << "1 byte";
    QTest::newRow("999") << qint64(999) << false << "999 bytes";
    QTest::newRow("1000") << qint64(1000) << false << "1 KB";
    QTest::newRow("kb no fraction") << qint64(1499) << false << "1 KB";
    QTest::newRow("kb half rounds up") << qint64(1500) << false << "2 KB";
    QTest::newRow("999 KB") << qint64(999'499) << false << "999 KB";
    QTest::newRow("kb rounds up to MB") << qint64(999'500) << false << "1 MB";
    QTest::newRow("2MB") << qint64(2'000'000) << false << "2 MB";
    QTest::newRow("1.5MB") << qint64(1'500'000) << false << "1.5 MB";
    QTest::newRow("999.9 MB") << qint64(999'949'999) << false << "999.9 MB";
    QTest::newRow("mb rounds up to GB") << qint64(999'950'000) << false << "1 GB";
    QTest::newRow("1.07GB") << qint64(1'070'000'000) << false << "1.07 GB";
    QTest::newRow("exact decimal half") << qint64(1'065'000'000) << false << "1.07 GB";
    QTest::newRow("trailing zero dropped") << qint64(1'100'000'000) << false << "1.1 GB";
    QTest::newRow("gb rounds up to TB") << qint64(999'995'000'000) << false << "1 TB";
    QTest::newRow("TB") << qint64(2'345'000'000'000) << false << "2.35 TB";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << false << "9.22 EB";
    QTest::newRow("negative") << qint64(-1'500'000) << false << "-1.5 MB";
    QTest::newRow("mem one") << qint64(1) << true << "1 byte";
    QTest::newRow("mem 1000 stays bytes") << qint64(1000) << true << "1,000 bytes";
    QTest::newRow("mem 1023") << qint64(1023) << true << "1,023 bytes";
    QTest::newRow("mem 1024") << qint64(1024) << true << "1 KB";
    QTest::newRow("mem 1023 KB") << qint64(1023 * 1024 + 511) << true << "1,023 KB";
    QTest::newRow("mem kb rounds up to MB") << qint64(1023 * 1024 + 512) << true << "1 MB";
    QTest::newRow("mem 1.5 MB") << qint64(3 * 512 * 1024) << true << "1.5 MB";
    QTest::newRow("mem 1,023.9 MB") << qint64(1'073'689'395) << true << "1,023.9 MB";
    QTest::newRow("mem mb rounds up to GB") << qint64(1'073'689'396) << true << "1 GB";
    QTest::newRow("mem 16GiB") << qint64(17'179'869'184) << true << "16 GB";
}

void ModelTest::formatByteCount()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, memory);
    QFETCH(QString, expected);
    QCOMPARE(nuvrel::formatByteCount(bytes, memory ? ByteCountStyle::memory : ByteCountStyle::file), expected);
}

void ModelTest::rawValuesRoundTrip()
{
    QCOMPARE(allAppModules().size(), 6);
    for (AppModule module : allAppModules())
        QCOMPARE(appModuleFromRaw(rawValue(module)), module);
    QCOMPARE(rawValue(AppModule::myClutter), "My Clutter");

    QCOMPARE(allCategories().size(), 24);
    for (int i = 0; i < allCategories().size(); ++i) {
        const Category category = allCategories().at(i);
        QCOMPARE(int(category), i);
        QCOMPARE(categoryFromRaw(rawValue(category)), category);
        QCOMPARE(categoryFromCaseName(caseName(category)), category);
    }
    QCOMPARE(categoryFromRaw("Caches"), Category::cache);
    // Categories serve as set elements and keys (collapsed sections, grouping).
    QSet<Category> seen;
    for (const char *raw : {"Caches", "Logs", "Caches", "Photos"})
        seen.insert(*categoryFromRaw(raw));
    QCOMPARE(seen, (QSet<Category>{Category::cache, Category::logs, Category::photo}));
    QCOMPARE(caseName(Category::developerCache), "developerCache");
    QCOMPARE(icon(Category::quarantine), "lock.open.fill");

    QCOMPARE(allSafetyLevels().size(), 3);
    for (SafetyLevel level : allSafetyLevels())
        QCOMPARE(safetyLevelFromRaw(rawValue(level)), level);
    QCOMPARE(rawValue(SafetyLevel::moderate), "Review Recommended");

    for (auto type : {DuplicateMatchType::exact, DuplicateMatchType::similarName})
        QCOMPARE(duplicateMatchTypeFromRaw(rawValue(type)), type);
    QCOMPARE(rawValue(DuplicateMatchType::similarName), "Similar Name");
}

void ModelTest::rawValuesRejectOtherSpellings_data()
{
    QTest::addColumn<QString>("raw");
    QTest::newRow("lower case") << "caches";
    QTest::newRow("case name") << "cache";
    QTest::newRow("trailing space") << "Smart Care ";
    QTest::newRow("empty") << "";
    QTest::newRow("upper case") << "EXACT DUPLICATE";
}

void ModelTest::rawValuesRejectOtherSpellings()
{
    QFETCH(QString, raw);
    QVERIFY(!categoryFromRaw(raw));
    QVERIFY(!appModuleFromRaw(raw));
    QVERIFY(!safetyLevelFromRaw(raw));
    QVERIFY(!duplicateMatchTypeFromRaw(raw));
}

void ModelTest::itemEquality_data()
{
    QTest::addColumn<CleanableItem>("base");
    QTest::addColumn<CleanableItem>("changed");
    QTest::addColumn<bool>("equal");

    CleanableItem base;
    base.path = "/home/u/a.bin";
    base.name = "a.bin";
    base.size = 10;
    base.lastAccessed = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

    QTest::newRow("copy") << base << base << true;
    CleanableItem item = base;
    item.isSelected = true;
    QTest::newRow("toggled") << base << item << false;
    item = base;
    item.path = "/elsewhere";
    item.name = "other";
    item.size = 99;
    item.category = Category::logs;
    item.safetyLevel = SafetyLevel::caution;
    item.detail = "changed";
    QTest::newRow("only other fields changed") << base << item << true;
    item = base;
    item.lastAccessed.reset();
    QTest::newRow("date dropped") << base << item << false;
    item = base;
    item.lastAccessed = base.lastAccessed->addSecs(1);
    QTest::newRow("date moved") << base << item << false;
    item = base;
    item.lastAccessed = base.lastAccessed->toOffsetFromUtc(3600);
    QTest::newRow("same instant, other zone") << base << item << true;
    CleanableItem sameFileNextScan;
    sameFileNextScan.path = base.path;
    sameFileNextScan.name = base.name;
    sameFileNextScan.size = base.size;
    sameFileNextScan.lastAccessed = base.lastAccessed;
    QTest::newRow("same path, new id") << base << sameFileNextScan << false;
}

void ModelTest::itemEquality()
{
    QFETCH(CleanableItem, base);
    QFETCH(CleanableItem, changed);
    QFETCH(bool, equal);
    QCOMPARE(changed == base, equal);
    QCOMPARE(changed != base, !equal);
}

void ModelTest::wastedSpace_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<qint64>("wasted");
    QTest::newRow("two of 10") << QList<qint64>{10, 10} << qint64(10);
    QTest::newRow("5, 9, 9") << QList<qint64>{5, 9, 9} << qint64(14);
    QTest::newRow("largest first") << QList<qint64>{9, 5, 9} << qint64(14);
    QTest::newRow("empty") << QList<qint64>{} << qint64(0);
    QTest::newRow("single") << QList<qint64>{7} << qint64(0);
}

void ModelTest::wastedSpace()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(qint64, wasted);
    DuplicateGroup group;
    for (qint64 size : sizes) {
        CleanableItem item;
        item.size = size;
        group.items.append(item);
    }
    QCOMPARE(group.wastedSpace(), wasted);
}

void ModelTest::groupAndResultsEquality()
{
    CleanableItem a, b;
    const DuplicateGroup group{"hash:ab", {a, b}, DuplicateMatchType::exact};
    DuplicateGroup other = group;
    QVERIFY(other == group);
    other.items[1].isSelected = true;
    QVERIFY(other != group);
    other = group;
    other.matchType = DuplicateMatchType::similarName;
    QVERIFY(other != group);
    other = group;
    other.items[0].size = 1234; // size takes no part in item equality
    QVERIFY(other == group);
    other.items.swapItemsAt(0, 1);
    QVERIFY(other != group);

    const ScanResults results{20, 2, {a, b}, "Found 2 items"};
    ScanResults changed = results;
    QVERIFY(changed == results);
    changed.message = "Found 2 items totaling 20 bytes";
    QVERIFY(changed != results);
    changed = results;
    changed.items.removeLast();
    QVERIFY(changed != results);
    changed = results;
    changed.totalSize = 21;
    QVERIFY(changed != results);

    // The duplicate scan state compares its groups by the same rules.
    const QList<DuplicateGroup> groups{group};
    QVERIFY(DuplicateScanState::results(groups) == DuplicateScanState::results(groups));
    QVERIFY(DuplicateScanState::results(groups) != DuplicateScanState::results({other}));
    QVERIFY(DuplicateScanState::scanning(0.25) != DuplicateScanState::idle());
}

void ModelTest::scanStateEquality_data()
{
    QTest::addColumn<ScanState>("left");
    QTest::addColumn<ScanState>("right");
    QTest::addColumn<bool>("equal");

    CleanableItem item;
    const ScanResults results{5, 1, {item}, "done"};
    ScanResults toggled = results;
    toggled.items[0].isSelected = true;
    const double nan = std::numeric_limits<double>::quiet_NaN();

    QTest::newRow("idle") << ScanState::idle() << ScanState() << true;
    QTest::newRow("same progress") << ScanState::scanning(0.5) << ScanState::scanning(0.5) << true;
    QTest::newRow("other progress") << ScanState::scanning(0.5) << ScanState::scanning(0.6) << false;
    QTest::newRow("NaN progress") << ScanState::scanning(nan) << ScanState::scanning(nan) << false;
    QTest::newRow("scanning 0 vs idle") << ScanState::scanning(0) << ScanState::idle() << false;
    QTest::newRow("empty results vs idle") << ScanState::results({}) << ScanState::idle() << false;
    QTest::newRow("same results") << ScanState::results(results) << ScanState::results(results) << true;
    QTest::newRow("toggled results") << ScanState::results(results) << ScanState::results(toggled) << false;
}

void ModelTest::scanStateEquality()
{
    QFETCH(ScanState, left);
    QFETCH(ScanState, right);
    QFETCH(bool, equal);
    QCOMPARE(left == right, equal);
    QCOMPARE(right == left, equal);
}

QTEST_GUILESS_MAIN(ModelTest)
#include "tst_model.moc"
