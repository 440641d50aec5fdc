#pragma once

// The file codes a text document can have; stored as these integers in tab
// records, restore.dat and backup.dat.
enum TFileCode : int {
  fcNONE = 0,   // unknown; on reading: detect
  fcANSI,       // Shift-JIS, code page 932
  fcUNICODE,    // UTF-16 little-endian
  fcBIGEND,     // UTF-16 big-endian
  fcUTF8W,      // UTF-8 with byte-order mark
  fcUTF7,
  fcUTF8U,      // UTF-8 without byte-order mark
  fcEUC,        // EUC-JP
  fcJIS,        // ISO-2022-JP
  fcASCII,      // Western, code page 1252
  fc1251,       // Cyrillic
  fcBIG5,       // Traditional Chinese, code page 950
  fcGB2312,     // Simplified Chinese, code page 936
  fcEUCKR,      // Korean, code page 949
  fcBIN,        // not text
};
constexpr int FileCodeCount = 15;
