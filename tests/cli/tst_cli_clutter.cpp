#include "support/CliRun.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtTest>

using namespace nuvrel;
using testing::BinaryRun;
using testing::runCliBinary;

namespace {

QJsonArray jsonArray(const BinaryRun &run)
{
    return QJsonDocument::fromJson(run.out).array();
}

// Soft shapes on a gradient, placed by seed: a picture with the broad
// structure photographs have.
QImage picture(int seed, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, QColor::fromHsv(seed * 67 % 360, 160, 220));
    background.setColorAt(1, QColor::fromHsv(seed * 131 % 360, 200, 60));
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    for (int k = 0; k < 4; ++k) {
        painter.setBrush(QColor::fromHsv((seed * 37 + k * 90) % 360, 200, 40 + 50 * k));
        const double x = ((seed * 7 + k * 13) % 10) / 10.0, y = ((seed * 3 + k * 17) % 10) / 10.0;
        painter.drawEllipse(
            QRectF(x * size.width() * 0.7, y * size.height() * 0.7, size.width() * 0.3, size.height() * 0.3));
    }
    return image;
}

} // namespace

class CliClutterTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void duplicatesGivesGroupsWithTheirKindAndWaste();
    void duplicatesFindNoGroupsAmongNumberedAndSameNamedFiles();
    void photosAreListedWithTheirSource();
    void similarGroupsLookalikesAndPlansAllButTheBest();
    void similarRefusesAnUnknownLevel();
    void appsAreListedWithTheirSize();
    void appsTableShowsEachKind();
    void thumbnailIsWrittenAsPng();
    void thumbnailRefusesBadInput_data();
    void thumbnailRefusesBadInput();

private:
    std::unique_ptr<FixturePlatform> m_platform;
};

void CliClutterTest::init()
{
    m_platform = std::make_unique<FixturePlatform>();
    QVERIFY(m_platform->isValid());
}

void CliClutterTest::duplicatesGivesGroupsWithTheirKindAndWaste()
{
    const QByteArray home = m_platform->home();
    QVERIFY(testing::writeFile(home + "/Downloads/a.bin", "0123456789"));
    QVERIFY(testing::writeFile(home + "/Desktop/b.bin", "0123456789"));
    QVERIFY(testing::writeFile(home + "/Documents/Report.pdf", QByteArray(100, 'r')));
    QVERIFY(testing::writeFile(home + "/Documents/Report (1).pdf", QByteArray(300, 's')));
    const BinaryRun run = runCliBinary({"duplicates", "--json", "--home", home});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray groups = jsonArray(run);
    QCOMPARE(groups.size(), 2);
    const QJsonObject exact = groups[0].toObject();
    QCOMPARE(exact["id"].toString(),
             "hash:" + QCryptographicHash::hash("0123456789", QCryptographicHash::Sha256).toHex());
    QCOMPARE(exact["matchType"].toString(), "exact");
    QCOMPARE(exact["wastedSpace"].toInteger(), 10);
    QCOMPARE(exact["items"].toArray()[0].toObject()["path"].toString(), QString::fromUtf8(home + "/Downloads/a.bin"));
    // Different content under a copy's name: listed, but nothing to recover.
    const QJsonObject byName = groups[1].toObject();
    QCOMPARE(byName["id"].toString(), QString::fromUtf8("name:" + home + "/Documents/Report.pdf"));
    QCOMPARE(byName["matchType"].toString(), "similarName");
    QCOMPARE(byName["wastedSpace"].toInteger(), 0);
}

// Numbered files and photos of one name in year folders are all different
// files; a home full of them has no duplicates.
void CliClutterTest::duplicatesFindNoGroupsAmongNumberedAndSameNamedFiles()
{
    const QByteArray home = m_platform->home();
    for (int i = 1; i <= 30; ++i) {
        QVERIFY(testing::writeFile(home + "/Documents/Data/file " + QByteArray::number(i) + ".dat",
                                   "record " + QByteArray::number(i)));
    }
    for (const char *year : {"2024", "2025"}) {
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(testing::writeFile(home + "/Pictures/" + year + "/IMG_000" + QByteArray::number(i) + ".jpg",
                                       QByteArray("photo of ") + year + QByteArray::number(i)));
        }
    }
    const BinaryRun listed = runCliBinary({"duplicates", "--home", home});
    QCOMPARE(listed.exitCode, 0);
    QVERIFY2(listed.out.startsWith("0 groups, "), listed.out.constData());
    const BinaryRun json = runCliBinary({"duplicates", "--json", "--home", home});
    QCOMPARE(jsonArray(json).size(), 0);
}

void CliClutterTest::photosAreListedWithTheirSource()
{
    QVERIFY(testing::writeFile(m_platform->home() + "/Desktop/holiday.HEIC", "x"));
    QVERIFY(testing::writeFile(m_platform->home() + "/Desktop/notes.txt", "x"));
    const BinaryRun run = runCliBinary({"photos", "--json", "--home", m_platform->home()});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray photos = jsonArray(run);
    QCOMPARE(photos.size(), 1);
    QCOMPARE(photos[0].toObject()["name"].toString(), "holiday.HEIC");
    QCOMPARE(photos[0].toObject()["detail"].toString(), "Desktop");
    QCOMPARE(photos[0].toObject()["category"].toString(), "photo");
}

