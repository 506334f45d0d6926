#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

namespace nuvrel::testing {

// Fixture files by raw byte paths: names that are not UTF-8 stay exact.
// Parents are created as needed; each returns false when the system refuses.
bool makeFolder(const QByteArray &path);
bool writeFile(const QByteArray &path, const QByteArray &content);
bool makeLink(const QByteArray &target, const QByteArray &path);
QByteArray readFile(const QByteArray &path);
// Whether an entry is there (a link itself counts, dangling or not).
bool entryExists(const QByteArray &path);
// Names in a folder, sorted; "." and ".." left out.
QList<QByteArray> namesIn(const QByteArray &folder);
// Removes a fixture tree by byte paths (QDir cannot name every file), never
// leaving the tree's own file system.
void removeTree(const QByteArray &path);
// Every entry below root (not following links), by path relative to root,
// with what a change would alter: type, mode, and for a file its inode,
// modification time and content digest, for a link its target. Entries below
// the relative paths in excluded are left out. Two snapshots are equal when
// nothing in the tree was added, removed, moved or rewritten.
QMap<QByteArray, QByteArray> treeSnapshot(const QByteArray &root, const QList<QByteArray> &excluded = {});
// Descriptors this process has open.
int openDescriptorCount();

// A mount made for one test and undone when it goes. Mounting needs
// privileges: check isMounted() and skip when it is false.
class ScopedMount
{
public:
    static ScopedMount bind(const QByteArray &source, const QByteArray &target);
    // size as mount(8) takes it ("8m", "40g"); tmpfs takes no memory until written.
    static ScopedMount tmpfs(const QByteArray &target, const QByteArray &size = "8m");
    ScopedMount(ScopedMount &&other) noexcept;
    ScopedMount(const ScopedMount &) = delete;
    ScopedMount &operator=(const ScopedMount &) = delete;
    ScopedMount &operator=(ScopedMount &&) = delete;
    ~ScopedMount();

    bool isMounted() const { return !m_target.isEmpty(); }

private:
    explicit ScopedMount(QByteArray target) : m_target(std::move(target)) {}
    QByteArray m_target;
};

} // namespace nuvrel::testing
