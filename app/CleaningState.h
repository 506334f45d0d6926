#pragma once

#include "app/model/AppModule.h"

#include <QObject>
#include <QString>

namespace nuvrel {

// Whether a clean or a move is under way, in which module and how far along.
// While one runs, the junk screens take no new scan, clean or ticks: what
// the user sees is what is being removed.
class CleaningState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY changed)
    // The module being cleaned, as its index in declaration order; -1 when idle.
    Q_PROPERTY(int module READ moduleIndex NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // "Cleaning… 12 of 40"
    Q_PROPERTY(QString caption READ caption NOTIFY changed)

public:
    using QObject::QObject;

    bool isActive() const { return m_active; }
    bool isCleaning(AppModule module) const { return m_active && m_module == module; }
    int moduleIndex() const;
    int done() const { return m_done; }
    int total() const { return m_total; }
    QString caption() const;

    void begin(AppModule module, int total);
    void advance(int done);
    void finish();

signals:
    void changed();

private:
    bool m_active = false;
    AppModule m_module = AppModule::smartCare;
    int m_done = 0;
    int m_total = 0;
};

} // namespace nuvrel
