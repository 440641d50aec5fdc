#include "markup/MarkupText.h"
#include "script/KlsScript.h"
#include "script/KlsTextFile.h"

#include <array>

int KlsToInt(const QString &text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

int KlsToIntOrFault(const QString &text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok)
    throw TKlsScriptFault("not an integer");
  return value;
}

// The outermost entry into the interpreter starts the running-time budget
// and turns an abort into the fatal-error box; nested entries pass it on.
class TKlsRunScope {
 public:
  explicit TKlsRunScope(TKlsScript &script) : FScript(script) {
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
    if (++FScript.FCallDepth > FScript.MaxCallDepth) {
      --FScript.FCallDepth;
      FScript.AbortScript(name, callText);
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
  FScript.FModalMilliseconds += FTimer.elapsed();
}

void TKlsScript::RunTopLevel(const std::function<void()> &body) {
  TKlsRunScope scope(*this);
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

void TKlsScript::AbortScript(const QString &object, const QString &line) {
  ReportScriptError(object, 3, line);
  throw TKlsScriptAbort("script stopped");
}

void TKlsScript::CheckRunBudget(const QString &line) {
  if (FRunDepth > 0 && FRunTimer.elapsed() - FModalMilliseconds > MaxRunMilliseconds)
    AbortScript(QStringLiteral("NULL"), line);
}

void TKlsScript::CheckTextLength(const QString &text, const QString &line) {
  if (text.size() > MaxTextLength)
    AbortScript(QStringLiteral("NULL"), line.left(200));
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
      if (ExecuteControlBlock(line, i, lines, block)) {
        RunLines(block);
      } else {
        RunStatement(line);
      }
    } catch (const TKlsScriptAbort &) {
      throw;
    } catch (...) {
      ReportScriptError(QStringLiteral("NULL"), 3, line);
      ShowFatalErrorBox();
      return;
    }
  }
}

void TKlsScript::RunStatement(QString &line) {
  ExecuteCall(line);
  if (FindOutsideBrackets(line, QStringLiteral("="), QStringLiteral("("), QStringLiteral(")")) != 0)
    ExecuteAssignment(line);
}

// The shape of a statement (call or not, the callee, where each argument
// begins and ends) is read from the line as written; variables are then
// substituted into the callee's name and into each argument on its own, so a
// value taken from a document stays one argument and never becomes a call.
bool TKlsScript::ExecuteCall(QString &line) {
  const QString written = line;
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
  const QString writtenArguments = call.mid(open + 1, call.size() - open - 2);
  QStringList arguments;
  SplitArguments(writtenArguments, QStringLiteral(","), arguments);
  for (QString &argument : arguments) argument = SubstituteInto(argument);
  const QString argumentText = SubstituteInto(writtenArguments);
  QString callText = name + u'(' + argumentText + u')';

  const bool handled = DispatchCall(callText, name, arguments, objectCall);
  line = left.isEmpty() ? callText : left + u' ' + callText;
  AddCallingLog(QStringLiteral("function"), name.mid(name.lastIndexOf(u'.') + 1), argumentText);
  return handled;
}

// An object call names a method of the object its path names; any other
// call is a built-in or a user function.
bool TKlsScript::DispatchCall(QString &callText, const QString &name, const QStringList &arguments,
                              bool objectCall) {
  const qsizetype dot = name.lastIndexOf(u'.');
  if (!objectCall)
    return CallBuiltin(callText, name, arguments);
  return CallObjectMethod(callText, name.left(dot), name.mid(dot + 1), arguments);
}

QString TKlsScript::SubstituteInto(const QString &text) {
  QString result = text;
  for (int k = FirstVariableIn(result, 0); k >= 0; k = FirstVariableIn(result, k + 1))
    ReplaceVariable(result, Variables[k], text);
  return result;
}

// At most 100 replacements of one variable in one text, which bounds values
// that hold their own name: the value goes in front of the name, then the
// first occurrence of the name goes.
void TKlsScript::ReplaceVariable(QString &target, const TVarInfo &variable, const QString &origin) {
  for (int count = 0; count < 100; ++count) {
    const qsizetype found = target.indexOf(variable.Name);
    if (found < 0)
      break;
    CheckRunBudget(origin);
    target.insert(found, variable.Value);
    target.remove(target.indexOf(variable.Name), variable.Name.size());
    CheckTextLength(target, origin);
  }
}

// Variables are substituted in their order of creation, each into the text
// as the earlier ones left it. Rather than search the text for every name,
// the names that start at each "$" of the text are looked up, which finds the
// next variable to substitute at the cost of the text, not of the number of
// variables.
int TKlsScript::FirstVariableIn(const QString &text, int from) {
  if (FVariableIndex.size() + FOtherNames.size() != Variables.size())
    RebuildVariableIndex();
  int first = -1;
  auto consider = [&](int index) {
    if (index >= from && (first < 0 || index < first))
      first = index;
  };
  for (qsizetype p = text.indexOf(u'$'); p >= 0; p = text.indexOf(u'$', p + 1)) {
    const qsizetype longest = std::min<qsizetype>(FLongestName, text.size() - p);
    for (qsizetype length = 1; length <= longest; ++length) {
      const auto found =
          FVariableIndex.constFind(QString::fromRawData(text.constData() + p, length));
      if (found != FVariableIndex.constEnd())
        consider(found.value());
    }
  }
  for (int index : FOtherNames)
    if (text.contains(Variables[index].Name))
      consider(index);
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
  if (name.startsWith(u'$') && !FVariableIndex.contains(name)) {
    FVariableIndex.insert(name, index);
    FLongestName = std::max<qsizetype>(FLongestName, name.size());
  } else {
    FOtherNames.push_back(index);
  }
}

QString TKlsScript::SubstituteVariables(const QString &text) {
  // Whether the text is an assignment is decided anew before every variable,
  // since a substituted value may bring in or take away an "="; only the
  // right side of an assignment is substituted.
  QString result = text;
  auto split = [&](QString &target) {
    const int equals =
        FindOutsideBrackets(result, QStringLiteral("="), QStringLiteral("("), QStringLiteral(")"));
    const bool assignment = equals != 0 && !result.contains(QStringLiteral("==")) &&
                            !result.contains(QStringLiteral("#="));
    target = assignment ? KlText::Trim(QStringView(result).mid(equals)) : result;
    return assignment ? equals : 0;
  };
  for (int k = 0;; ++k) {
    QString target;
    const int equals = split(target);
    k = FirstVariableIn(target, k);
    if (k < 0)
      break;
    ReplaceVariable(target, Variables[k], text);
    result = equals != 0 ? result.left(equals) + u' ' + target : target;
  }
  if (!Variables.empty()) {
    QString right;
    const int equals = split(right);
    if (equals != 0)
      result = result.left(equals) + u' ' + right;
  }
  return result;
}

void TKlsScript::ExecuteAssignment(QString &line) {
  if (!line.contains(u'$'))
    return;
  const int equals =
      FindOutsideBrackets(line, QStringLiteral("="), QStringLiteral("("), QStringLiteral(")"));
  if (equals == 0)
    return;
  const QString name = KlText::Trim(QStringView(line).left(equals - 1));
  QString value = KlText::Trim(QStringView(line).mid(equals));
  value = Unquote(value);
  if (value.contains(u'$'))
    value = SubstituteVariables(value);
  if (!name.startsWith(u'$'))
    return;
  SetVariable(name, value);
  RefreshVarList();
  line.clear();
}

void TKlsScript::SetVariable(const QString &name, const QString &value) {
  if (FVariableIndex.size() + FOtherNames.size() != Variables.size())
    RebuildVariableIndex();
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
  for (const TVarInfo &variable : Variables)
    if (variable.Name == name)
      return variable.Value;
  return fallback;
}

void TKlsScript::CallUserFunction(const QString &callText) {
  const qsizetype open = callText.indexOf(u'(');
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
  ReturnValue.clear();
  QStringList parameters;
  if (!(arguments.size() == 1 && arguments[0].isEmpty())) {
    for (int i = 0; i < arguments.size(); ++i) {
      const QString variable = QStringLiteral("$var") + QString::number(i);
      SetVariable(variable, arguments[i]);
      parameters.append(variable);
    }
    RefreshVarList();
  }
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
  const QString raw = TextBetween(block.first(), QStringLiteral("("), QStringLiteral(")"));
  const QString opening = block.first();
  QString condition = SubstituteVariables(raw);
  block = block.mid(1, block.size() - 2);
  // Without a bound a condition that never turns false would freeze the
  // program; the running-time budget is checked by every line of the body.
  int passes = 0;
  while (EvaluateCondition(condition, true)) {
    if (++passes > MaxWhilePasses)
      AbortScript(QStringLiteral("while"), opening);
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
  for (const QString &op : operators) {
    const qsizetype found = piece.indexOf(op);
    if (found < 0)
      continue;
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
    pieces = KlsTextFile::SplitLines(condition);
  }
  bool result = all;
  for (QString piece : pieces) {
    if (result != all)
      break;
    TComparison comparison = FindComparison(piece);
    if (comparison.Position < 0) {
      piece += QStringLiteral(" == 1");
      comparison = FindComparison(piece);
    }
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
