/*
 * Runs a script held as a list of text lines, working directly on the text. RunLines takes a line
 * at a time: ExecuteControlBlock gathers a whole switch, if or while, and the lines it selects go
 * back through RunLines, while other lines pass through ExecuteCall and, if they assign,
 * ExecuteAssignment. Variables sit in one list shared by all functions, and their creation order
 * settles overlapping names. A fault ends the innermost list of lines; an abort unwinds to the
 * outermost RunTopLevel. ExecuteLines and CallUserFunction enter through RunTopLevel, which starts
 * the clock that the time limit reads.
 */
#include "markup/MarkupText.h"
#include "platform/DataLines.h"
#include "script/KlsScript.h"

#include <array>

// Empty text, stray characters and values outside the int range all make toInt fail: "12" gives
// 12, while "12a" and "3000000000" give the fallback.
int KlsToInt(const QString &text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

int KlsToIntOrFault(const QString &text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  // Thrown during a run, this reaches the nearest RunLines, which reports the line and gives up
  // the rest of its list.
  if (!ok)
    throw TKlsScriptFault("not an integer");
  return value;
}

// The outermost entry into the interpreter starts the running-time budget
// and turns an abort into the fatal-error box; nested entries pass it on.
class TKlsRunScope {
 public:
  explicit TKlsRunScope(TKlsScript &script) : FScript(script) {
    // The count is tested before it is raised. Zero means nothing is running, so the clock and the
    // modal time start afresh; a nested entry leaves both alone and shares its caller's budget.
    if (FScript.FRunDepth++ == 0) {
      FScript.FRunTimer.start();
      FScript.FModalMilliseconds = 0;
    }
  }
  ~TKlsRunScope() { --FScript.FRunDepth; }
  bool Outermost() const { return FScript.FRunDepth == 1; }

 private:
  TKlsScript &FScript;
};

class TKlsCallDepth {
 public:
  TKlsCallDepth(TKlsScript &script, const QString &name, const QString &callText)
      : FScript(script) {
    // C++ runs no destructor for an object whose constructor throws, so the count is taken back by
    // hand before AbortScript throws. With a limit of 100, the 101st nested call raises it to 101,
    // returns it to 100 and aborts.
    if (++FScript.FCallDepth > FScript.MaxCallDepth) {
      --FScript.FCallDepth;
      FScript.AbortScript(name, callText,
                          QStringLiteral("関数呼び出しの入れ子が上限（%1 段）に達したため、スクリプトを止めました。")
                              .arg(FScript.MaxCallDepth));
    }
  }
  ~TKlsCallDepth() { --FScript.FCallDepth; }

 private:
  TKlsScript &FScript;
};

TKlsModalScope::TKlsModalScope(TKlsScript &script) : FScript(script) {
  FTimer.start();
}

TKlsModalScope::~TKlsModalScope() {
  // RunBudgetSpent subtracts this sum: of a run of 40 seconds with 35 spent inside such a scope, 5
  // count. The time is credited when the scope ends, not while it is open.
  FScript.FModalMilliseconds += FTimer.elapsed();
}

void TKlsScript::RunTopLevel(const std::function<void()> &body) {
  TKlsRunScope scope(*this);
  // A nested entry must let the abort pass. If it caught it, the calling script would go on with
  // its next line after a limit had stopped it.
  if (!scope.Outermost()) {
    body();
    return;
  }
  try {
    body();
  } catch (const TKlsScriptAbort &) {
    ShowFatalErrorBox();
  }
}

// A limit that stops a script says which one and where: the user must learn
// that the script was stopped on purpose, not that the engine broke.
void TKlsScript::AbortScript(const QString &object, const QString &line, const QString &reason) {
  // The report is made before the throw unwinds the callers. This method does not return normally,
  // so the limit checks need no result to test.
  ReportScriptError(object, 3, line);
  FAbortReason = reason.isEmpty() ? QString() : reason + QStringLiteral("\r\n\r\n対象行：") + line.left(200);
  throw TKlsScriptAbort("script stopped");
}

bool TKlsScript::RunBudgetSpent() const {
  // FRunTimer has a meaning only during a run, so the depth is tested first.
  return FRunDepth > 0 && FRunTimer.elapsed() - FModalMilliseconds > MaxRunMilliseconds;
}

void TKlsScript::CheckRunBudget(const QString &line) {
  if (RunBudgetSpent())
    AbortScript(QStringLiteral("NULL"), line,
                QStringLiteral("スクリプトの実行時間が上限（%1 秒）を超えたため、スクリプトを止めました。")
                    .arg(MaxRunMilliseconds / 1000.0));
}

void TKlsScript::CheckTextLength(const QString &text, const QString &line) {
  if (text.size() > MaxTextLength)
    AbortScript(QStringLiteral("NULL"), line.left(200),
                QStringLiteral("文字列の長さが上限（%1 文字）を超えたため、スクリプトを止めました。")
                    .arg(MaxTextLength));
}

void TKlsScript::ExecuteLines(const QStringList &lines) {
  RunTopLevel([&] { RunLines(lines); });
}

void TKlsScript::ExecuteStatement(const QString &line) {
  ExecuteLines(QStringList{line});
}

void TKlsScript::RunLines(const QStringList &lines) {
  QStringList block;
  for (int i = 0; i < lines.size(); ++i) {
    CheckRunBudget(lines[i]);
    QString line = lines[i];
    block.clear();
    try {
      if (line.indexOf(u';') == line.size() - 1)
        ReportScriptError(QStringLiteral("NULL"), 15, line);
      // The index is passed by reference and comes back on the block's closing line, so the loop
      // goes on behind it. False after a control block means nothing is left to run; its header
      // then goes to RunStatement, where text not ending in ")" is no call.
      if (ExecuteControlBlock(line, i, lines, block)) {
        RunLines(block);
      } else {
        RunStatement(line);
      }
    } catch (const TKlsScriptAbort &) {
      // This handler must stand before the catch-all, which would turn an abort into an ordinary
      // failure and let the outer lists continue.
      throw;
    } catch (...) {
      // Any other exception ends this list only. Control returns normally to whoever passed it in,
      // so after a failure inside an if block the lines behind that block still run.
      ReportScriptError(QStringLiteral("NULL"), 3, line);
      ShowFatalErrorBox();
      return;
    }
  }
}

// Whether a line assigns is read from the line as written: a value that a
// variable or a call brings in ("$x = injected" from a selection) is data and
// never turns the line into an assignment.
void TKlsScript::RunStatement(QString &line) {
  const bool assignment =
      FindOutsideBrackets(line, QStringLiteral("="), QStringLiteral("("), QStringLiteral(")")) != 0;
  // The line is rewritten in place: "$x = f(1)" becomes "$x = " and whatever the call left as its
  // text, which ExecuteAssignment then stores.
  ExecuteCall(line);
  if (assignment &&
      FindOutsideBrackets(line, QStringLiteral("="), QStringLiteral("("), QStringLiteral(")")) != 0)
    ExecuteAssignment(line);
}

// The shape of a statement (call or not, the callee, where each argument
// begins and ends) is read from the line as written; variables are then
// substituted into the callee's name and into each argument on its own, so a
// value taken from a document stays one argument and never becomes a call.
bool TKlsScript::ExecuteCall(QString &line) {
  const QString written = line;
  // The position counts from 1, with 0 for none. In "$x = f(1)" it is 4, so left(4) is "$x =" and
  // mid(4) is " f(1)".
  const int equals =
      FindOutsideBrackets(written, QStringLiteral("="), QStringLiteral("("), QStringLiteral(")"));
  QString left;
  QString call = written;
  if (equals != 0) {
    left = KlText::Trim(QStringView(written).left(equals));
    call = KlText::Trim(QStringView(written).mid(equals));
  }
  const qsizetype open = call.indexOf(u'(');
  if (open < 0 || !call.endsWith(u')') || !written.endsWith(u')')) {
    line = SubstituteVariables(written);
    return false;
  }
  const bool objectCall =
      FindOutsideBrackets(call, QStringLiteral("."), QStringLiteral("("), QStringLiteral(")")) != 0;
  const QString name = SubstituteInto(call.left(open));
  // In "f(1,2)" the bracket is at 1 and the size is 6, so mid(2, 3) takes "1,2". Splitting comes
  // before substitution: with $x holding "a,b", f($x,1) still has two arguments.
  const QString writtenArguments = call.mid(open + 1, call.size() - open - 2);
  QStringList arguments;
  SplitArguments(writtenArguments, QStringLiteral(","), arguments);
  for (QString &argument : arguments) argument = SubstituteInto(argument);
  const QString argumentText = SubstituteInto(writtenArguments);
  QString callText = name + u'(' + argumentText + u')';

  // callText goes in by reference, and the text DispatchCall leaves there takes the place of the
  // call in the line.
  const bool handled = DispatchCall(callText, name, arguments, objectCall);
  line = left.isEmpty() ? callText : left + u' ' + callText;
  AddCallingLog(QStringLiteral("function"), name.mid(name.lastIndexOf(u'.') + 1), argumentText);
  return handled;
}

// An object call names a method of the object its path names; any other
// call is a built-in or a user function.
bool TKlsScript::DispatchCall(QString &callText, const QString &name, const QStringList &arguments,
                              bool objectCall) {
  // The last dot divides path from method: "a.b.Text" is method "Text" of object "a.b".
  const qsizetype dot = name.lastIndexOf(u'.');
  if (!objectCall)
    return CallBuiltin(callText, name, arguments);
  return CallObjectMethod(callText, name.left(dot), name.mid(dot + 1), arguments);
}

// One pass from left to right over the written text: each variable name is
// replaced by its value, and an inserted value is data, never searched for
// names again (a value may hold "$id" or its own name). Where names overlap,
// the variable created first wins, as "$a" does within "$ab".
QString TKlsScript::SubstituteInto(const QString &text) {
  if (Variables.empty())
    return text;
  // Each variable is in exactly one of the two indexes, so differing totals show that Variables
  // grew or shrank elsewhere. Only counts are compared: code that renames or reorders entries must
  // call RebuildVariableIndex itself.
  if (FVariableIndex.size() + FOtherNames.size() != Variables.size())
    RebuildVariableIndex();
  QString result;
  qsizetype copied = 0;
  int replaced = 0;
  for (qsizetype p = 0; p < text.size();) {
    const int k = VariableAt(text, p);
    if (k < 0) {
      ++p;
      continue;
    }
    // The clock is read at the first replacement and then at every 256th, which bounds a long
    // substitution without a reading each time.
    if (replaced++ % 256 == 0)
      CheckRunBudget(text);
    result.append(QStringView(text).mid(copied, p - copied));
    result.append(Variables[k].Value);
    CheckTextLength(result, text);
    // With $a holding "1", "x$a+y" matches at 1: "x" and "1" are appended, p and copied move to 3,
    // and "+y" follows after the loop.
    p += Variables[k].Name.size();
    copied = p;
  }
  if (replaced == 0)
    return text;
  result.append(QStringView(text).mid(copied));
  return result;
}

// The variable, earliest created, whose name starts at `position`; -1 for none.
int TKlsScript::VariableAt(const QString &text, qsizetype position) const {
  int first = -1;
  // Each prefix up to the longest known name is looked up, and the lowest index wins. If "$ab" has
  // index 0 and "$a" index 1, the text "$ab" finds 1 at length two, then 0 at length three.
  if (text[position] == u'$') {
    const qsizetype longest = std::min<qsizetype>(FLongestName, text.size() - position);
    for (qsizetype length = 1; length <= longest; ++length) {
      const auto found =
          FVariableIndex.constFind(QString::fromRawData(text.constData() + position, length));
      if (found != FVariableIndex.constEnd() && (first < 0 || found.value() < first))
        first = found.value();
    }
  }
  for (int index : FOtherNames) {
    const QString &name = Variables[index].Name;
    // An empty name would match everywhere and move SubstituteInto forward by nothing, so its loop
    // would not end.
    if (!name.isEmpty() && (first < 0 || index < first) &&
        QStringView(text).mid(position).startsWith(name))
      first = index;
  }
  return first;
}

void TKlsScript::RebuildVariableIndex() {
  FVariableIndex.clear();
  FOtherNames.clear();
  FLongestName = 0;
  for (int i = 0; i < int(Variables.size()); ++i) IndexVariable(i);
}

void TKlsScript::IndexVariable(int index) {
  const QString &name = Variables[index].Name;
  // A repeated name goes to FOtherNames although it starts with "$"; this keeps the two sizes
  // adding up to the number of variables and leaves the earliest index in the hash.
  if (name.startsWith(u'$') && !FVariableIndex.contains(name)) {
    FVariableIndex.insert(name, index);
    FLongestName = std::max<qsizetype>(FLongestName, name.size());
  } else {
    FOtherNames.push_back(index);
  }
}

// Only the right side of an assignment is substituted; whether the text is
// one is decided once, on the text as written.
QString TKlsScript::SubstituteVariables(const QString &text) {
  if (Variables.empty())
    return text;
  const int equals =
      FindOutsideBrackets(text, QStringLiteral("="), QStringLiteral("("), QStringLiteral(")"));
  const bool assignment = equals != 0 && !text.contains(QStringLiteral("==")) &&
                          !text.contains(QStringLiteral("#="));
  if (!assignment)
    return SubstituteInto(text);
  // The left side keeps its name: with $y holding 5, "$x = $y" becomes "$x = 5". Substituting
  // there would replace "$x" by its old value and lose the target.
  return text.left(equals) + u' ' + SubstituteInto(KlText::Trim(QStringView(text).mid(equals)));
}

void TKlsScript::ExecuteAssignment(QString &line) {
  if (!line.contains(u'$'))
    return;
  const int equals =
      FindOutsideBrackets(line, QStringLiteral("="), QStringLiteral("("), QStringLiteral(")"));
  if (equals == 0)
    return;
  // One less than the position leaves out the sign itself: for "$x = 5" left(3) is "$x " and
  // mid(4) is " 5".
  const QString name = KlText::Trim(QStringView(line).left(equals - 1));
  // The line was substituted once already; what it holds now (a call's
  // result, a variable's value) is stored as it is.
  const QString value = Unquote(KlText::Trim(QStringView(line).mid(equals)));
  if (!name.startsWith(u'$'))
    return;
  SetVariable(name, value);
  RefreshVarList();
  line.clear();
}

void TKlsScript::SetVariable(const QString &name, const QString &value) {
  if (FVariableIndex.size() + FOtherNames.size() != Variables.size())
    RebuildVariableIndex();
  // An existing variable is overwritten in place and so keeps its rank among overlapping names;
  // only a new name goes to the end.
  const auto found = FVariableIndex.constFind(name);
  if (found != FVariableIndex.constEnd()) {
    Variables[found.value()].Value = value;
    return;
  }
  for (int index : FOtherNames) {
    if (Variables[index].Name == name) {
      Variables[index].Value = value;
      return;
    }
  }
  Variables.push_back({name, value, 0});
  IndexVariable(int(Variables.size()) - 1);
}

QString TKlsScript::VariableValue(const QString &name, const QString &fallback) const {
  // A plain scan in creation order needs no index, so it is right even when the index is out of
  // date.
  for (const TVarInfo &variable : Variables)
    if (variable.Name == name)
      return variable.Value;
  return fallback;
}

void TKlsScript::CallUserFunction(const QString &callText) {
  const qsizetype open = callText.indexOf(u'(');
  // The last closing bracket ends the arguments, so brackets nested in them stay inside. Text
  // without an opening bracket is taken whole as the name.
  const qsizetype close = callText.lastIndexOf(u')');
  const QString name = open < 0 ? callText : callText.left(open);
  const QString argumentText =
      open < 0 || close <= open ? QString() : callText.mid(open + 1, close - open - 1);
  QStringList arguments;
  SplitArguments(argumentText, QStringLiteral(","), arguments);
  CallUserFunction(name, arguments);
}

void TKlsScript::CallUserFunction(const QString &name, const QStringList &arguments) {
  RunTopLevel([&] { RunUserFunction(name, arguments); });
}

void TKlsScript::RunUserFunction(const QString &name, const QStringList &arguments) {
  const QString callText = name + u'(' + JoinFields(arguments, QStringLiteral(","), true) + u')';
  TKlsCallDepth depth(*this, name, callText);
  // Cleared before the body runs, so a function that sets no result does not hand on that of an
  // earlier call.
  ReturnValue.clear();
  QStringList parameters;
  // A single empty argument stands for an empty list, so "f()" looks for a header without
  // parameters.
  if (!(arguments.size() == 1 && arguments[0].isEmpty())) {
    for (int i = 0; i < arguments.size(); ++i) {
      const QString variable = QStringLiteral("$var") + QString::number(i);
      SetVariable(variable, arguments[i]);
      parameters.append(variable);
    }
    RefreshVarList();
  }
  // The header is built from the argument count: f with two arguments looks for "function
  // f($var0,$var1)". A function is therefore found only under these parameter names and with this
  // count, and the first include file holding it wins.
  const QString header = QStringLiteral("function ") + name + u'(' + parameters.join(u',') + u')';
  const std::vector<QString> files = IncludeFiles;
  for (const QString &file : files) {
    QStringList body;
    if (LoadBlock(body, header, file)) {
      RunLines(body);
      return;
    }
  }
  ReportScriptError(QStringLiteral("NULL"), 4, callText);
}

bool TKlsScript::ExecuteControlBlock(const QString &line, int &index, const QStringList &lines,
                                     QStringList &block) {
  QString keyword;
  for (const char *candidate : {"switch", "if", "while"}) {
    if (line.startsWith(QLatin1String(candidate) + u'(')) {
      keyword = QLatin1String(candidate);
      break;
    }
  }
  if (keyword.isEmpty())
    return false;
  const QString opener = keyword + u'(';
  const QString closer = u'}' + keyword + u';';
  int opens = 0;
  int closes = 0;
  // Starting one before the header makes the first pass read the header itself, so opens is 1
  // before the end is tested. Only the same keyword is counted: two nested ifs end at the second
  // "}if;".
  int j = index - 1;
  while (!(opens > 0 && opens == closes)) {
    ++j;
    if (j >= lines.size()) {
      ReportScriptError(QStringLiteral("NULL"), 2, block.isEmpty() ? line : block.last());
      throw TKlsScriptFault("control block without its end");
    }
    block.append(lines[j]);
    if (lines[j].startsWith(opener))
      ++opens;
    else if (lines[j].startsWith(closer))
      ++closes;
  }
  index = j;
  if (keyword == QLatin1String("switch"))
    return ExecuteSwitch(block);
  if (keyword == QLatin1String("if"))
    return ExecuteIf(line, block);
  return ExecuteWhile(block);
}

bool TKlsScript::ExecuteIf(const QString &line, QStringList &block) {
  (void)line;
  std::vector<int> headers;
  int opens = 0;
  int closes = 0;
  for (int i = 0; i < block.size(); ++i) {
    const QString &current = block[i];
    if (current.startsWith(QStringLiteral("if(")))
      ++opens;
    if (current.startsWith(QStringLiteral("}if;")))
      ++closes;
    // A branch belongs to this if only while exactly one if is open. Inside a nested if, opens is
    // two ahead of closes, and its else lines are passed over.
    const bool branch = current.startsWith(QStringLiteral("}else if(")) ||
                        current.startsWith(QStringLiteral("}else{"));
    if (i == 0 || (branch && opens == closes + 1))
      headers.push_back(i);
  }
  const int last = int(block.size()) - 1;
  for (size_t h = 0; h < headers.size(); ++h) {
    const QString &header = block[headers[h]];
    const bool chosen =
        header.startsWith(QStringLiteral("}else{")) ||
        EvaluateCondition(TextBetween(header, QStringLiteral("("), QStringLiteral(")")), true);
    if (!chosen)
      continue;
    const int from = headers[h] + 1;
    const int to = h + 1 < headers.size() ? headers[h + 1] : last;
    block = block.mid(from, std::max(0, to - from));
    return true;
  }
  block.clear();
  return false;
}

bool TKlsScript::ExecuteSwitch(QStringList &block) {
  const QString value =
      SubstituteVariables(TextBetween(block.first(), QStringLiteral("("), QStringLiteral(")")));
  // The label must equal the whole line apart from letter case, so spacing and quotes count. The
  // lines up to the first "break;" are run; without a match nothing is.
  const QString label = QStringLiteral("case \"") + value + QStringLiteral("\":");
  qsizetype caseLine = -1;
  for (qsizetype i = 0; i < block.size() && caseLine < 0; ++i)
    if (block[i].compare(label, Qt::CaseInsensitive) == 0)
      caseLine = i;
  if (caseLine < 0)
    return false;
  block = block.mid(caseLine + 1);
  for (qsizetype i = 0; i < block.size(); ++i) {
    if (block[i].compare(QStringLiteral("break;"), Qt::CaseInsensitive) == 0) {
      block = block.mid(0, i);
      return true;
    }
  }
  return false;
}

bool TKlsScript::ExecuteWhile(QStringList &block) {
  // The unsubstituted condition is kept, because each pass must see the values the body has just
  // set.
  const QString raw = TextBetween(block.first(), QStringLiteral("("), QStringLiteral(")"));
  const QString opening = block.first();
  QString condition = SubstituteVariables(raw);
  block = block.mid(1, block.size() - 2);
  // Without a bound a condition that never turns false would freeze the
  // program; the running-time budget is checked by every line of the body.
  int passes = 0;
  while (EvaluateCondition(condition, true)) {
    // With a limit of 3 the body runs three times, and a condition still true at the fourth test
    // aborts.
    if (++passes > MaxWhilePasses)
      AbortScript(QStringLiteral("while"), opening,
                  QStringLiteral("while の繰り返しが上限（%1 回）に達したため、スクリプトを止めました。")
                      .arg(MaxWhilePasses));
    // Needed for an empty body too, since RunLines checks the clock only when it has a line.
    CheckRunBudget(opening);
    RunLines(block);
    condition = SubstituteVariables(raw);
  }
  return false;
}

namespace {

struct TComparison {
  QString Operator;
  qsizetype Position = -1;
};

TComparison FindComparison(const QString &piece) {
  static const std::array<QString, 8> operators = {
      QStringLiteral("=="),  QStringLiteral("!="),      QStringLiteral("inc"),
      QStringLiteral("exc"), QStringLiteral("include"), QStringLiteral("exclude"),
      QStringLiteral(">"),   QStringLiteral("<")};
  // The table's order decides, not the position in the text: "==" is taken even where "<" stands
  // further left.
  for (const QString &op : operators) {
    const qsizetype found = piece.indexOf(op);
    if (found < 0)
      continue;
    // "include" begins with "inc", so a hit is widened to the full word; otherwise "lude" would be
    // left in the right operand.
    if (op == QLatin1String("inc") && QStringView(piece).mid(found).startsWith(u"include"))
      return {QStringLiteral("include"), found};
    if (op == QLatin1String("exc") && QStringView(piece).mid(found).startsWith(u"exclude"))
      return {QStringLiteral("exclude"), found};
    return {op, found};
  }
  return {};
}

bool Compare(const QString &op, const QString &left, const QString &right) {
  if (op == QLatin1String("=="))
    return left == right;
  if (op == QLatin1String("!="))
    return left != right;
  if (op == QLatin1String("inc") || op == QLatin1String("include"))
    return left.contains(right);
  if (op == QLatin1String("exc") || op == QLatin1String("exclude"))
    return !left.contains(right);
  const int a = KlsToInt(left, 0);
  const int b = KlsToInt(right, 0);
  // Numbers are compared only if both sides are non-zero integers: "10" is greater than "9", but
  // against "9a" it is compared as text and comes first. A zero on either side also means text
  // order.
  const int order = a != 0 && b != 0 ? (a > b) - (a < b) : left.compare(right);
  return op == QLatin1String(">") ? order > 0 : order < 0;
}

}  // namespace

bool TKlsScript::EvaluateCondition(const QString &condition, bool caseSensitive) {
  QStringList pieces;
  bool all = true;
  if (condition.contains(QStringLiteral("&&"))) {
    SplitArguments(condition, QStringLiteral("&&"), pieces);
  } else if (condition.contains(QStringLiteral("||"))) {
    SplitArguments(condition, QStringLiteral("||"), pieces);
    all = false;
  } else {
    pieces = DataLines::Split(condition);
  }
  // The start value is the one that keeps the loop going: && begins true and stops at the first
  // false, || begins false and stops at the first true. "1 == 2 || 3 == 3" needs both pieces.
  bool result = all;
  for (QString piece : pieces) {
    if (result != all)
      break;
    TComparison comparison = FindComparison(piece);
    if (comparison.Position < 0) {
      // A piece without an operator is a truth test: "$flag" is read as "$flag == 1", so any value
      // but 1 fails.
      piece += QStringLiteral(" == 1");
      comparison = FindComparison(piece);
    }
    // The operator is located before the names still in the piece are replaced, so an operator
    // inside such a value stays part of the operand.
    QString left =
        Unquote(SubstituteVariables(KlText::Trim(QStringView(piece).left(comparison.Position))));
    QString right = Unquote(SubstituteVariables(
        KlText::Trim(QStringView(piece).mid(comparison.Position + comparison.Operator.size()))));
    if (!caseSensitive) {
      left = KlText::UpperCase(left);
      right = KlText::UpperCase(right);
    }
    result = Compare(comparison.Operator, left, right);
  }
  return result;
}
