#include "cli/ProgressBar.h"

#include "platform/Terminal.h"

#include <algorithm>
#include <cmath>

namespace nuvrel::cli {
namespace {

constexpr int barWidth = 30;

} // namespace

ProgressBar::ProgressBar(QTextStream &err) : ProgressBar(err, standardErrorIsTerminal())
{}

ProgressBar::ProgressBar(QTextStream &err, bool enabled) : m_err(err), m_enabled(enabled)
{}

ProgressBar::~ProgressBar()
{
    finish();
}

QString ProgressBar::render(double fraction, const QString &label)
{
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    const int filled = static_cast<int>(std::floor(clamped * barWidth));
    QString text = QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(barWidth - filled, QLatin1Char('-'))
        + QStringLiteral("] ") + QString::number(static_cast<int>(std::floor(clamped * 100))).rightJustified(3)
        + QLatin1Char('%');
    if (!label.isEmpty())
        text += QLatin1Char(' ') + label;
    return text;
}

void ProgressBar::update(double fraction, const QString &label)
{
    if (!m_enabled)
        return;
    // Carriage return, the bar, then erase whatever an older line left.
    m_err << '\r' << render(fraction, label) << "\x1b[K";
    m_err.flush();
    m_drawn = true;
}

void ProgressBar::finish()
{
    if (!m_drawn)
        return;
    m_err << "\r\x1b[K";
    m_err.flush();
    m_drawn = false;
}

} // namespace nuvrel::cli
