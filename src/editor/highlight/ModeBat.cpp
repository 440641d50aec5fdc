/*
 * Provides the batch file mode with two word lists, one for the commands of the batch language and
 * one for programs and other shell commands, and cuts its text into tokens. Quotes and REM
 * comments are recognized here; whatever is left goes to the shared plain token rules.
 */
#include "editor/highlight/ModeBat.h"

namespace {

// The second template argument below is the table size, a little over twice the number of words:
// 13 words here, size 29. Raise it when the list grows.
constexpr std::u16string_view Commands[] = {
    u"call", u"do", u"echo", u"else",  u"endlocal", u"for",   u"goto",
    u"if",   u"in", u"not",  u"pause", u"setlocal", u"shift",
};

constexpr std::u16string_view Programs[] = {
    u"assoc",  u"at",      u"attrib", u"break",   u"cacls",    u"cd",       u"chcp",     u"chdir",
    u"chkdsk", u"chkntfs", u"cls",    u"cmd",     u"color",    u"comp",     u"compact",  u"convert",
    u"copy",   u"date",    u"del",    u"dir",     u"diskcomp", u"diskcopy", u"doskey",   u"erase",
    u"exit",   u"fc",      u"find",   u"findstr", u"format",   u"ftype",    u"graftabl", u"help",
    u"label",  u"md",      u"mkdir",  u"mode",    u"more",     u"move",     u"path",     u"popd",
    u"print",  u"prompt",  u"pushd",  u"rd",      u"recover",  u"ren",      u"rename",   u"replace",
    u"rmdir",  u"set",     u"sort",   u"start",   u"subst",    u"time",     u"title",    u"tree",
    u"type",   u"ver",     u"verify", u"vol",     u"xcopy",
};

using TBatList = THashedList<WordTable<Commands, 29, false>>;
using TBat2List = THashedList<WordTable<Programs, 127, false>>;

}  // namespace

TModeBat::TModeBat() {
  CreateReserveLists();
}

void TModeBat::CreateReserveLists() {
  MakeReserveLists<TBatList, TBat2List>();
}

void TParserBat::NextToken(bool) {
  if (Cur() == u'"') {
    OpenString(tkString2);
    return;
  }
  if (AtRemComment()) {
    // Moves from the "R" to the "M", the last letter of the marker, and the comment token is
    // parsed from there.
    StepOver(2);
    ParseToken(tkLineComment);
    return;
  }
  NextPlainToken();
}
