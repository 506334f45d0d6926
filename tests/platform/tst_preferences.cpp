/*
 * Checks PreferencesStore, which keeps typed values (bool, string, date, string list) in one
 * settings file, and the key table in PreferenceKeys. Before each test, init creates a fresh
 * temporary folder. One store writes the values; another store then reads them from a copy, or
 * from a file written by hand, so each read reflects what is on disk. The cases cover how stored
 * text maps to each type, values of the wrong type, damaged files kept aside only on the first
 * write, paths that are not regular readable files, defaults on a fresh installation, and the
 * default path under XDG_CONFIG_HOME.
 */
#include "app/model/PreferenceKeys.h"
#include "platform/PreferencesStore.h"

#include <QtTest>
#include <sys/stat.h>

using namespace nuvrel;
namespace keys = nuvrel::PreferenceKeys;

class PreferencesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void typedValuesSurviveTheFile();
    void readRules_data();
    void readRules();
    void valueOfAnotherTypeReadsAsAbsent();
    void corruptFileIsKeptAside_data();
    void corruptFileIsKeptAside();
    void filesNotToReadAreLeftAlone_data();
    void filesNotToReadAreLeftAlone();
    void freshInstallation();
    void keyTable();
    void defaultFileFollowsXdgConfigHome();

private:
    // QSettings caches a file by name within a process; a copy under a new
    // name makes the store really read what was written to disk.
    std::unique_ptr<PreferencesStore> reopenFromDisk(const QString &file);
    QString writeRawFile(const QByteArray &content);

    // Replaced in init before every test function, so each one works in an empty folder that is
    // deleted when the next begins.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared by reopenFromDisk and writeRawFile and never reset, so the copyN.conf and rawN.conf
    // names stay distinct across all tests.
    int m_copies = 0;
};

void PreferencesTest::initTestCase()
{
    // Test mode points QStandardPaths at test-only locations, so nothing here lands in the user's
    // real configuration; defaultFileFollowsXdgConfigHome turns it off briefly.
    QStandardPaths::setTestModeEnabled(true);
}

void PreferencesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

std::unique_ptr<PreferencesStore> PreferencesTest::reopenFromDisk(const QString &file)
{
    // Returns null if the copy fails; every caller QVERIFYs the pointer before using it.
    const QString copy = m_dir->filePath(QStringLiteral("copy%1.conf").arg(++m_copies));
    if (!QFile::copy(file, copy))
        return nullptr;
    return std::make_unique<PreferencesStore>(copy);
}

QString PreferencesTest::writeRawFile(const QByteArray &content)
{
    // An empty string signals a failed open or a short write; readRules checks for it before
    // opening the store.
    const QString path = m_dir->filePath(QStringLiteral("raw%1.conf").arg(++m_copies));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

void PreferencesTest::typedValuesSurviveTheFile()
{
    // Neither folder exists yet; the exists check after the block shows that writing creates them.
    const QString path = m_dir->filePath("nested/Nuvrel/Nuvrel.conf");
    // A whole second in UTC, so the date read back compares equal with no zone or millisecond
    // drift.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'123, Qt::UTC);
    {
        // Scoped so the store is destroyed, and has written its file, before the exists check and
        // the copy below.
        PreferencesStore store(path);
        store.setBool("on", true);
        store.setBool("off", false);
        // Comma, quotes and an equals sign are all characters an INI line treats specially; the
        // read below must give them back unchanged.
        store.setString("text", "a, \"quoted\" = value");
        store.setDate("when", when);
        // The empty list, a one-element list whose element holds a comma, and a two-element list
        // must each read back as written, neither merged nor split.
        store.setStringList("none", {});
        store.setStringList("one", {"/Users/me/a, b"});
        store.setStringList("two", {"x", "y,z"});
        // Off and on again: the key holds true.
        store.setBool("toggled", false);
        store.setBool("toggled", true);
    }
    QVERIFY(QFile::exists(path));

    const auto store = reopenFromDisk(path);
    QVERIFY(store);
    QCOMPARE(store->boolValue("on"), true);
    QCOMPARE(store->boolValue("off"), false);
    QCOMPARE(store->boolValue("toggled"), true);
    QCOMPARE(store->stringValue("text", "fallback"), "a, \"quoted\" = value");
    QCOMPARE(store->dateValue("when"), when);
    QCOMPARE(store->stringListValue("none"), QStringList());
    QCOMPARE(store->stringListValue("one"), QStringList{"/Users/me/a, b"});
    QCOMPARE(store->stringListValue("two"), (QStringList{"x", "y,z"}));
    // contains reports a written key even when its value is false.
    QVERIFY(store->contains("off"));
    QVERIFY(!store->contains("never"));
}

void PreferencesTest::readRules_data()
{
    // What a hand-edited or foreign file may hold under a key.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<QStringList>("asList");
    const QString fallback = "fallback";
    // Per these rows, only "true", "1" and "-2.5" read as true; "yes", "TRUE", "nan", "0" and ""
    // read as false. Plain text reads back verbatim as a string, including text shaped like a
    // date.
    QTest::newRow("true") << QByteArray("true") << true << "true" << QStringList();
    QTest::newRow("false") << QByteArray("false") << false << "false" << QStringList();
    QTest::newRow("no") << QByteArray("no") << false << "no" << QStringList();
    QTest::newRow("yes") << QByteArray("yes") << false << "yes" << QStringList();
    QTest::newRow("TRUE") << QByteArray("TRUE") << false << "TRUE" << QStringList();
    QTest::newRow("1") << QByteArray("1") << true << "1" << QStringList();
    QTest::newRow("0") << QByteArray("0") << false << "0" << QStringList();
    QTest::newRow("-2.5") << QByteArray("-2.5") << true << "-2.5" << QStringList();
    QTest::newRow("nan") << QByteArray("nan") << false << "nan" << QStringList();
    QTest::newRow("empty") << QByteArray("") << false << "" << QStringList();
    // "a, b" parses as a two-item list, so reading it as a string gives the fallback; "@Invalid()"
    // gives the fallback and no list.
    QTest::newRow("list") << QByteArray("a, b") << false << fallback << QStringList{"a", "b"};
    QTest::newRow("invalid") << QByteArray("@Invalid()") << false << fallback << QStringList();
    QTest::newRow("date text") << QByteArray("2024-01-01T00:00:00") << false << "2024-01-01T00:00:00" << QStringList();
}

void PreferencesTest::readRules()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, asBool);
    QFETCH(QString, asString);
    QFETCH(QStringList, asList);

    // Written by hand rather than through the store, the way a foreign editor would leave the
    // file.
    const QString path = writeRawFile("[General]\nkey=" + stored + "\nother=1\n");
    QVERIFY(!path.isEmpty());
    PreferencesStore store(path);
    QCOMPARE(store.boolValue("key"), asBool);
    QCOMPARE(store.stringValue("key", "fallback"), asString);
    QCOMPARE(store.stringListValue("key"), asList);
    // None of the stored texts reads as a date, not even the ISO-shaped one.
    QVERIFY(!store.dateValue("key"));
}

