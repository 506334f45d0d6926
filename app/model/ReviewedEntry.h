#pragma once

#include "app/model/CleanableItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace nuvrel {

// Something the review found set to start or load by itself (an autostart
// entry, a service unit, a launch agent, a browser extension, a start-up
// file such as a crontab or ~/.bashrc), with what it
// runs: what a later review compares against.
struct ReviewedEntry
{
    Category category = Category::launchAgent; // launchAgent or browserExtension
    QByteArray path; // the entry's own file or folder: the path of its finding
    QString name;
    QString program; // where the program is; empty when none is named
    QStringList command; // the command as written, arguments included
    // SHA-256 of the program (of an extension: of its package or manifest),
    // 64 hex digits; empty when there is none or it cannot be read.
    QByteArray sha256;
    // Of a start-up file read by lines: the line number of each of command's
    // lines, to name a new one. Not kept between reviews.
    QList<int> lineNumbers;

    friend bool operator==(const ReviewedEntry &, const ReviewedEntry &) = default;
};

} // namespace nuvrel
