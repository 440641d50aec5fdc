// Script menus: sections of a menu file built into menus item by item, the
// commands their items run, sub-menus built when first opened, the menu
// functions of "#=" lines and the style keywords of item lines.

#include "editor/view/NotePadView.h"
#include "markup/MarkupText.h"
#include "platform/DataFiles.h"
#include "platform/NativePath.h"
#include "script/KlsHost.h"
#include "script/KlsMenuDraw.h"
#include "script/KlsScript.h"
#include "script/KlsTextFile.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>

namespace {

// Menu results that have a script error of their own; the others are only
// shown as error items.
int MenuErrorCode(int code) {
  switch (code) {
    case -10: return 17;
    case -11: return 18;
    case -12: return 19;
    case -13: return 20;
    case -14: return 21;
    case -20: return 22;
    case -21: return 23;
    case -30: return 24;
    case -31: return 25;
    case -32: return 26;
    case -33: return 27;
    case -40: return 28;
    case -50: return 29;
    case -51: return 30;
    case -52: return 31;
    case -60: return 32;
    // Codes without a case, such as MenuRecursion, are logged as 10. A new result code needs its
    // own case to be told apart in the log.
    default: return 10;
  }
}

// The item whose sub-menu a menu is.
constexpr const char *OwnerItemProperty = "klsOwnerItem";

// A section that is already being built higher up the chain.
constexpr int MenuRecursion = -15;

bool IsWholeLine(const QString &line, const QString &text) {
  // The line is not trimmed, so a marker with spaces around it does not count.
  return line.compare(text, Qt::CaseInsensitive) == 0;
}

qsizetype IndexOfLine(const QStringList &lines, const QString &text, qsizetype from = 0) {
  // The result is an index into the whole list, not a distance from "from"; a start past the end
  // simply gives -1.
  for (qsizetype i = from; i < lines.size(); ++i)
    if (IsWholeLine(lines[i], text))
      return i;
  return -1;
}

// Number of "#" characters the text starts with.
int HashCount(const QString &text) {
  int count = 0;
  while (count < text.size() && text[count] == u'#') ++count;
  return count;
}

}  // namespace

QString TKlsScript::ResolveMenuFile(const QString &file, const QString &currentFile) {
  // An empty or absolute name comes back unchanged. Otherwise "sub/a.txt" named in
  // "C:/menus/main.txt" becomes "C:/menus/sub/a.txt".
  if (file.isEmpty() || QDir::isAbsolutePath(file) || currentFile.isEmpty())
    return file;
  return QFileInfo(currentFile).dir().filePath(file);
}

TKlsMenu *TKlsScript::NewMenu(QWidget *parent) {
  return new TKlsMenu(*this, parent);
}

QWidget *TKlsScript::ItemMenu(QAction *item) {
  if (!item->menu()) {
    auto *menu = NewMenu(MainForm());
    // ExecuteMenuFunction reads this property back to find the item that "#=Execute" should style.
    menu->setProperty(OwnerItemProperty, QVariant::fromValue<QObject *>(item));
    item->setMenu(menu);
    // QAction does not own the menu set on it, and this menu's parent is the main form, so without
    // the connection it would outlive its item.
    QObject::connect(item, &QObject::destroyed, menu, &QObject::deleteLater);
  }
  return item->menu();
}

// A menu, menu bar or action as target is filled and not shown; for anything else, null included,
// the shared popup is filled and opened at the mouse or at the editor's caret.
void TKlsScript::ShowScriptMenu(QObject *target, const QString &file, const QString &name) {
  // The popup is emptied at the next request rather than when it closes, so the commands of its
  // items are still there when a click runs them.
  ClearMenuItems(ScriptPopup.get());
  const QString path = ResolveMenuFile(file, CurrentFile);
  if (auto *menu = qobject_cast<QMenu *>(target)) {
    BuildScriptMenu(menu, path, name, 0, 1);
    return;
  }
  if (auto *bar = qobject_cast<QMenuBar *>(target)) {
    BuildScriptMenu(bar, path, name, 0, 1);
    return;
  }
  if (auto *item = qobject_cast<QAction *>(target)) {
    BuildScriptMenu(ItemMenu(item), path, name, 0, 1);
    return;
  }
  BuildScriptMenu(ScriptPopup.get(), path, name, 0, 1);
  QPoint point = QCursor::pos();
  if (auto *editor = qobject_cast<TNotePad *>(target)) {
    const QRect caret = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    point = editor->viewport()->mapToGlobal(caret.topLeft());
    point.rx() -= 20;
    // Inside a tag or CSS the menu moves down by about one line, so that it does not cover the
    // text being typed.
    if (Caret.InTag || Caret.InCss)
      point.ry() += editor->Options().Font.pointSize() + editor->Options().LineMargin + 2;
  }
  FHost.PopupMenu(ScriptPopup.get(), point);
}

