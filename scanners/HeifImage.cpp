#include "scanners/HeifImage.h"

#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace nuvrel {
namespace {

template<auto release>
struct Releaser
{
    template<typename T>
    void operator()(T *object) const
    {
        release(object);
    }
};

using Context = std::unique_ptr<heif_context, Releaser<heif_context_free>>;
using Handle = std::unique_ptr<heif_image_handle, Releaser<heif_image_handle_release>>;
using Image = std::unique_ptr<heif_image, Releaser<heif_image_release>>;
using DecodingOptions = std::unique_ptr<heif_decoding_options, Releaser<heif_decoding_options_free>>;

} // namespace

bool looksLikeHeif(QByteArrayView data)
{
    const int probe = int(std::min<qsizetype>(data.size(), 64));
    return probe >= 12
        && heif_check_filetype(reinterpret_cast<const uint8_t *>(data.data()), probe) == heif_filetype_yes_supported;
}

namespace {

QImage decodeToThumbnail(heif_image_handle *handle, int maxSide)
{
    // Rotation and mirroring of the container are applied by default.
    const DecodingOptions options(heif_decoding_options_alloc());
    heif_image *rawImage = nullptr;
    if (heif_decode_image(handle, &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get()).code
        != heif_error_Ok)
        return {};
    const Image image(rawImage);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0)
        return {};
    const QImage decoded(plane, width, height, stride, QImage::Format_RGBA8888);
    if (width <= maxSide && height <= maxSide)
        return decoded.copy();
    return decoded.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The largest preview the file carries; none when it has none.
Handle largestPreview(heif_image_handle *primary)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    Handle best;
    qint64 bestPixels = 0;
    for (const heif_item_id id : ids) {
        heif_image_handle *raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &raw).code != heif_error_Ok)
            continue;
        Handle preview(raw);
        const qint64 pixels = qint64(heif_image_handle_get_width(raw)) * heif_image_handle_get_height(raw);
        if (pixels > bestPixels) {
            bestPixels = pixels;
            best = std::move(preview);
        }
    }
    return best;
}

} // namespace

QImage decodeHeifThumbnail(QByteArrayView data, int maxSide, qint64 maxPixels)
{
    Context context(heif_context_alloc());
    if (!context
        || heif_context_read_from_memory_without_copy(context.get(), data.data(), size_t(data.size()), nullptr).code
            != heif_error_Ok)
        return {};
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    const Handle handle(rawHandle);
    const qint64 pixels = qint64(heif_image_handle_get_width(handle.get()))
        * heif_image_handle_get_height(handle.get());
    if (pixels <= 0)
        return {};
    if (pixels <= maxPixels)
        return decodeToThumbnail(handle.get(), maxSide);
    // Too large to decode whole (libheif holds about ten bytes a pixel at
    // its peak): the preview a camera stores beside it will do.
    const Handle preview = largestPreview(handle.get());
    const qint64 previewPixels = preview
        ? qint64(heif_image_handle_get_width(preview.get())) * heif_image_handle_get_height(preview.get())
        : 0;
    if (previewPixels <= 0 || previewPixels > maxPixels)
        return {};
    return decodeToThumbnail(preview.get(), maxSide);
}

} // namespace nuvrel
