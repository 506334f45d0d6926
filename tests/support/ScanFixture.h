#pragma once

#include "platform/PlatformServices.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <linux/capability.h>

namespace nuvrel::test {

// Fixture trees for the scanner tests, next to support/FileFixture.h. Paths
// are raw bytes, so names that are not valid UTF-8 can be made. Each returns
// false when the entry could not be made.

// A temporary folder that is removed by its raw bytes at the end, so that
// names which are not UTF-8 go too (QTemporaryDir alone leaves them behind).
class FixtureFolder
{
public:
    FixtureFolder() = default;
    ~FixtureFolder();
    FixtureFolder(const FixtureFolder &) = delete;
    FixtureFolder &operator=(const FixtureFolder &) = delete;
    QByteArray path() const { return QFile::encodeName(m_dir.path()); }

private:
    QTemporaryDir m_dir;
};

// A home folder and a system root inside one temporary folder: the base of
// the scanner tests' fixtures.
struct HomeAndRoot
{
    FixtureFolder dir;
    QByteArray home = dir.path() + "/home";
    QByteArray root = dir.path() + "/root";

    HomeAndRoot();
    QByteArray inHome(const QByteArray &relative) const { return home + '/' + relative; }
    // Services that locate this home and system root; nothing else is set.
    PlatformServices services() const;
};

// A file of exactly size bytes (sparse: only its apparent size matters),
// with its parent folders.
bool writeFile(const QByteArray &path, qint64 size);
bool makeFifo(const QByteArray &path);
bool makeSocket(const QByteArray &path); // bound, then closed: the node stays
bool makeCharacterDevice(const QByteArray &path); // needs the right to make devices
// The entry's own apparent size as lstat gives it.
qint64 ownSize(const QByteArray &path);

// While it lives, the calling thread (and the threads it starts) lose the
// capabilities that let root read any folder, so a folder's permission bits
// apply even when the tests run as root.
class WithoutFileAccessOverride
{
public:
    WithoutFileAccessOverride();
    ~WithoutFileAccessOverride();
    WithoutFileAccessOverride(const WithoutFileAccessOverride &) = delete;
    WithoutFileAccessOverride &operator=(const WithoutFileAccessOverride &) = delete;

private:
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3]{};
    bool m_changed = false;
};

} // namespace nuvrel::test