// "start" is the first line to read within the chosen block and "level" the number of "#" its
// items carry. A complete section is built with 0 and 1; SubMenuClick passes the values stored for
// its item.
void TKlsScript::BuildScriptMenu(QWidget *parent, const QString &file, const QString &name,
                                 int start, int level) {
  const QString key = QFileInfo(file).absoluteFilePath() + u'\n' + name.toUpper();
  // The key joins absolute path and upper-case name, so the same section is recognised however it
  // was written. A section that includes itself, directly or through others, ends in an error item
  // instead of endless recursion.
  if (FMenusBeingBuilt.contains(key) || FMenusBeingBuilt.size() >= MaxMenuDepth) {
    ReportMenuError(parent, MenuRecursion, name);
    return;
  }
  QStringList lines;
  const int result = ReportMenuError(parent, LoadMenuBlock(lines, file, name), name);
  if (result != 1)
    return;
  FMenusBeingBuilt.append(key);
  BuildMenuItems(file, name, parent, lines, start, level);
  // The key must go once the items exist: a sub-menu filled on opening uses the same file and
  // section as its parent and would otherwise be refused as recursion.
  FMenusBeingBuilt.removeLast();
}

// Returns 1, or -14 for a missing file, -10 for a missing section, -11 for no "#!START", -12 when
// no condition holds and -13 for no "#!END". On success "lines" holds just the item lines, so line
// numbers count from the start of the chosen block.
int TKlsScript::LoadMenuBlock(QStringList &lines, const QString &file, const QString &name) {
  lines.clear();
  if (!NativePath::Stat(file).IsFile)
    return -14;
  QStringList fileLines;
  KlsTextFile::ReadLines(file, fileLines);
  const qsizetype header = IndexOfLine(fileLines, u'[' + name.toUpper() + u']');
  if (header < 0)
    return -10;
  // A section runs to the next line that begins with "[", or to the end of the file.
  const auto blockEnd = std::find_if(fileLines.cbegin() + header + 1, fileLines.cend(),
                                     [](const QString &line) { return line.startsWith(u'['); });
  lines = QStringList(fileLines.cbegin() + header + 1, blockEnd);
  // Positions move forward only: a block of many conditions is read once.
  qsizetype startLine = IndexOfLine(lines, QStringLiteral("#!START"));
  if (startLine < 0)
    return -11;
  qsizetype body = 0;
  for (;;) {
    body = startLine + 1;
    // A block without a "#&" line has no condition and is taken at once, so it can serve as the
    // last, default choice. With "#&" the first block whose condition holds wins, and its
    // condition line is skipped.
    if (body >= lines.size() || !lines[body].startsWith(QLatin1String("#&")))
      break;
    const QString condition = SubstituteVariables(lines[body].mid(2));
    if (EvaluateCondition(condition, true)) {
      ++body;
      break;
    }
    startLine = IndexOfLine(lines, QStringLiteral("#!START"), body);
    if (startLine < 0)
      return -12;
  }
  lines = lines.mid(body);
  if (IndexOfLine(lines, QStringLiteral("#!END")) < 0)
    return -13;
  QString text = lines.join(QStringLiteral("\r\n"));
  const qsizetype end = text.indexOf(QLatin1String("#!END"));
  if (end >= 0)
    text.truncate(end);
  lines = text.split(QStringLiteral("\r\n"));
  // Cutting at the start of the end line leaves a trailing line break, which splits into an empty
  // last entry; BuildMenuItems would report that as error -20.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return 1;
}

