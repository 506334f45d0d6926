#include "app/PathText.h"
#include "platform/DocumentsFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvrel;

// Where a save dialog starts, and the folder line under a file's name.
class UserFoldersTest : public QObject
{
    Q_OBJECT
private slots:
    void documentsFolder_data();
    void documentsFolder();
    void folderText_data();
    void folderText();
};

void UserFoldersTest::documentsFolder_data()
{
    QTest::addColumn<QByteArray>("userDirs"); // empty: no user-dirs.dirs
    QTest::addColumn<QStringList>("folders"); // made below the home
    QTest::addColumn<QString>("expected"); // relative to the home; "" is the home
    QTest::newRow("localized name") << QByteArray("# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n")
                                    << QStringList{"Dokumente", "Documents"} << "Dokumente";
    QTest::newRow("named folder missing")
        << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n") << QStringList{"Documents"} << "Documents";
    QTest::newRow("malformed line") << QByteArray("XDG_DOCUMENTS_DIR=$HOME/Dokumente\n")
                                    << QStringList{"Dokumente", "Documents"} << "Documents";
    QTest::newRow("no settings, no Documents") << QByteArray() << QStringList{} << "";
}

void UserFoldersTest::documentsFolder()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Locations locations = Locations::at(QFile::encodeName(dir.path() + "/home"));
    const QString home = QFile::decodeName(locations.home);
    QVERIFY(QDir().mkpath(home + "/.config"));
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(home + "/" + folder));
    if (!userDirs.isEmpty()) {
        QFile file(QFile::decodeName(locations.configHome) + "/user-dirs.dirs");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(userDirs);
    }
    QCOMPARE(QFile::decodeName(nuvrel::documentsFolder(locations)), expected.isEmpty() ? home : home + "/" + expected);
}

void UserFoldersTest::folderText_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("nested") << QByteArray("/home/me/Documents/report.pdf") << "/home/me/Documents";
    QTest::newRow("at the root") << QByteArray("/report.pdf") << "/";
    QTest::newRow("bare name") << QByteArray("report.pdf") << "";
    QTest::newRow("line break stays on one line") << QByteArray("/home/a\nb/report.pdf") << QString("/home/a\uFFFDb");
}

void UserFoldersTest::folderText()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, folder);
    QCOMPARE(nuvrel::folderText(path), folder);
}

QTEST_GUILESS_MAIN(UserFoldersTest)
#include "tst_user_folders.moc"