void PreferencesTest::valueOfAnotherTypeReadsAsAbsent()
{
    const QString path = m_dir->filePath("Nuvrel.conf");
    {
        PreferencesStore store(path);
        // Each key gets a value of a type other than the one its getter below expects.
        store.setString(keys::lastSmartCareScan.name, "yesterday");
        store.setDate(keys::smartCareFrequency.name, QDateTime::currentDateTime());
        store.setString(keys::protectionIgnoredPaths.name, "/one/path");
        store.setDate(keys::isDarkMode.name, QDateTime::currentDateTime());
        store.setStringList("mixed", {"a"});
    }
    const auto store = reopenFromDisk(path);
    QVERIFY(store);
    QVERIFY(!store->dateValue(keys::lastSmartCareScan.name));
    // A date stored under a string key reads as absent, so the key's screen default "Weekly" comes
    // back.
    QCOMPARE(store->stringValue(keys::smartCareFrequency.name, keys::smartCareFrequency.screenDefault), "Weekly");
    QCOMPARE(store->stringListValue(keys::protectionIgnoredPaths.name), QStringList());
    QCOMPARE(store->boolValue(keys::isDarkMode.name), false);
    // A list read as a string gives the fallback, not the joined items.
    QCOMPARE(store->stringValue("mixed", "fallback"), "fallback");
}

void PreferencesTest::corruptFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("unterminated section") << QByteArray("[General\nisDarkMode=true\n");
    QTest::newRow("binary garbage") << QByteArray("\xff\xfe\x01\x02 garbage\n", 13);
}

void PreferencesTest::corruptFileIsKeptAside()
{
    QFETCH(QByteArray, content);

    const QString folder = m_dir->filePath("config");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/Nuvrel.conf";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written directly, so the store meets the damaged bytes on its first open.
        QCOMPARE(file.write(content), content.size());
    }

    PreferencesStore store(path);
    // A file that fails to parse reads as empty: no key is present and every bool is false.
    QVERIFY(!store.contains("isDarkMode"));
    QCOMPARE(store.boolValue("isDarkMode"), false);
    // Reading renames nothing: a read-only command leaves the file in place.
    const auto backupsNow = [&] {
        return QDir(folder).entryList({"Nuvrel.conf.corrupt-*"}, QDir::AllEntries | QDir::Hidden);
    };
    QVERIFY(backupsNow().isEmpty());

    // The first write keeps the damaged file aside and starts a fresh one.
    store.setBool("isDarkMode", true);
    // Exactly one backup, matched by the corrupt- prefix, and it holds the original bytes
    // unchanged.
    const QStringList backups = backupsNow();
    QCOMPARE(backups.size(), 1);
    const QString backup = folder + '/' + backups.first();
    QFile kept(backup);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    // A second write must not add another backup; the fresh file and the single backup both
    // remain.
    store.setBool("notif_diskSpace", true);
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY(QFileInfo::exists(backup));
    const auto reread = reopenFromDisk(path);
    QVERIFY(reread);
    QCOMPARE(reread->boolValue("isDarkMode"), true);
}