// The line is split into fields as written; only then are variables put into
// the caption, the style keywords and the menu functions, so that a value can
// never add a field. Command fields stay as written and run on click.
void TKlsScript::BuildMenuItems(const QString &file, const QString &name, QWidget *parent,
                                QStringList &lines, int start, int level) {
  for (int i = start; i < lines.size(); ++i) {
    // More items than a screen can show: the file is damaged.
    if (parent->actions().size() >= DataFiles::MaxScriptMenuItems) {
      DataFiles::ReportDamaged(file, DataFiles::TDamage::TooManyEntries);
      return;
    }
    CheckRunBudget(lines[i]);
    if (lines[i].trimmed().isEmpty()) {
      ReportMenuError(parent, -20, lines[i]);
      continue;
    }
    QStringList fields;
    SplitMenuFields(lines[i], QStringLiteral(","), fields);
    const QString first = fields.value(0);
    const int hashes = HashCount(first);
    if (hashes > level)
      continue;
    if (hashes < level)
      return;
    // The last "#" of the prefix stands at level - 1, so "#!" is found at 0 on level 1 and at 1 in
    // "##!" on level 2. The same test recognises "#=" below.
    if (first.indexOf(QLatin1String("#!")) == level - 1) {
      ReportMenuError(parent, ExecuteMenuControl(parent, fields, level), lines[i]);
      continue;
    }
    if (first.indexOf(QLatin1String("#=")) == level - 1) {
      ReportMenuError(parent, ExecuteMenuFunction(file, parent, fields, level), lines[i]);
      continue;
    }
    const QString written = first.mid(level);
    const qsizetype question = written.indexOf(u'?');
    const QString caption = SubstituteVariables(question < 0 ? written : written.left(question));
    int image = -1;
    if (question >= 0) {
      bool ok = false;
      // "Open?12" gives the caption "Open" and image 12. At most three characters after the last
      // "?" are read, and anything that is not a number means no image.
      const int value = written.mid(written.lastIndexOf(u'?') + 1, 3).toInt(&ok);
      image = ok ? value : -1;
    }
    auto *item = new QAction(caption, parent);
    item->setProperty(TKlsMenu::ImageIndexProperty, image);
    if (image >= 0)
      item->setIcon(FHost.MenuImage(image));
    parent->addAction(item);
    fields.removeFirst();
    // An item with just a caption gets no command and no connection, so clicking it does nothing.
    if (fields.isEmpty())
      continue;
    if (fields.first() == QLatin1String("*")) {
      fields.removeFirst();
      ApplyMenuStyle(item, file, fields);
      TKlsMenuCommand command;
      command.SubMenu = true;
      command.File = file;
      command.Section = name;
      // The sub-menu's lines start right after this one. The position is stored instead of the
      // lines, and SubMenuClick loads the section again when the menu opens.
      command.Line = i + 1;
      command.Level = level + 1;
      command.Text = file + u',' + name + u',' + QString::number(i + 1) + u',' +
                     QString::number(level + 1);
      item->setData(AddMenuCommand(command));
      auto *sub = qobject_cast<TKlsMenu *>(ItemMenu(item));
      // A placeholder that keeps the menu from being empty before its first opening; SubMenuClick
      // hides it.
      sub->addAction(QString());
      // Single shot, because a second run would append the same items again.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [this, item] { SubMenuClick(item); },
                       Qt::SingleShotConnection);
      continue;
    }
    ApplyMenuStyle(item, file, fields);
    TKlsMenuCommand command;
    // ApplyMenuStyle has removed the style keywords by now, so what is left are the statements to
    // run, in the order written.
    command.Text = JoinFields(fields, QStringLiteral(","), false);
    for (const QString &field : fields) command.Calls.push_back({field, {}, {}});
    item->setData(AddMenuCommand(command));
    QObject::connect(item, &QAction::triggered, item, [this, item] { MenuItemClick(item); });
  }
}

