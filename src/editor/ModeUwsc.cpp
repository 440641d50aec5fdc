/*
 * Colours UWSC scripts by splitting their text into tokens and supplying three lists of known
 * words. The mode builds the lists once, in its constructor, and makes a parser for each string it
 * is asked about. In the parser, NextToken looks at the current character and picks the kind of
 * token that starts there, and ParseToken scans a token of a given kind. Both treat only what is
 * particular to this language and pass the rest to the base class, so a new kind of token usually
 * needs a branch in each.
 */
#include "editor/ModeUwsc.h"

namespace {

// Words of the language itself, which go to the first list. All are in upper case, and no word
// stands in two of the three tables.
constexpr std::u16string_view Statements[] = {
    u"AND",     u"BREAK",    u"CALL",      u"CASE",     u"CLASS",   u"CONST",   u"CONTINUE", u"DEF_DLL",
    u"DEFAULT", u"DIM",      u"ELSE",      u"ELSEIF",   u"ENDCLASS", u"ENDIF",  u"ENDTEXTBLOCK", u"ENDTRY",
    u"ENDWITH", u"EXCEPT",   u"EXIT",      u"FEND",     u"FINALLY", u"FOR",     u"FUNCTION", u"GLOBAL",
    u"HASHTBL", u"IF",       u"IFB",       u"MOD",      u"NEXT",    u"OPTION",  u"OR",       u"PRINT",
    u"PROCEDURE", u"PUBLIC", u"REPEAT",    u"RESULT",   u"SELECT",  u"SELEND",  u"STEP",     u"TEXTBLOCK",
    u"THEN",    u"THIS",     u"THREAD",    u"TO",       u"TRY",     u"UNTIL",   u"VAR",      u"WEND",
    u"WHILE",   u"WITH",     u"XOR",
};

// Names of built-in functions, kept apart from the statements so that they land in the second
// list.
constexpr std::u16string_view Functions[] = {
    u"ABS",          u"ACW",          u"ARCCOS",      u"ARCSIN",      u"ARCTAN",      u"ASC",
    u"ASCB",         u"BETWEENSTR",   u"BTN",         u"CEIL",        u"CHGMOJ",      u"CHKBTN",
    u"CHKIMG",       u"CHKNUM",       u"CHKSND",      u"CHR",         u"CHRB",        u"CLKITEM",
    u"COM_ERR_IGN",  u"COM_ERR_RET",  u"COPY",        u"COPYB",       u"COS",         u"CREATEFORM",
    u"CREATEOLEOBJ", u"CTRLWIN",      u"DECODE",      u"DELETEINI",   u"DICTATE",     u"DOSCMD",
    u"DROPFILE",     u"ENCODE",       u"EVAL",        u"EXEC",        u"EXP",         u"FCLOSE",
    u"FDELLINE",     u"FGET",         u"FOPEN",       u"FORMAT",      u"FPUT",        u"FUKIDASI",
    u"GETACTIVEOLEOBJ", u"GETALLWIN", u"GETCTLHND",   u"GETDIR",      u"GETFORMDATA", u"GETID",
    u"GETITEM",      u"GETKEYSTATE",  u"GETOLEITEM",  u"GETSLCTLST",  u"GETSTR",      u"GETTIME",
    u"HNDTOID",      u"IDTOHND",      u"IEGETDATA",   u"IEGETSRC",    u"IELINK",      u"IESETDATA",
    u"INPUT",        u"INT",          u"ISUNICODE",   u"KBD",         u"KINDOFOS",    u"LENGTH",
    u"LENGTHB",      u"LN",           u"LOCKHARD",    u"LOGN",        u"LOGPRINT",    u"MMV",
    u"MOUSEORG",     u"MSGBOX",       u"MUSCUR",      u"OLEEVENT",    u"PEEKCOLOR",   u"POFF",
    u"POPUPMENU",    u"POS",          u"POSACC",      u"POSB",        u"POWER",       u"RANDOM",
    u"READINI",      u"RECOSTATE",    u"REPLACE",     u"RESIZE",      u"ROUND",       u"SAVEIMG",
    u"SCKEY",        u"SENDSTR",      u"SETCLEAR",    u"SETFORMDATA", u"SETSLIDER",   u"SIN",
    u"SLEEP",        u"SOUND",        u"SPEAK",       u"SQRT",        u"STATUS",      u"STOPFORM",
    u"STRCONV",      u"TAN",          u"TOKEN",       u"TRIM",        u"VAL",         u"WRITEINI",
    u"XLACTIVATE",   u"XLCLOSE",      u"XLGETDATA",   u"XLOPEN",      u"XLSETDATA",   u"XLSHEET",
    u"ZCUT",
};

// Key names for the third list. The table holds whole words, not patterns, so VK_F1 to VK_F12 and
// VK_NUMPAD0 to VK_NUMPAD9 are spelled out, and a further key needs its own entry.
constexpr std::u16string_view KeyConstants[] = {
    u"VK_ACCEPT",        u"VK_ADD",             u"VK_ALT",               u"VK_APPS",
    u"VK_BACK",          u"VK_BROWSER_BACK",    u"VK_BROWSER_FAVORITES", u"VK_BROWSER_FORWARD",
    u"VK_BROWSER_HOME",  u"VK_BROWSER_REFRESH", u"VK_BROWSER_SEARCH",    u"VK_BROWSER_STOP",
    u"VK_CAPITAL",       u"VK_CLEAR",           u"VK_CONTROL",           u"VK_CONVERT",
    u"VK_CTRL",          u"VK_DECIMAL",         u"VK_DELETE",            u"VK_DIVIDE",
    u"VK_DOWN",          u"VK_END",             u"VK_ESC",               u"VK_ESCAPE",
    u"VK_EXECUTE",       u"VK_F1",              u"VK_F10",               u"VK_F11",
    u"VK_F12",           u"VK_F2",              u"VK_F3",                u"VK_F4",
    u"VK_F5",            u"VK_F6",              u"VK_F7",                u"VK_F8",
    u"VK_F9",            u"VK_FINAL",           u"VK_HELP",              u"VK_HOME",
    u"VK_INSERT",        u"VK_KANA",            u"VK_KANJI",             u"VK_LAUNCH_APP1",
    u"VK_LAUNCH_APP2",   u"VK_LAUNCH_MAIL",     u"VK_LAUNCH_MEDIA_SELECT", u"VK_LEFT",
    u"VK_MEDIA_NEXT_TRACK", u"VK_MEDIA_PLAY_PAUSE", u"VK_MEDIA_PREV_TRACK", u"VK_MEDIA_STOP",
    u"VK_MENU",          u"VK_MODECHANGE",      u"VK_MULTIPLY",          u"VK_NEXT",
    u"VK_NONCONVERT",    u"VK_NUMLOCK",         u"VK_NUMPAD0",           u"VK_NUMPAD1",
    u"VK_NUMPAD2",       u"VK_NUMPAD3",         u"VK_NUMPAD4",           u"VK_NUMPAD5",
    u"VK_NUMPAD6",       u"VK_NUMPAD7",         u"VK_NUMPAD8",           u"VK_NUMPAD9",
    u"VK_OEM_1",         u"VK_OEM_2",           u"VK_OEM_3",             u"VK_OEM_4",
    u"VK_OEM_5",         u"VK_OEM_6",           u"VK_OEM_7",             u"VK_OEM_8",
    u"VK_OEM_COMMA",     u"VK_OEM_JUMP",        u"VK_OEM_MINUS",         u"VK_OEM_PA1",
    u"VK_OEM_PA2",       u"VK_OEM_PA3",         u"VK_OEM_PERIOD",        u"VK_OEM_PLUS",
    u"VK_OEM_RESET",     u"VK_PAUSE",           u"VK_PRINT",             u"VK_PRIOR",
    u"VK_RCTRL",         u"VK_RETURN",          u"VK_RIGHT",             u"VK_RSHIFT",
    u"VK_SCROLL",        u"VK_SELECT",          u"VK_SEPARATOR",         u"VK_SHIFT",
    u"VK_SLEEP",         u"VK_SNAPSHOT",        u"VK_SPACE",             u"VK_START",
    u"VK_SUBTRACT",      u"VK_TAB",             u"VK_UP",                u"VK_VOLUME_DOWN",
    u"VK_VOLUME_MUTE",   u"VK_VOLUME_UP",       u"VK_WIN",
};

using TUwscList = THashedList<WordTable<Statements, 103, true>>;
using TUwsc2List = THashedList<WordTable<Functions, 233, true>>;
using TUwsc3List = THashedList<WordTable<KeyConstants, 223, true>>;

} // namespace

