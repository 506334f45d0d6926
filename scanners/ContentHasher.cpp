#include "scanners/ContentHasher.h"

#include "platform/RegularFile.h"
#include "scanners/ParallelFor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace nuvrel {
namespace {

// Files up to this size are read whole at once; an edge read would cost about
// the same.
constexpr qint64 kReadWholeUpTo = 64 * 1024;
constexpr int kMaxThreads = 4;

std::unique_ptr<char[]> chunkBuffer()
{
    return std::make_unique<char[]>(kDigestChunkSize);
}

// Whether both files hold exactly size bytes, equal ones, from start to end,
// using buffer (kDigestChunkSize bytes) in two halves.
bool haveSameContent(const QByteArray &a, const QByteArray &b, qint64 size, char *buffer)
{
    RegularFile first(a);
    RegularFile second(b);
    if (!first.isOpen() || !second.isOpen() || first.size() != size || second.size() != size)
        return false;
    const qint64 half = kDigestChunkSize / 2;
    for (qint64 offset = 0;;) {
        // One byte more than is left shows a file that grew meanwhile.
        const qint64 wanted = std::min(half, size - offset + 1);
        const qint64 n = first.readAt(buffer, wanted, offset);
        if (n < 0 || second.readAt(buffer + half, wanted, offset) != n
            || std::memcmp(buffer, buffer + half, size_t(n)) != 0)
            return false;
        offset += n;
        if (offset > size)
            return false;
        if (n < wanted) // the end of both
            return offset == size;
    }
}

class SettledCounter
{
public:
    explicit SettledCounter(const ContentHasher::SettledCallback &callback) : m_callback(callback) { }

    void add()
    {
        const std::lock_guard lock(m_mutex);
        ++m_settled;
        if (m_callback)
            m_callback(m_settled);
    }

private:
    const ContentHasher::SettledCallback &m_callback;
    std::mutex m_mutex;
    int m_settled = 0;
};

} // namespace

std::vector<std::optional<FileDigest>> ContentHasher::hash(const QList<QByteArray> &paths,
                                                           const SettledCallback &settled)
{
    const qsizetype count = paths.size();
    std::vector<std::optional<FileDigest>> digests(count);
    std::vector<std::optional<FileDigest>> edges(count);
    SettledCounter counter(settled);

    // Small files are hashed whole; larger ones get their edges read.
    forEachInParallel(count, kMaxThreads, chunkBuffer, [&](qsizetype i, const std::unique_ptr<char[]> &buffer) {
        RegularFile file(paths[i]);
        if (!file.isOpen())
            return;
        if (file.size() <= kReadWholeUpTo) {
            digests[i] = digestWholeFile(file, buffer.get());
            if (digests[i])
                counter.add();
        } else {
            edges[i] = digestFileEdges(file, buffer.get());
        }
    });

    // Equal content means equal size and equal edges: only files that share
    // both with another file need a full read.
    QList<qsizetype> byEdges;
    for (qsizetype i = 0; i < count; ++i) {
        if (edges[i])
            byEdges.append(i);
    }
    std::stable_sort(byEdges.begin(), byEdges.end(), [&](qsizetype a, qsizetype b) { return *edges[a] < *edges[b]; });
    QList<QList<qsizetype>> alike;
    for (qsizetype run = 0; run < byEdges.size();) {
        qsizetype end = run + 1;
        while (end < byEdges.size() && *edges[byEdges[end]] == *edges[byEdges[run]])
            ++end;
        if (end - run > 1) {
            alike.append(byEdges.sliced(run, end - run));
        } else {
            counter.add();
        }
        run = end;
    }

    // In each set of alike files the first readable one is hashed; the others
    // are compared with it, which costs far less than hashing, and only those
    // that differ are hashed themselves.
    forEachInParallel(alike.size(), kMaxThreads, chunkBuffer, [&](qsizetype s, const std::unique_ptr<char[]> &buffer) {
        const QList<qsizetype> &set = alike[s];
        qsizetype first = 0;
        for (; first < set.size(); ++first) {
            RegularFile file(paths[set[first]]);
            if (file.isOpen() && (digests[set[first]] = digestWholeFile(file, buffer.get())))
                break;
        }
        if (first == set.size())
            return;
        const qsizetype reference = set[first];
        counter.add();
        for (qsizetype k = first + 1; k < set.size(); ++k) {
            const qsizetype i = set[k];
            if (haveSameContent(paths[reference], paths[i], digests[reference]->size, buffer.get())) {
                digests[i] = digests[reference];
            } else {
                RegularFile file(paths[i]);
                if (file.isOpen())
                    digests[i] = digestWholeFile(file, buffer.get());
            }
            if (digests[i])
                counter.add();
        }
    });
    return digests;
}

} // namespace nuvrel
