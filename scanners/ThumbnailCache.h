#pragma once

namespace nuvrel {

// Placeholder until the thumbnail cache is built.
class ThumbnailCache
{
public:
    explicit ThumbnailCache(int maxEntries = 500, int defaultSize = 200)
        : m_maxEntries(maxEntries), m_defaultSize(defaultSize) { }

    int maxEntries() const { return m_maxEntries; }
    int defaultSize() const { return m_defaultSize; }

private:
    int m_maxEntries;
    int m_defaultSize;
};

} // namespace nuvrel
