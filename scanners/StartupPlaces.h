#pragma once

#include "scanners/StartupPlace.h"

namespace nuvrel {

// The readers of the places where a program can make itself start again,
// one family each. Each reads its places under the home folder and the
// system root, passes over the files a package ships as shipped, and judges
// the rest by what they start.

// The user's crontab, /etc/crontab, /etc/cron.d, the cron.hourly … monthly
// folders, at jobs, and systemd timers with the service each starts.
void readScheduledJobs(PlaceReading &reading);
// Shell start-up files of the user and the system, and the environment files.
void readShellStartup(PlaceReading &reading);
// X session scripts, KDE's start-up scripts and environment, D-Bus session
// services and systemd generators.
void readSessionStartup(PlaceReading &reading);
// Native-messaging host manifests of Firefox and the Chrome family.
void readNativeMessagingHosts(PlaceReading &reading);
// /etc/ld.so.preload.
void readDynamicLinker(PlaceReading &reading);
// authorized_keys, sudoers, accounts with UID 0, polkit rules and PAM.
void readAccessPlaces(PlaceReading &reading);
// udev rules, rc.local, motd scripts, APT hooks, NetworkManager dispatcher
// scripts, D-Bus system services and configuration, kernel modules loaded at
// boot.
void readSystemHooks(PlaceReading &reading);
// Git's configuration and Python's start-up files.
void readDeveloperTools(PlaceReading &reading);

// The verdict on a line of a shell start-up file: an ordinary edit raises
// nothing.
LineVerdict shellStartupLine(const QString &line, const Locations &locations);
// The verdict on a line of a script run as a session starts: besides what
// shellStartupLine raises, every program it starts is judged.
LineVerdict sessionScriptLine(const QString &line, const Locations &locations);
// The verdict on a "Key=value" line whose key names the program to start
// (Exec= of a D-Bus service): its program is judged.
LineVerdict programKeyLine(const QString &line, const QString &key, const Locations &locations);

// Every reader above, in that order.
PlaceReading::Result reviewStartupPlaces(const Locations &locations, std::shared_ptr<ProcessRunner> processRunner);

} // namespace nuvrel
