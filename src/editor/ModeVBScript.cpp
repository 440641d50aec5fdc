/*
 * Splits VBScript text into tokens and supplies one list of known words, statements and built-in
 * functions together. NextToken recognises what opens a token and moves to where scanning should
 * begin; ParseToken then scans it, handling double-quoted strings itself and leaving other kinds
 * to the base class.
 */
#include "editor/ModeVBScript.h"

namespace {

// All words are in lower case. "rem" is not among them, because NextToken takes it as the start of
// a comment before plain words are read.
constexpr std::u16string_view Keywords[] = {
    u"abs",
    u"and",
    u"array",
    u"asc",
    u"ascb",
    u"ascw",
    u"atn",
    u"byref",
    u"byval",
    u"cbool",
    u"cbyte",
    u"ccur",
    u"cdate",
    u"cdbl",
    u"cint",
    u"class",
    u"clng",
    u"csng",
    u"cstr",
    u"call",
    u"case",
    u"chr",
    u"chrb",
    u"chrw",
    u"const",
    u"cos",
    u"createobject",
    u"date",
    u"dateadd",
    u"datediff",
    u"datepart",
    u"dateserial",
    u"datevalue",
    u"day",
    u"dim",
    u"do",
    u"each",
    u"else",
    u"elseif",
    u"empty",
    u"end",
    u"eqv",
    u"erase",
    u"err",
    u"error",
    u"escape",
    u"eval",
    u"execute",
    u"executeglobal",
    u"exit",
    u"exp",
    u"explicit",
    u"false",
    u"filter",
    u"fix",
    u"for",
    u"formatcurrency",
    u"formatdatetime",
    u"formatnumber",
    u"formatpercent",
    u"function",
    u"getlocale",
    u"getobject",
    u"getref",
    u"hex",
    u"hour",
    u"if",
    u"imp",
    u"in",
    u"instr",
    u"instrb",
    u"instrrev",
    u"inputbox",
    u"int",
    u"is",
    u"isarray",
    u"isdate",
    u"isempty",
    u"isnull",
    u"isnumeric",
    u"isobject",
    u"join",
    u"lbound",
    u"lcase",
    u"ltrim",
    u"left",
    u"leftb",
    u"len",
    u"lenb",
    u"loadpicture",
    u"log",
    u"loop",
    u"mid",
    u"midb",
    u"minute",
    u"mod",
    u"month",
    u"monthname",
    u"msgbox",
    u"next",
    u"not",
    u"nothing",
    u"new",
    u"now",
    u"null",
    u"oct",
    u"on",
    u"option",
    u"or",
    u"private",
    u"public",
    u"rtrim",
    u"randomize",
    u"redim",
    u"replace",
    u"rgb",
    u"right",
    u"rightb",
    u"rnd",
    u"round",
    u"scriptengine",
    u"scriptenginebuildversion",
    u"scriptenginemajorversion",
    u"scriptengineminorversion",
    u"second",
    u"select",
    u"set",
    u"setlocale",
    u"sgn",
    u"sin",
    u"space",
    u"split",
    u"sqr",
    u"step",
    u"stop",
    u"strcomp",
    u"strreverse",
    u"string",
    u"sub",
    u"tan",
    u"then",
    u"time",
    u"timer",
    u"timeserial",
    u"timevalue",
    u"to",
    u"trim",
    u"true",
    u"typename",
    u"ubound",
    u"ucase",
    u"unescape",
    u"until",
    u"vartype",
    u"wend",
    u"weekday",
    u"weekdayname",
    u"while",
    u"with",
    u"xor",
    u"year",
};

using TVBScriptList = THashedList<WordTable<Keywords, 331, false>>;

}  // namespace

TModeVBScript::TModeVBScript() {
  CreateReserveLists();
}

void TModeVBScript::CreateReserveLists() {
  // One list type serves here, as functions are not told apart from statements.
  MakeReserveLists<TVBScriptList>();
}

void TParserVBScript::ParseToken(TTokenKind AKind) {
  // Must match the kind that NextToken gives OpenString; the base class never sees it, so FToken
  // is set here.
  if (AKind == tkString2) {
    FToken = AKind;
    ScanQuote2Line();
    return;
  }
  TNotePadParser::ParseToken(AKind);
}

void TParserVBScript::NextToken(bool) {
  const char16_t c = Cur();
  if (c == u'"') {
    OpenString(tkString2);
  } else if (c == u'#') {
    // Scanning starts on the "#" itself.
    ParseToken(tkPrefix);
  } else if (c == u'&' && (Followed(u'H') || Followed(u'h'))) {
    // Steps past "&" so that scanning starts at the H: for &H1F it begins at "H1F". An "&" before
    // anything else, as in a & b or &O17, is left to NextPlainToken.
    StepOver();
    ParseToken(tkHexNumber);
  } else if (c == u'\'') {
    ParseToken(tkLineComment);
  } else if (AtRemComment()) {
    // Passes "re" and starts the comment at the "m". This test has to come before NextPlainToken,
    // which would otherwise read "rem" as an ordinary word.
    StepOver(2);
    ParseToken(tkLineComment);
  } else {
    NextPlainToken();
  }
}