// A context menu is built at every right click: the entries of its deleted
// items go, or they would pile up for as long as the program runs.
void TKlsScript::ReleaseMenuCommand(const QAction *item) {
  // The conversion flag tells an item without a command, whose data is unset, from one whose
  // stored index is 0.
  bool ok = false;
  const int index = -item->data().toInt(&ok);
  if (ok && !item->isSeparator())
    MenuCommands.erase(index);
}

int TKlsScript::AddMenuCommand(TKlsMenuCommand command) {
  // The index comes from a running counter and not from the map's size, so erasing an entry does
  // not hand its number to the next item. It is stored negated, and readers negate it again.
  const int index = MenuCommandCount++;
  MenuCommands.emplace(index, std::move(command));
  return -index;
}

int TKlsScript::ReportMenuError(QWidget *parent, int code, const QString &text) {
  // Results of 1 or more pass through untouched, so callers can wrap a call in this method and
  // still use its result.
  if (code >= 1)
    return code;
  if (code < 0)
    ReportScriptError(QStringLiteral("NULL"), MenuErrorCode(code), text);
  if (!parent)
    return code;
  auto *item = new QAction(QStringLiteral("メニュー構築エラー(") + QString::number(code) +
                               QStringLiteral(")\r\nスクリプトアシストにログ追加"),
                           parent);
  item->setEnabled(false);
  item->setProperty(TKlsMenu::ImageIndexProperty, 12);
  auto style = std::make_unique<TMenuDrawStyle>(item);
  style->Text = item->text();
  style->FontSize = 8;
  style->Width = 150;
  style->Height = 28;
  // 255 is pure red in the 0x00BBGGRR order. Both looks get it, so the message stays red under the
  // selection.
  style->Normal->FontColor = 255;
  style->Selected->FontColor = 255;
  item->setProperty(TKlsMenu::DrawKindProperty, int(kdOwnerDraw));
  DrawStyles.push_back(std::move(style));
  parent->addAction(item);
  return code;
}

void TKlsScript::SplitMenuFields(const QString &text, const QString &separator,
                                 QStringList &list) {
  list.clear();
  QString rest = text;
  for (qsizetype sep = rest.indexOf(separator); sep >= 0; sep = rest.indexOf(separator)) {
    const qsizetype open = rest.indexOf(u'(');
    const qsizetype close = rest.indexOf(u')');
    QString field;
    // True when the separator lies inside the first pair of parentheses; the field then runs to
    // the next separator after ")". "A(1,2),B" has "(" at 1, the comma at 3 and ")" at 5, so it is
    // cut at 6 into "A(1,2)" and "B".
    if (open >= 0 && close >= 0 && !(open < close && close < sep) && !(open < close && sep < open)) {
      const qsizetype next = rest.indexOf(separator, close + 1);
      field = next < 0 ? rest : rest.left(next);
      rest = next < 0 ? QString() : rest.mid(next + separator.size());
    } else {
      field = rest.left(sep);
      rest = rest.mid(sep + separator.size());
    }
    list.append(field.trimmed());
    // A separator at the very end adds no empty field, while one in the middle does: "a," gives
    // one field and "a,,b" gives three.
    if (rest.isEmpty())
      return;
  }
  if (!rest.isEmpty())
    list.append(rest.trimmed());
}

int TKlsScript::ExecuteMenuControl(QWidget *parent, const QStringList &fields, int level) {
  // The bare mark is the one control line known here and adds a separator; anything after "#!" is
  // error -40.
  if (fields.value(0).mid(level - 1) != QLatin1String("#!"))
    return -40;
  AddMenuSeparator(parent);
  return 1;
}

QAction *TKlsScript::AddMenuSeparator(QWidget *parent) {
  auto *item = new QAction(parent);
  item->setSeparator(true);
  parent->addAction(item);
  return item;
}

void TKlsScript::MenuItemClick(QAction *item) {
  const int index = -item->data().toInt();
  const auto found = MenuCommands.find(index);
  if (found == MenuCommands.end())
    return;
  // Copied because a statement can clear the menu and thereby erase this command while the loop is
  // still running.
  const std::vector<TKlsMenuCall> calls = found->second.Calls;
  for (const TKlsMenuCall &call : calls) RunMenuCall(call);
}

