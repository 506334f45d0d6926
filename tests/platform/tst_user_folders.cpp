#include "app/PathText.h"
#include "platform/DocumentsFolder.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvrel;

// The user's own folders as user-dirs.dirs names them, where a save dialog
// starts, and the folder line under a file's name.
class UserFoldersTest : public QObject
{
    Q_OBJECT
private slots:
    void personalFolders_data();
    void personalFolders();
    void documentsFolder_data();
    void documentsFolder();
    void folderText_data();
    void folderText();
};

void UserFoldersTest::personalFolders_data()
{
    QTest::addColumn<QByteArray>("userDirs"); // empty: no user-dirs.dirs
    QTest::addColumn<QStringList>("expected"); // relative to the home, or absolute
    const QStringList usual{"Downloads", "Documents", "Desktop", "Music", "Pictures",
                            "Videos",    "Templates", "Public",  "Movies"};
    QTest::newRow("no settings: the usual names") << QByteArray() << usual;
    QTest::newRow("localized names") << QByteArray(
        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
        "XDG_VIDEOS_DIR=\"$HOME/Videos/\"\nXDG_PUBLICSHARE_DIR=\"$HOME/\u00d6ffentlich\"\n")
                                     << QStringList{"Downloads",    "Documents",
                                                    "Schreibtisch", "Music",
                                                    "Bilder",       "Videos",
                                                    "Templates",    QString::fromUtf8("\u00d6ffentlich"),
                                                    "Movies"};
    // xdg-user-dirs turns a folder off by naming the home: the usual name
    // stands, never the whole home.
    QTest::newRow("turned off") << QByteArray("XDG_MUSIC_DIR=\"$HOME/\"\n") << usual;
    QTest::newRow("absolute, quoted") << QByteArray(
        "XDG_VIDEOS_DIR=\"/media/films/My \\\"Best\\\"\"\nXDG_MUSIC_DIR=relative\n")
                                      << QStringList{"Downloads", "Documents", "Desktop",
                                                     "Music",     "Pictures",  "/media/films/My \"Best\"",
                                                     "Templates", "Public",    "Movies"};
    QTest::newRow("one folder for two") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/Documents\"\n")
                                        << QStringList{"Downloads", "Documents", "Desktop", "Music",
                                                       "Pictures",  "Videos",    "Public",  "Movies"};
}

void UserFoldersTest::personalFolders()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Locations locations = Locations::at(QFile::encodeName(dir.path() + "/home"));
    QVERIFY(QDir().mkpath(QFile::decodeName(locations.configHome)));
    if (!userDirs.isEmpty()) {
        QFile file(QFile::decodeName(locations.configHome) + "/user-dirs.dirs");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(userDirs);
    }
    QStringList found;
    for (const PersonalFolder &folder : nuvrel::personalFolders(locations)) {
        const QString path = QFile::decodeName(folder.path);
        found << (path.startsWith(QFile::decodeName(locations.home) + "/")
                      ? path.mid(QFile::decodeName(locations.home).size() + 1)
                      : path);
    }
    QCOMPARE(found, expected);
}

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
