#pragma once

#include "platform/NativePath.h"

namespace NativePath {

// What may be read as a user's file: only a regular file (links followed).
// A read of a FIFO would wait for a writer, and a socket, a device or a
// folder is no document. Every read (OpenToRead) and the open dialogs go by it.
constexpr bool MayBeRead(TNodeKind kind) { return kind == TNodeKind::File; }

// What stands at a name that is no regular file, as the program's messages
// name it ("名前付きパイプ（FIFO）"); "" for a regular file or nothing.
QString NodeKindName(TNodeKind kind);

}  // namespace NativePath
