#pragma once

#include "platform/Locations.h"

#include <QHash>
#include <memory>

namespace nuvrel {

// Where a configuration file or script of the reviewed system came from.
enum class FileOrigin {
    unpackaged, // no installed package records a digest for it
    stock, // a package ships it and it still has the shipped digest
    modified, // a package ships it and it differs now
};

// Tells a file that a Debian package shipped, as shipped, from everything
// else: by the digests dpkg records, a configuration file's in the status
// database (Conffiles), any other file's in its package's md5sums. Reads the
// database once, on the first question, and only the lines of the folders
// that the review reads, so one instance serves a whole review.
class PackageOrigin
{
public:
    explicit PackageOrigin(const Locations &locations);

    // location is an absolute path on the reviewed system. A file that
    // cannot be read counts as modified when a package ships it.
    FileOrigin originOf(const QByteArray &location) const;

    // The conffile digests in the status database's text, by path.
    static QHash<QByteArray, QByteArray> conffileDigests(const QByteArray &status);

private:
    void load() const;

    Locations m_locations;
    mutable std::shared_ptr<QHash<QByteArray, QByteArray>> m_digests;
};

} // namespace nuvrel
