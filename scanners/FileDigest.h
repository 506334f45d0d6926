#pragma once

#include <QByteArray>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace nuvrel {

// Incremental SHA-256 (OpenSSL: it uses the processor's SHA instructions).
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    using Digest = std::array<uchar, 32>;

    void update(const char *data, qint64 size);
    // The digest of everything fed so far; it starts over afterwards.
    Digest finish();
    // 64 lower-case hex digits.
    static QByteArray toHex(const Digest &digest);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// Reading buffer of one hashing thread: one chunk, reused for every file.
inline constexpr qint64 kDigestChunkSize = 1024 * 1024;

struct FileDigest
{
    Sha256::Digest digest;
    qint64 size = 0; // bytes read, equal to the size before and after reading

    friend auto operator<=>(const FileDigest &, const FileDigest &) = default;
};

class RegularFile;

// Whole content of an open file from its start, read in chunks into buffer
// (kDigestChunkSize bytes). Nothing when a read fails or the size changes
// while it is read.
std::optional<FileDigest> digestWholeFile(RegularFile &file, char *buffer,
                                          const std::function<void()> &afterChunk = {});

} // namespace nuvrel
