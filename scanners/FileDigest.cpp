#include "scanners/FileDigest.h"

#include "platform/RegularFile.h"

#include <openssl/evp.h>

namespace nuvrel {

struct Sha256::Context
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    EVP_DigestInit_ex(m_context->context, EVP_sha256(), nullptr);
}

Sha256::~Sha256() = default;

void Sha256::update(const char *data, qint64 size)
{
    EVP_DigestUpdate(m_context->context, data, size_t(size));
}

Sha256::Digest Sha256::finish()
{
    Digest digest{};
    EVP_DigestFinal_ex(m_context->context, digest.data(), nullptr);
    EVP_DigestInit_ex(m_context->context, EVP_sha256(), nullptr);
    return digest;
}

QByteArray Sha256::toHex(const Digest &digest)
{
    return QByteArray(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size())).toHex();
}

std::optional<FileDigest> digestWholeFile(RegularFile &file, char *buffer,
                                          const std::function<void()> &afterChunk)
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
