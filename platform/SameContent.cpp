#include "platform/SameContent.h"

#include <cstring>
#include <fcntl.h>
#include <memory>

namespace nuvrel {

ContentComparison compareContents(const RegularFile &a, const RegularFile &b)
{
    const std::optional<qint64> size = a.currentSize();
    if (!a.isOpen() || !b.isOpen() || !size || !b.currentSize())
        return ContentComparison::unreadable;
    if (*size != *b.currentSize())
        return ContentComparison::different;
    ::posix_fadvise(a.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(b.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    constexpr qint64 kChunk = 256 * 1024;
    const auto left = std::make_unique_for_overwrite<char[]>(kChunk);
    const auto right = std::make_unique_for_overwrite<char[]>(kChunk);
    for (qint64 offset = 0;;) {
        const qint64 n = a.readAt(left.get(), kChunk, offset);
        if (n < 0)
            return ContentComparison::unreadable;
        // The other file must give as many bytes at the same place.
        qint64 got = 0;
        while (got < n) {
            const qint64 m = b.readAt(right.get() + got, n - got, offset + got);
            if (m < 0)
                return ContentComparison::unreadable;
            if (m == 0)
                return ContentComparison::different;
            got += m;
        }
        if (n == 0) {
            char probe;
            return b.readAt(&probe, 1, offset) == 0 ? ContentComparison::same : ContentComparison::different;
        }
        if (std::memcmp(left.get(), right.get(), size_t(n)) != 0)
            return ContentComparison::different;
        offset += n;
    }
}

} // namespace nuvrel
