#include "scanners/ContentHasher.h"

#include "platform/RegularFile.h"
#include "scanners/ParallelFor.h"

#include <algorithm>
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
    std::sort(byEdges.begin(), byEdges.end(), [&](qsizetype a, qsizetype b) { return *edges[a] < *edges[b]; });
    QList<qsizetype> fullReads;
    for (qsizetype run = 0; run < byEdges.size();) {
        qsizetype end = run + 1;
        while (end < byEdges.size() && *edges[byEdges[end]] == *edges[byEdges[run]])
            ++end;
        if (end - run > 1) {
            fullReads.append(byEdges.sliced(run, end - run));
        } else {
            counter.add();
        }
        run = end;
    }
    std::sort(fullReads.begin(), fullReads.end()); // back to walk order

    forEachInParallel(fullReads.size(), kMaxThreads, chunkBuffer, [&](qsizetype k, const std::unique_ptr<char[]> &buffer) {
        const qsizetype i = fullReads[k];
        RegularFile file(paths[i]);
        if (!file.isOpen())
            return;
        digests[i] = digestWholeFile(file, buffer.get());
        if (digests[i])
            counter.add();
    });
    return digests;
}

} // namespace nuvrel
