#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <optional>

namespace nuvrel {

// What the review of similar photos shows of each picture.
struct PhotoFacts
{
    // As shown, after the orientation tag; empty when the format's header
    // cannot tell (HEIF among them).
    QSize resolution;
    // When it was taken, from EXIF; nothing without one.
    std::optional<QDateTime> taken;
    // The camera's make and model, from EXIF; empty without them.
    QString camera;

    friend bool operator==(const PhotoFacts &, const PhotoFacts &) = default;
};

// Read from the headers at the start of the file, not from the pixels; a file
// that is not a regular file or not an image gives empty facts.
PhotoFacts readPhotoFacts(const QByteArray &path);

} // namespace nuvrel
