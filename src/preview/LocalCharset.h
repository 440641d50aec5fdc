#pragma once

#include "platform/FileCode.h"

#include <QByteArray>
#include <QString>

// The charset a local document reaches the web engine with. A file read
// from a file: address is detected by the engine; one that comes through the
// preview's own schemes (a frame, an XML document) would be taken as
// windows-1252 when it declares no charset. It is decoded as the editor reads
// it instead: in the open document's code, or in the code the editor detects.
namespace LocalCharset {

// The charset for the document's answer; empty when the file declares its
// own (the engine keeps to the declaration) or when no code is decided.
// `knownCode` is the open document's code when the file is open in the editor.
QByteArray Of(const QString &path, TFileCode knownCode = fcNONE);

// The charset name of a file code as the engine knows it; empty for none.
QByteArray NameOf(TFileCode code);

}  // namespace LocalCharset
