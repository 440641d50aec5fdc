#pragma once

#include <QString>
#include <QtGlobal>

// Who the user is, for local sockets that only that user may reach.
namespace LocalUser {

unsigned UserId();
// A folder only this user can enter: $XDG_RUNTIME_DIR when it is the user's
// own and closed to others, else "kestline-<uid>" in the temporary folder,
// created with mode 0700. Empty when neither can be had safely (another user
// owns the name): the caller must then do without a shared socket.
QString PrivateRuntimeFolder();
// True when the process at the other end of a connected local socket runs
// as this user.
bool PeerIsSameUser(qintptr socketDescriptor);
// The same for a TCP connection over IPv4 between two addresses of this
// machine, whose other end any local user may have made: false when its
// owner cannot be found.
bool TcpPeerIsSameUser(qintptr socketDescriptor);
// The display this session draws on ("" without one), so that two sessions
// of one user stay apart.
QString DisplayName();

}  // namespace LocalUser
