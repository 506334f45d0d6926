#include "scanners/FileDigest.h"

#include "platform/RegularFile.h"

// The direct SHA-256 functions run the same processor code as the EVP
// interface without starting its provider machinery, which alone would add
// about 2 MiB to a scan's memory. OpenSSL 3 marks them deprecated but keeps them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

namespace nuvrel {

struct Sha256::Context
{
    SHA256_CTX context;
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    SHA256_Init(&m_context->context);
}

Sha256::~Sha256() = default;

void Sha256::update(const char *data, qint64 size)
{
    SHA256_Update(&m_context->context, data, size_t(size));
}

Sha256::Digest Sha256::finish()
{
    Digest digest{};
    SHA256_Final(digest.data(), &m_context->context);
    SHA256_Init(&m_context->context);
    return digest;
}

QByteArray Sha256::toHex(const Digest &digest)
{
    return QByteArray(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size())).toHex();
}

std::optional<FileDigest> digestWholeFile(RegularFile &file, char *buffer, const std::function<void()> &afterChunk)
{
    // A file written to while it is read has no single content to compare:
    // the bytes read must be exactly its size when opened. Asking for one
    // byte more than is left shows growth; a short read is the end.
    Sha256 sha;
    const qint64 size = file.size();
    qint64 total = 0;
    for (;;) {
        const qint64 wanted = std::min(kDigestChunkSize, size - total + 1);
        const qint64 n = file.read(buffer, wanted);
        if (n < 0)
            return std::nullopt;
        sha.update(buffer, n);
        total += n;
        if (total > size)
            return std::nullopt;
        if (afterChunk)
            afterChunk();
        if (n < wanted)
            break;
    }
    if (total != size)
        return std::nullopt;
    return FileDigest{sha.finish(), total};
}

} // namespace nuvrel
