#pragma once

#include <QByteArray>

namespace nuvrel {

// Checks made before a property list reaches the parser, whose recursion
// would otherwise overflow the stack on a deeply nested document and whose
// binary reader copies an object once for every reference to it (a small
// file whose references fan out can expand to billions of nodes, and a long
// string referenced many times is copied as many times). Both checks run in
// time linear in the document's size.
struct PropertyListLimits
{
    int maxDepth = 256;
    qint64 maxNodes = 1'000'000;
    // What the parse may produce in memory, counted as a fixed cost per node
    // plus three times every string and data payload (the parser's copy, and
    // ours as UTF-16 text).
    qint64 maxExpandedBytes = 64 * 1024 * 1024;
    qint64 bytesPerNode = 48;
};

// An XML document whose element nesting stays within the depth limit.
// Malformed text is let through: the parser rejects it.
bool xmlNestingWithinLimits(const QByteArray &document, const PropertyListLimits &limits);

// A binary property list ("bplist00") whose trailer, offset table and object
// references are in bounds, whose references form no cycle, whose expanded
// tree stays within the limits and whose strings hold no NUL character
// (the parser's accessors assert on one).
bool binaryStructureWithinLimits(const QByteArray &document, const PropertyListLimits &limits);

} // namespace nuvrel
