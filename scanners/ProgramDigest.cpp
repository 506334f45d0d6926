#include "scanners/ProgramDigest.h"

#include "platform/PackageDigests.h"
#include "platform/RegularFile.h"
#include "scanners/FileDigest.h"

// MD5 is what dpkg's md5sums files record; the direct functions as for SHA-256
// in FileDigest.cpp.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <memory>

namespace nuvrel {

std::optional<ProgramDigest> fileDigest(const QByteArray &path, qint64 maxBytes)
{
    RegularFile file(path);
    if (!file.isOpen() || file.size() > maxBytes)
        return std::nullopt;

    Sha256 sha;
    MD5_CTX md5;
    MD5_Init(&md5);
    const std::unique_ptr<char[]> buffer(new char[kDigestChunkSize]);
    const qint64 size = file.size();
    qint64 total = 0;
    // One byte more than is left shows a file that grows while it is read.
    for (;;) {
        const qint64 wanted = std::min(kDigestChunkSize, size - total + 1);
        const qint64 n = file.read(buffer.get(), wanted);
        if (n < 0)
            return std::nullopt;
        sha.update(buffer.get(), n);
        MD5_Update(&md5, buffer.get(), size_t(n));
        total += n;
        if (total > size)
            return std::nullopt;
        if (n < wanted)
            break;
    }
    if (total != size)
        return std::nullopt;
    unsigned char md5Digest[MD5_DIGEST_LENGTH];
    MD5_Final(md5Digest, &md5);
    return ProgramDigest{Sha256::toHex(sha.finish()),
                         QByteArray(reinterpret_cast<const char *>(md5Digest), MD5_DIGEST_LENGTH).toHex()};
}

std::optional<ProgramDigest> programDigest(const QByteArray &location, const Locations &locations, qint64 maxBytes)
{
    const std::optional<QByteArray> resolved = resolvedInSystem(location, locations);
    return resolved ? fileDigest(locations.inSystem(*resolved), maxBytes) : std::nullopt;
}

QSet<QByteArray> programsDifferingFromPackage(const QSet<QByteArray> &programs, const Locations &locations)
{
    QSet<QByteArray> modified;
    const QHash<QByteArray, PackagedFileDigest> shipped = packagedFileDigests(programs, locations);
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        const std::optional<ProgramDigest> digest = programDigest(it.key(), locations);
        if (digest && digest->md5 != it.value().md5)
            modified.insert(it.key());
    }
    return modified;
}

} // namespace nuvrel
