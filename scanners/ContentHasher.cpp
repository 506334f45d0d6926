#include "scanners/ContentHasher.h"

#include "platform/HashCache.h"
#include "platform/RegularFile.h"
#include "scanners/ParallelFor.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>

namespace nuvrel {
namespace {

constexpr int kMaxThreads = 4;
// Each thread reads two blocks at a time (a file's and the one it is compared
// with), within one chunk; blocks this small stay in the processor's cache
// between the read and the hash.
constexpr qint64 kBlockSize = kDigestChunkSize / 4;
// Files up to this size are fingerprinted by their whole content; an edge
// read would cost about the same.
constexpr qint64 kReadWholeUpTo = 64 * 1024;
constexpr qint64 kEdgeSize = 8 * 1024;
// Alike files read side by side at most; more wait for the next round.
constexpr size_t kMaxOpenAtOnce = 32;

static_assert(kReadWholeUpTo < kBlockSize && 2 * kEdgeSize <= kBlockSize);

struct Fingerprint
{
    qint64 size = -1; // -1: could not be read
    size_t hash = 0;

    friend auto operator<=>(const Fingerprint &, const Fingerprint &) = default;
};

// Whole content of a small file, first and last blocks of a larger one.
Fingerprint fingerprint(const RegularFile &file, char *buffer)
{
    const qint64 size = file.size();
    if (size <= kReadWholeUpTo) {
        // One byte more than the size shows a file that grew meanwhile.
        if (file.readAt(buffer, size + 1, 0) != size)
            return {};
        return {size, qHash(QByteArrayView(buffer, size))};
    }
    if (file.readAt(buffer, kEdgeSize, 0) != kEdgeSize
        || file.readAt(buffer + kEdgeSize, kEdgeSize, size - kEdgeSize) != kEdgeSize)
        return {};
    return {size, qHash(QByteArrayView(buffer, 2 * kEdgeSize))};
}

class SettledCounter
{
public:
    explicit SettledCounter(const ContentHasher::SettledCallback &callback) : m_callback(callback) {}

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

using OpenFile = std::pair<size_t, std::unique_ptr<RegularFile>>; // position in its set, file

// Opens file i, if it still is the version the walk saw.
class Opener
{
public:
    Opener(const ContentHasher::PathOf &pathOf, const ContentHasher::StampOf &stampOf)
        : m_pathOf(pathOf), m_stampOf(stampOf)
    {}

    std::unique_ptr<RegularFile> open(qsizetype i) const
    {
        auto file = std::make_unique<RegularFile>(m_pathOf(i));
        if (!file->isOpen() || (m_stampOf && !isStamped(file->identity(), m_stampOf(i))))
            return nullptr;
        return file;
    }

private:
    static bool isStamped(const FileIdentity &now, const FileStamp &stamp)
    {
        return now.device == stamp.device && now.inode == stamp.inode && now.size == stamp.size
            && now.modifiedNs == stamp.modifiedNs;
    }

