#pragma once

#include <QStringList>

// The one place that speaks to the session bus: it is built apart, so that
// the rest of the platform layer does not depend on the bus library.
namespace FileManagerBus {

// Calls ShowItemProperties of the freedesktop FileManager1 service with the
// addresses; true when the service replied within waitMs.
bool ShowItemProperties(const QStringList &addresses, int waitMs);

}  // namespace FileManagerBus
