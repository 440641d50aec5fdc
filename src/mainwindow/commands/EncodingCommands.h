#pragma once

#include "platform/FileCode.h"

#include <vector>

// The status bar's encoding and line-break menus: which file code each item's
// tag stands for, the same table for the save and the read menu.
namespace EncodingCommands {

struct TEncodingItem {
  int Tag;
  TFileCode Code;
  const char *SaveItem;
  const char *ReadItem;
  const char *Caption;
};

// In menu order.
const std::vector<TEncodingItem> &Items();

// The file code of a tag; fcNONE (detect) for a tag the table does not know.
TFileCode CodeOfTag(int tag);
bool IsKnownTag(int tag);

// The item that carries the check mark for a code: in the save menu
// "SaveAsOthers" for none and binary, in the read menu none ("") for them.
const char *SaveItemOf(int code);
const char *ReadItemOf(int code);

struct TLineBreakItem {
  int Tag;  // 0 CR+LF, 1 CR, 2 LF
  const char *Name;
  const char *Caption;
};
const std::vector<TLineBreakItem> &LineBreakItems();

}  // namespace EncodingCommands