void TKlsScript::RunMenuCall(const TKlsMenuCall &call) {
  // A call without a name carries a plain statement, and a blank one is skipped. A named call is
  // dispatched with its arguments and logged under the part after the last dot, so "a.b" is logged
  // as "b".
  if (call.Name.isEmpty()) {
    if (!call.Statement.trimmed().isEmpty())
      ExecuteStatement(call.Statement);
    return;
  }
  RunTopLevel([&] {
    QString callText = call.Name + u'(' + JoinFields(call.Arguments, QStringLiteral(","), true) + u')';
    DispatchCall(callText, call.Name, call.Arguments, call.Name.contains(u'.'));
    AddCallingLog(QStringLiteral("function"), call.Name.mid(call.Name.lastIndexOf(u'.') + 1),
                  JoinFields(call.Arguments, QStringLiteral(","), true));
  });
}

void TKlsScript::SubMenuClick(QAction *item) {
  const int index = -item->data().toInt();
  const auto found = MenuCommands.find(index);
  if (found == MenuCommands.end() || !item->menu())
    return;
  // Copied for the same reason as in MenuItemClick: building the menu adds to MenuCommands and can
  // run statements.
  const TKlsMenuCommand command = found->second;
  const QList<QAction *> children = item->menu()->actions();
  if (!children.isEmpty())
    children.first()->setVisible(false);
  RunTopLevel([&] {
    BuildScriptMenu(item->menu(), command.File, command.Section, command.Line, command.Level);
  });
}

// Works from the innermost sub-menu outwards. An item's style and command are dropped before the
// item is deleted, as both are looked up through it. Actions with another parent are taken out of
// the menu but not deleted.
void TKlsScript::ClearMenuItems(QWidget *menu) {
  if (!menu)
    return;
  const QList<QAction *> items = menu->actions();
  for (QAction *item : items) {
    if (QMenu *sub = item->menu()) {
      ClearMenuItems(sub);
      // Sub-menus from ItemMenu belong to the main form, so deleting this menu would not remove
      // them.
      if (sub->parent() != menu)
        sub->deleteLater();
    }
    RemoveDrawStyle(item);
    ReleaseMenuCommand(item);
    menu->removeAction(item);
    if (item->parent() == menu)
      delete item;
  }
}

int TKlsScript::ExecuteMenuFunction(const QString &file, QWidget *parent, const QStringList &fields,
                                    int level) {
  const QString first = fields.value(0);
  const qsizetype open = first.indexOf(u'(');
  // The last ")" closes the call, so arguments may contain parentheses. They are separated by "|",
  // which leaves commas free for use inside them.
  const qsizetype close = first.lastIndexOf(u')');
  if (open < 0 || close < 0)
    return -30;
  QStringList arguments;
  SplitMenuFields(first.mid(open + 1, close - open - 1), QStringLiteral("|"), arguments);
  const auto startsHere = [&](const char *function) {
    return first.indexOf(QLatin1String(function)) == level - 1;
  };
  const auto value = [&](int i) { return SubstituteVariables(arguments.value(i)); };
  // A referenced section is read from its first line at level 1, whatever the level of this line,
  // and its items join this same menu. BuildScriptMenu reports its own errors, so the callers
  // return 1.
  const auto buildReference = [&](const QString &reference) {
    QString refFile;
    QString refName;
    SplitMenuReference(reference, file, refFile, refName);
    BuildScriptMenu(parent, ResolveMenuFile(refFile, file), refName, 0, 1);
  };
  if (startsHere("#=DefaultMenu") || startsHere("#=AddDefaultMenuIf")) {
    if (arguments.isEmpty())
      return -33;
    QString menuName = value(0);
    if (startsHere("#=AddDefaultMenuIf")) {
      // A condition that does not hold is a normal outcome: nothing is added and no error appears.
      if (!EvaluateCondition(value(0), true))
        return 1;
      if (arguments.size() < 2)
        return -33;
      menuName = value(1);
    }
    return FindDefaultMenu(menuName.trimmed(), parent) ? 1 : -32;
  }
  // Must be tested before "#=AddMenu", which is a prefix of it and would match these lines too.
  if (startsHere("#=AddMenuIf")) {
    if (arguments.isEmpty())
      return -33;
    if (!EvaluateCondition(value(0), true))
      return 1;
    if (arguments.size() < 2)
      return -33;
    // Any result of 1 or more counts as success, so a reference that starts with "#" is passed
    // over without an error item.
    if (arguments[1].startsWith(u'#'))
      return 2;
    buildReference(value(1));
    return 1;
  }
  if (startsHere("#=AddMenu")) {
    if (arguments.isEmpty())
      return -33;
    buildReference(value(0));
    return 1;
  }
  if (startsHere("#=Execute")) {
    if (arguments.isEmpty())
      return -33;
    QStringList rest = arguments;
    auto *owner = qobject_cast<QAction *>(parent->property(OwnerItemProperty).value<QObject *>());
    // Inside a sub-menu the style keywords apply to the item that opens it. A top-level menu has
    // no such item, so there they are dropped and cannot be run as a statement.
    if (owner)
      ApplyMenuStyle(owner, file, rest);
    else
      rest.removeIf([](const QString &field) { return field.startsWith(QLatin1String("Menu")); });
    if (!rest.isEmpty())
      ExecuteStatement(rest.first());
    return 1;
  }
  return -31;
}

