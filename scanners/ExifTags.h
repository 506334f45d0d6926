#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

namespace nuvrel {

// What a camera wrote about a picture, as far as the review of similar
// photos shows it.
struct ExifTags
{
    QString make;
    QString model;
    // When the picture was taken (or else last edited), in the camera's
    // local time, which EXIF does not name.
    std::optional<QDateTime> taken;

    // "Make Model", without the make repeated when the model starts with it
    // ("Canon" + "Canon EOS M10" gives "Canon EOS M10").
    QString camera() const;
};

// The EXIF block of a JPEG stream read from its start (the segments before
// the image data are enough). Nothing when there is none or it is damaged;
// every offset is checked against the data, so any input is safe.
std::optional<ExifTags> readJpegExif(QByteArrayView jpeg);

} // namespace nuvrel
