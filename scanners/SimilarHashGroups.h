#pragma once

#include <QtGlobal>
#include <span>
#include <vector>

namespace nuvrel {

// Groups of hashes linked by chains of pairs at most maxDistance bits apart
// (0 … 15): each group lists its hashes' indices in ascending order, groups
// in the order of their first index; a hash with no partner is in none.
// Pairs are found through multi-index hashing, so the work grows with the
// number of near pairs, not with the square of the number of hashes.
std::vector<std::vector<quint32>> similarHashGroups(std::span<const quint64> hashes, int maxDistance);

} // namespace nuvrel
