#include "scanners/AppScanner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace nuvrel;

namespace {

qint64 writeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(QByteArray(size, 'b'));
    return size;
}

qint64 ownSize(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_size : -1;
}

struct Fixture
{
    QTemporaryDir dir;
    PlatformServices services;

    Fixture()
    {
        services.locations = Locations::at(QFile::encodeName(dir.filePath("home")),
                                           QFile::encodeName(dir.filePath("root")));
    }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    QStringList scan() const
    {
        QStringList found;
        for (const CleanableItem &app : AppScanner(services).scanApplications())
            found << QDir(dir.path()).relativeFilePath(QFile::decodeName(app.path));
        return found;
    }
};

} // namespace

class AppScannerTest : public QObject
{
    Q_OBJECT
private slots:
    void bundlesAreFoundAtAnyDepthButNotInsideBundles();
    void itemDescribesTheBundle();
    void listIsLargestFirstAndEachPathOnce();
};

void AppScannerTest::bundlesAreFoundAtAnyDepthButNotInsideBundles()
{
    Fixture fixture;
    writeFile(fixture.path("root/Applications/Utilities/Terminal.app/Contents/exe"), 10);
    writeFile(fixture.path("root/Applications/Outer.app/Contents/Helpers/Inner.app/exe"), 20);
    writeFile(fixture.path("root/Applications/Frame.framework/Apps/Embedded.app/exe"), 30);
    writeFile(fixture.path("root/Applications/.Hidden.app/exe"), 40);
    writeFile(fixture.path("root/Applications/Tools.APP/exe"), 50);
    writeFile(fixture.path("root/Applications/Document.app"), 60); // a file, not a bundle
    QVERIFY(QFile::link(fixture.path("root/Applications/Outer.app"), fixture.path("root/Applications/Alias.app")));
    writeFile(fixture.path("home/Applications/Outer.app/exe"), 70);
    writeFile(fixture.path("root/System/Applications/Notes.app/exe"), 80);
    writeFile(fixture.path("home/Downloads/Elsewhere.app/exe"), 90);
    QStringList found = fixture.scan();
    found.sort();
    QCOMPARE(found,
             (QStringList{"home/Applications/Outer.app", "root/Applications/Frame.framework/Apps/Embedded.app",
                          "root/Applications/Outer.app", "root/Applications/Utilities/Terminal.app",
                          "root/System/Applications/Notes.app"}));
}

void AppScannerTest::itemDescribesTheBundle()
{
    Fixture fixture;
    const QString bundle = fixture.path("root/Applications/Calculator.app");
    qint64 expected = 0;
    expected += writeFile(bundle + "/Contents/MacOS/calc", 1000);
    expected += writeFile(bundle + "/Contents/Info.plist", 200);
    expected += writeFile(bundle + "/Contents/.signature", 30);
    QVERIFY(QFile::link("MacOS/calc", bundle + "/Contents/current"));
    for (const char *entry : {"/Contents", "/Contents/MacOS", "/Contents/current"})
        expected += ownSize(bundle + entry);

    const QList<CleanableItem> apps = AppScanner(fixture.services).scanApplications();
    QCOMPARE(apps.size(), 1);
    const CleanableItem &app = apps.first();
    QCOMPARE(app.path, QFile::encodeName(bundle));
    QCOMPARE(app.name, "Calculator");
    QCOMPARE(app.size, expected);
    QCOMPARE(AppScanner::bundleSize(app.path), expected);
    QCOMPARE(app.category, Category::application);
    QCOMPARE(app.safetyLevel, SafetyLevel::safe);
    QVERIFY(!app.isSelected);
    QVERIFY(app.detail.isEmpty());
    QVERIFY(!app.lastAccessed);
}

void AppScannerTest::listIsLargestFirstAndEachPathOnce()
{
    // Home and system root are one folder: both Applications roots are the
    // same path, and each bundle must still appear once.
    QTemporaryDir dir;
    PlatformServices services;
    services.locations = Locations::at(QFile::encodeName(dir.path()), QFile::encodeName(dir.path()));
    writeFile(dir.filePath("Applications/Small.app/exe"), 10);
    writeFile(dir.filePath("Applications/Big.app/exe"), 5000);
    writeFile(dir.filePath("System/Applications/Medium.app/exe"), 500);
    QStringList names;
    for (const CleanableItem &app : AppScanner(services).scanApplications())
        names << app.name;
    QCOMPARE(names, (QStringList{"Big", "Medium", "Small"}));
}

QTEST_GUILESS_MAIN(AppScannerTest)
#include "tst_app_scanner.moc"
