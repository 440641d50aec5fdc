#pragma once

#include "editor/text/StringBuffer.h"

#include <cstdint>

// Sets the length from which loaded texts are held narrow, for one test.
class TNarrowFrom {
 public:
  explicit TNarrowFrom(int32_t units) : FSaved(TStringBuffer::NarrowFrom()) {
    TStringBuffer::SetNarrowFrom(units);
  }
  ~TNarrowFrom() { TStringBuffer::SetNarrowFrom(FSaved); }
  TNarrowFrom(const TNarrowFrom &) = delete;
  TNarrowFrom &operator=(const TNarrowFrom &) = delete;

 private:
  int32_t FSaved;
};