void CliClutterTest::similarGroupsLookalikesAndPlansAllButTheBest()
{
    const QByteArray pictures = m_platform->home() + "/Pictures";
    QVERIFY(testing::makeFolder(pictures));
    QVERIFY(picture(1, {800, 600}).save(QFile::decodeName(pictures + "/big.jpg"), "jpg", 90));
    QVERIFY(picture(1, {400, 300}).save(QFile::decodeName(pictures + "/small.jpg"), "jpg", 60));
    QVERIFY(picture(2, {800, 600}).save(QFile::decodeName(pictures + "/other.jpg"), "jpg", 90));
    const BinaryRun run = runCliBinary({"similar", "--json", "--home", m_platform->home()});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray groups = jsonArray(run);
    QCOMPARE(groups.size(), 1);
    const QJsonArray photos = groups[0].toObject()["photos"].toArray();
    QCOMPARE(photos.size(), 2);
    QCOMPARE(photos[0].toObject()["name"].toString(), "big.jpg");
    QCOMPARE(photos[0].toObject()["best"].toBool(), true);
    QCOMPARE(photos[0].toObject()["width"].toInt(), 800);
    QCOMPARE(photos[1].toObject()["name"].toString(), "small.jpg");
    QCOMPARE(groups[0].toObject()["level"].toString(), "similar");

    const QByteArray plan = m_platform->root() + "/similar.plan";
    QCOMPARE(runCliBinary({"similar", "--plan-out", plan, "--home", m_platform->home()}).exitCode, 0);
    const QJsonArray entries = QJsonDocument::fromJson(testing::readFile(plan)).object()["entries"].toArray();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].toObject()["name"].toString(), "small.jpg");
    QCOMPARE(entries[0].toObject()["keptCopy"].toObject()["path"].toString(), QString::fromUtf8(pictures + "/big.jpg"));
    QVERIFY(testing::entryExists(pictures + "/small.jpg")); // a plan changes nothing
}

void CliClutterTest::similarRefusesAnUnknownLevel()
{
    const BinaryRun run = runCliBinary({"similar", "--level", "alike", "--home", m_platform->home()});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("very, similar, loose"));
}

void CliClutterTest::appsAreListedWithTheirSize()
{
    QVERIFY(
        testing::writeFile(m_platform->systemRoot() + "/Applications/Tool.app/Contents/bin", QByteArray(5000, 'b')));
    const BinaryRun run = runCliBinary(
        {"apps", "--json", "--home", m_platform->home(), "--system-root", m_platform->systemRoot()});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray apps = jsonArray(run);
    QCOMPARE(apps.size(), 1);
    QCOMPARE(apps[0].toObject()["name"].toString(), "Tool");
    QVERIFY(apps[0].toObject()["size"].toInteger() >= 5000); // the file and the Contents folder
}

void CliClutterTest::appsTableShowsEachKind()
{
    const QByteArray root = m_platform->systemRoot();
    QVERIFY(testing::writeFile(root + "/Applications/Tool.app/Contents/bin", QByteArray(5000, 'b')));
    QVERIFY(testing::writeFile(m_platform->home() + "/Applications/Editor.AppImage", QByteArray(20000, 'e')));
    // flatpak as the lookup through $PATH finds it under the system root.
    const QByteArray flatpak = root + "/usr/bin/flatpak";
    QVERIFY(testing::writeFile(flatpak, "#!/bin/sh\nprintf 'org.gnome.Maps\\tMaps\\t12 MB\\tuser\\n'\n"));
    QVERIFY(QFile::setPermissions(QFile::decodeName(flatpak), QFile::ReadOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    const BinaryRun run = runCliBinary({"apps", "--home", m_platform->home(), "--system-root", root}, environment);
    QCOMPARE(run.exitCode, 0); // -1 when it did not finish
    const QStringList lines = QString::fromUtf8(run.out).split('\n');
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines[0].contains(QRegularExpression("Size +Kind +Name +Path")));
    QVERIFY(lines[1].contains(QRegularExpression("12 MB +Flatpak +Maps ")));
    QVERIFY(lines[2].contains(QRegularExpression("20 KB +AppImage +Editor ")));
    QVERIFY(lines[3].contains(QRegularExpression("KB +Bundle +Tool ")));
    QCOMPARE(lines[4], "3 applications, 12 MB");
}

void CliClutterTest::thumbnailIsWrittenAsPng()
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QByteArray source = m_platform->root() + "/wide.jpg";
    const QByteArray target = m_platform->root() + "/thumb.png";
    QVERIFY(image.save(QFile::decodeName(source)));
    const BinaryRun run = runCliBinary({"thumbnail", source, "--size", "100", "--out", target});
    QCOMPARE(run.exitCode, 0);
    const QImage thumbnail(QFile::decodeName(target), "png");
    QCOMPARE(thumbnail.size(), QSize(100, 50));
}

void CliClutterTest::thumbnailRefusesBadInput_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("not an image") << QList<QByteArray>{"thumbnail", "notes.txt", "--out", "t.png"} << 1;
    QTest::newRow("missing file") << QList<QByteArray>{"thumbnail", "none.jpg", "--out", "t.png"} << 1;
    QTest::newRow("no output") << QList<QByteArray>{"thumbnail", "notes.txt"} << 2;
    QTest::newRow("no file") << QList<QByteArray>{"thumbnail", "--out", "t.png"} << 2;
    QTest::newRow("size zero") << QList<QByteArray>{"thumbnail", "notes.txt", "--size", "0", "--out", "t.png"} << 2;
}

void CliClutterTest::thumbnailRefusesBadInput()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(int, exitCode);
    QVERIFY(testing::writeFile(m_platform->root() + "/notes.txt", "plain text"));
    for (QByteArray &argument : arguments) {
        if (argument.endsWith(".txt") || argument.endsWith(".jpg") || argument.endsWith(".png"))
            argument = m_platform->root() + '/' + argument;
    }
    QCOMPARE(runCliBinary(arguments).exitCode, exitCode);
    QVERIFY(!testing::entryExists(m_platform->root() + "/t.png"));
}

QTEST_GUILESS_MAIN(CliClutterTest)
#include "tst_cli_clutter.moc"