    const ContentHasher::PathOf &m_pathOf;
    const ContentHasher::StampOf &m_stampOf;
};

// Reads the first file whole, hashing it, and every other file alongside,
// block by block; a file that differs (or cannot be read as far) leaves the
// list for later. Returns the first file's digest, or nothing when it changed
// size or could not be read: then the files still listed were compared with
// nothing and wait for later too.
std::optional<FileDigest> hashFirstComparingOthers(std::vector<OpenFile> &files, char *buffer,
                                                   std::vector<size_t> &later)
{
    char *const own = buffer;
    char *const other = buffer + kBlockSize;
    const RegularFile &first = *files.front().second;
    const qint64 size = first.size();
    Sha256 sha;
    for (qint64 offset = 0;;) {
        // One byte more than is left shows a file that grew meanwhile; a
        // regular file reads short only at its end.
        const qint64 wanted = std::min(kBlockSize, size - offset + 1);
        const qint64 n = first.readAt(own, wanted, offset);
        if (n < 0)
            return std::nullopt;
        sha.update(own, n);
        for (auto it = files.begin() + 1; it != files.end();) {
            if (it->second->readAt(other, wanted, offset) == n && std::memcmp(own, other, size_t(n)) == 0) {
                ++it;
            } else {
                later.push_back(it->first);
                it = files.erase(it);
            }
        }
        offset += n;
        if (n < wanted) {
            if (offset != size)
                return std::nullopt;
            return FileDigest{sha.finish(), size};
        }
        if (offset > size)
            return std::nullopt;
    }
}

// Gives every readable file of a set that share size and fingerprint the
// digest of its content, reading each file until it differs from the one it
// is compared with, and whole once it is found equal or hashed itself.
void hashAlike(std::span<const qsizetype> set, std::span<std::optional<FileDigest>> digests, const Opener &opener,
               char *buffer)
{
    std::vector<size_t> waiting;
    for (size_t k = 0; k < set.size(); ++k) {
        if (!digests[k])
            waiting.push_back(k); // the others are known already
    }
    while (!waiting.empty()) {
        std::vector<size_t> later;
        std::vector<OpenFile> files;
        for (size_t k : waiting) {
            if (files.size() == kMaxOpenAtOnce) {
                later.push_back(k);
                continue;
            }
            std::unique_ptr<RegularFile> file = opener.open(set[k]);
            if (!file)
                continue; // gone, changed, or no longer a regular file: left out
            if (!files.empty() && file->size() != files.front().second->size())
                later.push_back(k); // changed since it was fingerprinted
            else
                files.emplace_back(k, std::move(file));
        }
        if (files.empty())
            return;
        if (const std::optional<FileDigest> digest = hashFirstComparingOthers(files, buffer, later)) {
            for (const OpenFile &file : files)
                digests[file.first] = digest;
        } else {
            for (auto it = files.begin() + 1; it != files.end(); ++it)
                later.push_back(it->first);
        }
        std::sort(later.begin(), later.end());
        waiting = std::move(later);
    }
}

} // namespace

QByteArray ContentHasher::fingerprintKind()
{
    // The hash function may differ between processors (Qt picks one that
    // the processor speeds up): its answer for a fixed text tells them apart.
    return "edges " + QByteArray::number(kEdgeSize) + ", whole up to " + QByteArray::number(kReadWholeUpTo) + ", qHash "
        + QByteArray::number(quint64(qHash(QByteArrayView("Nuvrel"))), 16);
}

std::vector<ContentHasher::Hashed> ContentHasher::hash(qsizetype count, const PathOf &pathOf,
                                                       const SettledCallback &settled, const StampOf &stampOf,
                                                       HashCache *cache)
{
    SettledCounter counter(settled);
    const Opener opener(pathOf, stampOf);
    // One buffer per thread for all steps; pages are touched only as reads fill them.
    std::vector<std::unique_ptr<char[]>> buffers(kMaxThreads);
    for (auto &buffer : buffers)
        buffer = std::make_unique_for_overwrite<char[]>(2 * kBlockSize);
    std::atomic<size_t> nextBuffer = 0;
    const auto takeBuffer = [&] { return buffers[nextBuffer++].get(); };

    if (!stampOf)
        cache = nullptr; // nothing to key entries by
    std::vector<Fingerprint> fingerprints(static_cast<size_t>(count));
    std::vector<uchar> fingerprintRead(static_cast<size_t>(count), 0); // written from several threads
    std::vector<std::pair<qsizetype, Sha256::Digest>> knownDigests; // by index
    if (cache) {
        cache->lookup(count, stampOf, [&](qsizetype i, const CachedContent &content) {
            if (content.fingerprint)
                fingerprints[size_t(i)] = {stampOf(i).size, size_t(*content.fingerprint)};
            if (content.fingerprint && content.sha256)
                knownDigests.emplace_back(i, *content.sha256);
        });
        std::sort(knownDigests.begin(), knownDigests.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
    }

    // Small files are read whole, and so count as hashed; larger ones get
    // their edges read.
    forEachInParallel(count, kMaxThreads, takeBuffer, [&](qsizetype i, char *buffer) {
        if (fingerprints[size_t(i)].size < 0) {
            const std::unique_ptr<RegularFile> file = opener.open(i);
            if (!file)
                return;
            fingerprints[size_t(i)] = fingerprint(*file, buffer);
            fingerprintRead[size_t(i)] = true;
        }
        if (fingerprints[size_t(i)].size >= 0 && fingerprints[size_t(i)].size <= kReadWholeUpTo)
            counter.add();
    });

    // Equal content means equal size and fingerprint: only files that share
    // both with another need a full read.
    std::vector<quint32> byFingerprint;
    byFingerprint.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        if (fingerprints[size_t(i)].size >= 0)
            byFingerprint.push_back(quint32(i));
    }
    std::stable_sort(byFingerprint.begin(), byFingerprint.end(),
                     [&](quint32 a, quint32 b) { return fingerprints[a] < fingerprints[b]; });
    std::vector<qsizetype> alike; // sets of alike files, one after another
    std::vector<size_t> setEnds;
    for (size_t run = 0; run < byFingerprint.size();) {
        size_t end = run + 1;
        const Fingerprint &print = fingerprints[size_t(byFingerprint[run])];
        while (end < byFingerprint.size() && fingerprints[size_t(byFingerprint[end])] == print)
            ++end;
        if (end - run > 1) {
            alike.insert(alike.end(), byFingerprint.begin() + qsizetype(run), byFingerprint.begin() + qsizetype(end));
            setEnds.push_back(alike.size());
        } else if (print.size > kReadWholeUpTo) {
            counter.add(); // unique by its edges
        }
        run = end;
    }
    byFingerprint = {};

    // Digests the cache knows need no read.
    std::vector<std::optional<FileDigest>> digests(alike.size());
    std::vector<bool> digestKnown(alike.size(), false);
    for (size_t k = 0; k < alike.size(); ++k) {
        const auto known = std::lower_bound(knownDigests.begin(), knownDigests.end(), alike[k],
                                            [](const auto &entry, qsizetype i) { return entry.first < i; });
        if (known != knownDigests.end() && known->first == alike[k]) {
            digests[k] = FileDigest{known->second, fingerprints[size_t(alike[k])].size};
            digestKnown[k] = true;
        }
    }
    knownDigests = {};
    nextBuffer = 0;
    // Biggest files first (sets come by size), so that no long read is left
    // for one core at the end.
    const auto setCount = qsizetype(setEnds.size());
    forEachInParallel(setCount, kMaxThreads, takeBuffer, [&](qsizetype next, char *buffer) {
        const qsizetype s = setCount - 1 - next;
        const size_t begin = s == 0 ? 0 : setEnds[size_t(s) - 1];
        const size_t length = setEnds[size_t(s)] - begin;
        const std::span setDigests = std::span(digests).subspan(begin, length);
        hashAlike(std::span(alike).subspan(begin, length), setDigests, opener, buffer);
        for (const std::optional<FileDigest> &digest : setDigests) {
            if (digest && digest->size > kReadWholeUpTo)
                counter.add(); // small files counted when first read
        }
    });

    if (cache) {
        std::vector<std::pair<qsizetype, Sha256::Digest>> learnt; // by index
        for (size_t k = 0; k < alike.size(); ++k) {
            if (digests[k] && !digestKnown[k])
                learnt.emplace_back(alike[k], digests[k]->digest);
        }
        std::sort(learnt.begin(), learnt.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        auto next = learnt.cbegin();
        for (qsizetype i = 0; i < count; ++i) {
            const bool digested = next != learnt.cend() && next->first == i;
            if (fingerprintRead[size_t(i)] || digested) {
                CachedContent content;
                if (fingerprints[size_t(i)].size >= 0)
                    content.fingerprint = quint64(fingerprints[size_t(i)].hash);
                if (digested)
                    content.sha256 = next->second;
                cache->record(stampOf(i), content);
            }
            if (digested)
                ++next;
        }
        cache->commit();
    }

    std::vector<Hashed> hashed;
    hashed.reserve(alike.size());
    for (size_t k = 0; k < alike.size(); ++k) {
        if (digests[k])
            hashed.push_back({alike[k], *digests[k]});
    }
    std::sort(hashed.begin(), hashed.end(), [](const Hashed &a, const Hashed &b) { return a.index < b.index; });
    return hashed;
}

} // namespace nuvrel
