#pragma once

#include "platform/FileCode.h"

#include <QByteArray>

// Bytes of a file that its code cannot turn into characters: the decoders
// replace or drop them, so writing the text back would change the file.
struct TUndecodable {
  qsizetype Count = 0;
  qsizetype FirstOffset = -1;  // byte offset of the first one, -1 for none
  qsizetype FirstLine = 0;     // its line, from 1; 0 for none
};

// Counts the malformed sequences of the file's bytes read in `code`, one per
// byte that starts no valid sequence: invalid or cut UTF-8, a last odd byte of
// UTF-16, Shift-JIS and EUC-JP bytes outside their sequences or starting one
// their tables leave unassigned, ISO-2022-JP
// bytes outside its escapes and modes. Codes of one byte per character have none.
TUndecodable FindUndecodable(const QByteArray &bytes, TFileCode code);

// True when the code has byte sequences the bytes break nowhere, so that they
// witness being in it: UTF-8, Shift-JIS, EUC-JP and ISO-2022-JP. Every byte
// reads as something in the other codes, which the bytes thus never witness.
bool FitsCode(const QByteArray &bytes, TFileCode code);