void PreferencesTest::filesNotToReadAreLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("folder") << "folder";
    QTest::newRow("100 MB ignore list") << "large";
}

void PreferencesTest::filesNotToReadAreLeftAlone()
{
    // Each of these hung or grew without bound when handed to QSettings.
    QFETCH(QString, kind);
    const QString folder = m_dir->filePath("config");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/Nuvrel.conf";
    const QByteArray encoded = QFile::encodeName(path);
    // Each branch puts something at the store's path that is either not a regular file or far too
    // large to read.
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // About 1 KB per line times 100,000 lines gives roughly 100 MB.
        const QByteArray line = "protection_ignoredPaths=" + QByteArray(1000, 'x') + "\n";
        QVERIFY(file.write("[General]\n") > 0);
        for (int i = 0; i < 100 * 1000; ++i)
            QVERIFY(file.write(line) == line.size());
    }
    const QFileInfo before(path);

    // The store warns that changes last only for this session; the test fails if that warning is
    // never emitted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("settings last only this session"));
    PreferencesStore store(path);
    QVERIFY(!store.contains("isDarkMode"));
    // Writes still work in memory for this session even though the file is left alone.
    store.setBool("isDarkMode", true);
    QCOMPARE(store.boolValue("isDarkMode"), true);

    // Nothing was renamed, replaced or written.
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.size(), before.size());
    // QDir::System makes the FIFO show up in the listing; a count of one means no backup or
    // temporary file was left beside the path.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 1);
}

void PreferencesTest::freshInstallation()
{
    // The folder does not exist, so any write would have to create it; the final check proves that
    // none happened.
    const QString path = m_dir->filePath("fresh/Nuvrel.conf");
    PreferencesStore store(path);
    // Walks every key in the table through every getter.
    for (const keys::Entry &key : keys::all()) {
        QVERIFY2(!store.contains(key.name), key.name.data());
        // The monitor's reads: every switch off, every string its fallback.
        QCOMPARE(store.boolValue(key.name), false);
        if (key.type == keys::ValueType::string)
            QCOMPARE(store.stringValue(key.name, key.screenDefault.toString()), key.screenDefault.toString());
        QVERIFY(!store.dateValue(key.name));
        QVERIFY(store.stringListValue(key.name).isEmpty());
    }
    // Reading writes nothing: no defaults are registered.
    QVERIFY(!QFileInfo::exists(path));
}

void PreferencesTest::keyTable()
{
    QSet<QString> names;
    int switchesOnByDefault = 0;
    for (const keys::Entry &key : keys::all()) {
        // No name may appear twice in the table.
        QVERIFY2(!names.contains(key.name), key.name.data());
        names.insert(key.name);
        const bool notification = key.name.startsWith(QLatin1String("notif_"));
        QVERIFY(notification || key.name == QLatin1String("isDarkMode")
                || key.name == QLatin1String("protection_ignoredPaths")
                || key.name == QLatin1String("general_moveJunkToTrash") || key.name == QLatin1String("exclusions_paths")
                || key.name.startsWith(QLatin1String("duplicates_")));
        if (key.type == keys::ValueType::boolean && key.screenDefault.toBool())
            ++switchesOnByDefault;
        // A string key's default must be one of its choices; keys of other types have no choices.
        if (key.type == keys::ValueType::string)
            QVERIFY(key.choices.contains(key.screenDefault.toString()));
        else
            QVERIFY(key.choices.isEmpty());
    }
    // 19 distinct names; adding or removing a key means updating this count and the switch count
    // below.
    QCOMPARE(names.size(), 19);
    // Every switch but "notif_lowFreeRAM", "isDarkMode" and
    // "general_moveJunkToTrash" shows on.
    QCOMPARE(switchesOnByDefault, 8);
    QCOMPARE(keys::all().at(2).type, keys::ValueType::date);
    QCOMPARE(keys::freeSpaceLimits(), (QStringList{"5 GB", "10 GB", "20 GB", "50 GB"}));
}

void PreferencesTest::defaultFileFollowsXdgConfigHome()
{
    // Only the path is computed here; no file is opened.
    QStandardPaths::setTestModeEnabled(false);
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
    const QString path = PreferencesStore::defaultFilePath();
    // Restores the caller's value; qgetenv gives a null array when the variable was unset, so the
    // variable is removed again rather than left empty.
    qputenv("XDG_CONFIG_HOME", saved);
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    QStandardPaths::setTestModeEnabled(true);
    // defaultFilePath appends Nuvrel/Nuvrel.conf to the configuration home.
    QCOMPARE(path, m_dir->path() + "/Nuvrel/Nuvrel.conf");
}

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
