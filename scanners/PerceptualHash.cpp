#include "scanners/PerceptualHash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace nuvrel {
namespace {

constexpr int kSide = 32;
constexpr int kKept = 8;

using Grey = std::array<std::array<double, kSide>, kSide>;

// cos((2x + 1) u π / 2N) for the kept frequencies u.
const std::array<std::array<double, kSide>, kKept> &cosines()
{
    static const auto table = [] {
        std::array<std::array<double, kSide>, kKept> t{};
        for (int u = 0; u < kKept; ++u) {
            for (int x = 0; x < kSide; ++x)
                t[u][x] = std::cos((2 * x + 1) * u * std::numbers::pi / (2 * kSide));
        }
        return t;
    }();
    return table;
}

// Luma of the picture shrunk by area averaging, so that fine detail and
// compression noise are smoothed away alike in every copy.
Grey greyLevels(const QImage &image)
{
    const QImage small = image.convertToFormat(QImage::Format_RGB32)
                             .scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Grey grey{};
    for (int y = 0; y < kSide; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < kSide; ++x)
            grey[y][x] = 0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]);
    }
    return grey;
}

} // namespace

std::optional<quint64> perceptualHash(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const Grey grey = greyLevels(image);
    const auto &c = cosines();
    // Rows first, then columns, each only for the kept frequencies.
    std::array<std::array<double, kSide>, kKept> rows{}; // [v][x]
    for (int v = 0; v < kKept; ++v) {
        for (int x = 0; x < kSide; ++x) {
            double sum = 0;
            for (int y = 0; y < kSide; ++y)
                sum += c[v][y] * grey[y][x];
            rows[v][x] = sum;
        }
    }
    std::array<double, kKept * kKept> coefficients{}; // [v * 8 + u]
    for (int v = 0; v < kKept; ++v) {
        for (int u = 0; u < kKept; ++u) {
            double sum = 0;
            for (int x = 0; x < kSide; ++x)
                sum += c[u][x] * rows[v][x];
            coefficients[size_t(v * kKept + u)] = sum;
        }
    }
    std::array<double, kKept * kKept - 1> ac{};
    std::copy(coefficients.begin() + 1, coefficients.end(), ac.begin());
    std::nth_element(ac.begin(), ac.begin() + ac.size() / 2, ac.end());
    const double median = ac[ac.size() / 2];
    quint64 hash = 0;
    for (size_t k = 1; k < coefficients.size(); ++k) {
        if (coefficients[k] > median)
            hash |= quint64(1) << k;
    }
    return hash;
}

} // namespace nuvrel
