/*
 * Supplies Visual Basic highlighting with its words and its parser. The mode derives from
 * TNotePadMode and not from the VBScript mode, so it builds its own lists and hands out its own
 * parser. The scanning is shared instead: TParserVisualBasic adds nothing but constructors to
 * TParserVBScript, so a change to the VBScript scanner changes Visual Basic too. Constructing a
 * mode fills the lists, and NewParser then makes parsers that are given a pointer to that mode.
 */
#include "editor/ModeVisualBasic.h"

namespace {

// Words for the first list. Conversions such as CInt, CStr and CType stand here and not among the
// runtime functions. No word is in both arrays, so each belongs to one list; keep it so when
// adding words.
constexpr std::u16string_view Keywords[] = {
    u"AddHandler", u"AddressOf", u"Alias", u"And", u"AndAlso", u"As", u"Boolean", u"ByRef", u"Byte", u"ByVal",
    u"Call", u"Case", u"Catch", u"CBool", u"CByte", u"CChar", u"CDate", u"CDec", u"CDbl", u"Char", u"CInt",
    u"Class", u"CLng", u"CObj", u"Const", u"Continue", u"CSByte", u"CShort", u"CSng", u"CStr", u"CType",
    u"CUInt", u"CULng", u"CUShort", u"Date", u"Decimal", u"Declare", u"Default", u"Delegate", u"Dim",
    u"DirectCast", u"Do", u"Double", u"Each", u"Else", u"ElseIf", u"End", u"EndIf", u"Enum", u"Erase",
    u"Error", u"Event", u"Exit", u"False", u"Finally", u"For", u"Friend", u"Function", u"Get", u"GetType",
    u"Global", u"GoSub", u"GoTo", u"Handles", u"If", u"Implements", u"Imports", u"In", u"Inherits",
    u"Integer", u"Interface", u"Is", u"IsNot", u"Let", u"Lib", u"Like", u"Long", u"Loop", u"Me", u"Mod",
    u"Module", u"MustInherit", u"MustOverride", u"MyBase", u"MyClass", u"Namespace", u"Narrowing", u"New",
    u"Next", u"Not", u"Nothing", u"NotInheritable", u"NotOverridable", u"Object", u"Of", u"On", u"Operator",
    u"Option", u"Optional", u"Or", u"OrElse", u"Overloads", u"Overridable", u"Overrides", u"ParamArray",
    u"Partial", u"Private", u"Property", u"Protected", u"Public", u"RaiseEvent", u"ReadOnly", u"ReDim",
    u"REM", u"RemoveHandler", u"Resume", u"Return", u"SByte", u"Select", u"Set", u"Shadows", u"Shared",
    u"Short", u"Single", u"Static", u"Step", u"Stop", u"String", u"Structure", u"Sub", u"SyncLock", u"Then",
    u"Throw", u"To", u"True", u"Try", u"TryCast", u"TypeOf", u"UInteger", u"ULong", u"UShort", u"Using",
    u"Variant", u"Wend", u"When", u"While", u"Widening", u"With", u"WithEvents", u"WriteOnly", u"Xor",
};

constexpr std::u16string_view RuntimeFunctions[] = {
    u"AppActivate", u"Asc", u"AscW", u"Beep", u"CallByName", u"ChDir", u"ChDrive", u"Choose", u"Chr", u"ChrW",
    u"Command", u"CreateObject", u"CurDir", u"DateAdd", u"DateDiff", u"DatePart", u"DateSerial", u"DateValue",
    u"Day", u"DDB", u"DeleteSetting", u"DerivedMath", u"Dir", u"Environ", u"EOF", u"ErrorToString",
    u"FileAttr", u"FileClose", u"FileCopy", u"FileDateTime", u"FileGet", u"FileGetObject", u"FileLen",
    u"FileOpen", u"FilePut", u"FilePutObject", u"FileWidth", u"Filter", u"Fix", u"Format", u"FormatCurrency",
    u"FormatDateTime", u"FormatNumber", u"FormatPercent", u"FreeFile", u"FV", u"GetAllSettings", u"GetAttr",
    u"GetChar", u"GetException", u"GetObject", u"GetSetting", u"Hex", u"Hour", u"IIf", u"Input", u"InputBox",
    u"InputString", u"InStr", u"InStrRev", u"Int", u"IPmt", u"IRR", u"IsArray", u"IsDate", u"IsDBNull",
    u"IsError", u"IsNothing", u"IsNumeric", u"IsReference", u"Join", u"Kill", u"LBound", u"LCase", u"Left",
    u"Len", u"LineInput", u"Loc", u"Lock", u"LOF", u"LSet", u"LTrim", u"Mid", u"Minute", u"MIRR", u"MkDir",
    u"Month", u"MonthName", u"MsgBox", u"NPer", u"NPV", u"Oct", u"Partition", u"Pmt", u"PPmt", u"Print",
    u"PrintLine", u"PV", u"QBColor", u"Randomize", u"Rate", u"Rename", u"Replace", u"Reset", u"RGB", u"Right",
    u"RmDir", u"Rnd", u"RSet", u"RTrim", u"SaveSetting", u"Second", u"Seek", u"SetAttr", u"Shell", u"SLN",
    u"Space", u"SPC", u"Split", u"Str", u"StrComp", u"StrConv", u"StrDup", u"StrReverse", u"Switch", u"SYD",
    u"SystemTypeName", u"Tab", u"TimeSerial", u"TimeValue", u"Trim", u"TypeName", u"UBound", u"UCase",
    u"Unlock", u"Val", u"VarType", u"VbTypeName", u"Weekday", u"WeekdayName", u"Write", u"WriteLine", u"Year",
};

using TVisualBasicList = THashedList<WordTable<Keywords, 307, false>>;
using TVisualBasic2List = THashedList<WordTable<RuntimeFunctions, 307, false>>;

} // namespace

// A virtual call made in a constructor runs this class's override, not that of a class derived
// from it. A derived mode with other words must therefore fill the lists again in its own
// constructor.
TModeVisualBasic::TModeVisualBasic() { CreateReserveLists(); }

void TModeVisualBasic::CreateReserveLists() {
  // Each assignment replaces the list held before, so a second call frees the earlier lists.
  FReserveList = std::make_unique<TVisualBasicList>();
  FReserve2List = std::make_unique<TVisualBasic2List>();
  // There is no third group of words here, so this slot gets a plain TReserveList without a word
  // table.
  FReserve3List = std::make_unique<TReserveList>();
}

// Makes a separate parser on each call and passes its ownership to the caller; the mode goes in as
// a plain pointer.
std::unique_ptr<TNotePadParser> TModeVisualBasic::NewParser(TNotePadString *ANotePadString) {
  return std::make_unique<TParserVisualBasic>(ANotePadString, this);
}
