#pragma once

#include <QDateTime>

namespace nuvrel {

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

} // namespace nuvrel