void TKlsScript::SplitMenuReference(const QString &reference, const QString &currentFile,
                                    QString &file, QString &name) {
  // "sub.txt->Edit" gives file "sub.txt" and name "Edit"; a bare "Edit" means a section of the
  // current file.
  const qsizetype arrow = reference.indexOf(QLatin1String("->"));
  if (arrow < 0) {
    file = currentFile;
    name = reference;
    return;
  }
  file = reference.left(arrow);
  name = reference.mid(arrow + 2);
}

// Takes each style keyword it knows out of the list and leaves the rest in order, so the callers
// can treat what remains as commands.
void TKlsScript::ApplyMenuStyle(QAction *item, const QString &file, QStringList &fields) {
  for (qsizetype i = 0; i < fields.size();) {
    const QString field = fields[i];
    const auto is = [&](const char *keyword) { return field.startsWith(QLatin1String(keyword)); };
    const auto inner = [&] {
      const qsizetype open = field.indexOf(u'(');
      const qsizetype close = field.indexOf(u')');
      // Without parentheses the whole field, keyword included, serves as the argument.
      QString text = open < 0 || close < 0 ? field : field.mid(open + 1, close - open - 1);
      return SubstituteVariables(text.remove(u'"'));
    };
    if (is("MenuOwnerDraw") || is("MenuImageDraw")) {
      CreateDrawStyle(item, SubstituteVariables(field), file);
    } else if (is("MenuDisabled")) {
      item->setEnabled(false);
    } else if (is("MenuChecked")) {
      item->setCheckable(true);
      item->setChecked(true);
    } else if (is("MenuUnchecked")) {
      item->setChecked(false);
    } else if (is("MenuBarBreak") || is("MenuBreak")) {
      // Qt menus lay out their own columns: a break is kept as a mark only.
      item->setProperty("klsBreak", is("MenuBarBreak") ? 2 : 1);
    } else if (is("MenuColorList")) {
      const QString text = inner();
      const qsizetype comma = text.indexOf(u',');
      const QString kind = comma < 0 ? QString() : text.left(comma).trimmed();
      // "MenuColorList(CSS,color)" selects the CSS kind with attribute "color"; without a comma
      // the text is the attribute and the kind stays empty.
      const QString attribute = (comma < 0 ? text : text.mid(comma + 1)).trimmed();
      BuildColorListMenu(item, kind == QLatin1String("CSS"), attribute);
    } else if (is("MenuTargetList")) {
      BuildTargetListMenu(item, inner());
    } else {
      ++i;
      continue;
    }
    // The next field moves into this position, so the index advances just for fields that are
    // kept.
    fields.removeAt(i);
  }
}
