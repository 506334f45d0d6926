#include "scanners/SimilarHashGroups.h"

#include "scanners/PerceptualHash.h"

#include <algorithm>
#include <numeric>

namespace nuvrel {
namespace {

// Two hashes at most r bits apart agree within r / 4 bits on at least one of
// their four 16-bit quarters: looking each hash up by its quarters, flipped
// in up to that many bits, finds every partner.
constexpr int kQuarters = 4;
constexpr int kQuarterBits = 16;
constexpr quint32 kBuckets = 1u << kQuarterBits;

quint32 quarter(quint64 hash, int q)
{
    return quint32(hash >> (q * kQuarterBits)) & (kBuckets - 1);
}

std::vector<quint32> masksUpTo(int bits)
{
    std::vector<quint32> masks;
    for (quint32 m = 0; m < kBuckets; ++m) {
        if (std::popcount(m) <= bits)
            masks.push_back(m);
    }
    return masks;
}

// The indices of all hashes, sorted by one quarter, with where each value's
// run begins.
struct QuarterIndex
{
    std::vector<quint32> begins; // kBuckets + 1
    std::vector<quint32> members;

    QuarterIndex(std::span<const quint64> hashes, int q) : begins(kBuckets + 1, 0), members(hashes.size())
    {
        for (quint64 hash : hashes)
            ++begins[quarter(hash, q) + 1];
        std::partial_sum(begins.begin(), begins.end(), begins.begin());
        std::vector<quint32> next(begins.begin(), begins.end() - 1);
        for (size_t i = 0; i < hashes.size(); ++i)
            members[next[quarter(hashes[i], q)]++] = quint32(i);
    }
};

struct UnionFind
{
    std::vector<quint32> parent;

    explicit UnionFind(size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), 0u); }
    quint32 find(quint32 x)
    {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    }
    void unite(quint32 a, quint32 b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
};

} // namespace

std::vector<std::vector<quint32>> similarHashGroups(std::span<const quint64> hashes, int maxDistance)
{
    maxDistance = std::clamp(maxDistance, 0, kQuarters * 4 - 1);
    const std::vector<quint32> masks = masksUpTo(maxDistance / kQuarters);
    UnionFind sets(hashes.size());
    for (int q = 0; q < kQuarters; ++q) {
        const QuarterIndex index(hashes, q);
        for (size_t i = 0; i < hashes.size(); ++i) {
            const quint32 own = quarter(hashes[i], q);
            for (quint32 mask : masks) {
                const quint32 bucket = own ^ mask;
                for (quint32 k = index.begins[bucket]; k < index.begins[bucket + 1]; ++k) {
                    const quint32 j = index.members[k];
                    if (j > i && hammingDistance(hashes[i], hashes[j]) <= maxDistance)
                        sets.unite(quint32(i), j);
                }
            }
        }
    }
    std::vector<std::vector<quint32>> byRoot(hashes.size());
    for (size_t i = 0; i < hashes.size(); ++i)
        byRoot[sets.find(quint32(i))].push_back(quint32(i));
    std::vector<std::vector<quint32>> groups;
    // A root is its set's smallest index, so groups come in order of it.
    for (std::vector<quint32> &members : byRoot) {
        if (members.size() > 1)
            groups.push_back(std::move(members));
    }
    return groups;
}

} // namespace nuvrel
