#pragma once

#include "app/model/DuplicateGroup.h"
#include "app/model/ScanResults.h"

#include <variant>

namespace nuvrel {

// idle → scanning(progress) → results(payload). Tag keeps the scan-state
// types of different modules distinct even when their payloads agree.
template<typename Payload, typename Tag>
class BasicScanState
{
public:
    enum class Phase { idle, scanning, results };

    static BasicScanState idle() { return BasicScanState(Idle{}); }
    static BasicScanState scanning(double progress) { return BasicScanState(Scanning{progress}); }
    static BasicScanState results(Payload payload) { return BasicScanState(Results{std::move(payload)}); }

    BasicScanState() = default;

    Phase phase() const { return static_cast<Phase>(m_value.index()); }
    bool isIdle() const { return phase() == Phase::idle; }
    bool isScanning() const { return phase() == Phase::scanning; }
    bool hasResults() const { return phase() == Phase::results; }

    // 0 unless scanning.
    double progress() const
    {
        const auto *scanning = std::get_if<Scanning>(&m_value);
        return scanning ? scanning->progress : 0.0;
    }
    // Only meaningful when hasResults().
    const Payload &payload() const { return std::get<Results>(m_value).payload; }
    Payload &payload() { return std::get<Results>(m_value).payload; }

    friend bool operator==(const BasicScanState &, const BasicScanState &) = default;

private:
    struct Idle
    {
        friend bool operator==(Idle, Idle) { return true; }
    };
    struct Scanning
    {
        double progress = 0.0; // NaN equals nothing, as for any double
        friend bool operator==(const Scanning &, const Scanning &) = default;
    };
    struct Results
    {
        Payload payload;
        friend bool operator==(const Results &, const Results &) = default;
    };

    explicit BasicScanState(std::variant<Idle, Scanning, Results> value) : m_value(std::move(value)) {}

    std::variant<Idle, Scanning, Results> m_value;
};

using ScanState = BasicScanState<ScanResults, struct ScanStateTag>;
using DuplicateScanState = BasicScanState<QList<DuplicateGroup>, struct DuplicateScanStateTag>;

} // namespace nuvrel
