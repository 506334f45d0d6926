#include "scanners/ContentHasher.h"

#include "platform/RegularFile.h"

#include <QHash>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace nuvrel {
namespace {

// Files up to this size are read whole at once; an edge read would cost about
// the same.
constexpr qint64 kReadWholeUpTo = 64 * 1024;
constexpr int kMaxThreads = 4;

// Runs work(index, buffer) for every index on the calling thread and helpers,
// each with its own chunk buffer.
template<typename Work>
void forEachInParallel(qsizetype count, const Work &work)
{
    const int threadCount = int(std::clamp<qsizetype>(std::min(QThread::idealThreadCount(), kMaxThreads), 1, std::max<qsizetype>(count, 1)));
    std::atomic<qsizetype> next{0};
    const auto run = [&] {
        const auto buffer = std::make_unique<char[]>(kDigestChunkSize);
        for (qsizetype i = next++; i < count; i = next++)
            work(i, buffer.get());
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threadCount; ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread &helper : helpers)
        helper.join();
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
    forEachInParallel(count, [&](qsizetype i, char *buffer) {
        RegularFile file(paths[i]);
        if (!file.isOpen())
            return;
        if (file.size() <= kReadWholeUpTo) {
            digests[i] = digestWholeFile(file, buffer);
            if (digests[i])
                counter.add();
        } else {
            edges[i] = digestFileEdges(file, buffer);
        }
    });

    // Equal content means equal size and equal edges.
    QHash<QByteArray, int> sharing;
    const auto edgeKey = [](const FileDigest &edge) { return QByteArray::number(edge.size) + ':' + edge.hex; };
    for (const auto &edge : edges) {
        if (edge)
            ++sharing[edgeKey(*edge)];
    }
    QList<qsizetype> fullReads;
    for (qsizetype i = 0; i < count; ++i) {
        if (!edges[i])
            continue;
        if (sharing.value(edgeKey(*edges[i])) > 1)
            fullReads.append(i);
        else
            counter.add();
    }

    forEachInParallel(fullReads.size(), [&](qsizetype k, char *buffer) {
        const qsizetype i = fullReads[k];
        RegularFile file(paths[i]);
        if (!file.isOpen())
            return;
        digests[i] = digestWholeFile(file, buffer);
        if (digests[i])
            counter.add();
    });
    return digests;
}

} // namespace nuvrel