// The lists are made here because a base constructor could not reach this class's override. For
// the same reason, a class derived from this one would still get these lists during this call.
TModeUwsc::TModeUwsc() { CreateReserveLists(); }

void TModeUwsc::CreateReserveLists() {
  // Each assignment frees the list held before, so calling this again would leave a pointer to an
  // old list dangling.
  FReserveList = std::make_unique<TUwscList>();
  FReserve2List = std::make_unique<TUwsc2List>();
  FReserve3List = std::make_unique<TUwsc3List>();
}

std::unique_ptr<TNotePadParser> TModeUwsc::NewParser(TNotePadString *ANotePadString) {
  // The caller owns the parser. It gets this mode as a plain pointer, which does not keep the mode
  // alive.
  return std::make_unique<TParserUwsc>(ANotePadString, this);
}

void TParserUwsc::ParseToken(TTokenKind AKind) {
  // Double-quoted strings are scanned here and never reach the base class, so FToken has to be set
  // here as well. NextToken names the same kind when it meets the quote, and the two must stay in
  // step.
  if (AKind == tkString2) {
    FToken = AKind;
    ScanQuote2Line();
    return;
  }
  TNotePadParser::ParseToken(AKind);
}

void TParserUwsc::NextToken(bool) {
  const char16_t c = Cur();
  // The quote is tested before the slashes, so in "a//b" the string branch is taken at the first
  // character and the slashes are not what decides the token. The link flag is ignored.
  if (c == u'"') {
    OpenString(tkString2);
  } else if (c == u'$') {
    // Nothing is stepped over first: scanning starts with "$" still the current character.
    ParseToken(tkHexNumber);
  } else if (!ParseSlashComment(true, false)) {
    // Reached only when ParseSlashComment returns false. The call both tests for a comment and
    // takes it, so after true there is nothing left to do, and a lone "/" ends up here.
    NextPlainToken();
  }
}
