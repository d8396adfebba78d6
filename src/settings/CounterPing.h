#pragma once

#include <QString>

namespace CounterPing
{
inline constexpr char LaunchPath[] = "/halvoran/halvoran.nsf/TavrilonLaunchCounter";
inline constexpr char SearchPath[] = "/halvoran/halvoran.nsf/TavrilonSearchCounter";
// The address of a usage-counter ping: the "CounterServer" setting (scheme and host) followed by
// path; empty when no server is set, and then no ping is sent.
QString address(const char* path);
} // namespace CounterPing
