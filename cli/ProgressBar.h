#pragma once

#include <QString>
#include <QTextStream>

namespace nuvrel::cli {

// A one-line progress bar on standard error, redrawn in place. It draws
// nothing unless standard error is a terminal, so piped or redirected output
// stays clean.
class ProgressBar
{
public:
    explicit ProgressBar(QTextStream &err);
    ProgressBar(QTextStream &err, bool enabled);
    ~ProgressBar();

    // fraction from 0 to 1; values outside are clamped.
    void update(double fraction, const QString &label = {});
    // Clears the line; called by the destructor as well.
    void finish();

    // "[#######-------------]  35% label"
    static QString render(double fraction, const QString &label);

private:
    QTextStream &m_err;
    bool m_enabled;
    bool m_drawn = false;
};

} // namespace nuvrel::cli
