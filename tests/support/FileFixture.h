#pragma once

#include <QByteArray>
#include <QList>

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
    explicit ScopedMount(QByteArray target) : m_target(std::move(target)) { }
    QByteArray m_target;
};

} // namespace nuvrel::testing
