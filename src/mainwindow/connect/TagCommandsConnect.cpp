/*
 * Connects the main window's tag menu items and tool buttons to the tag commands, and lends those
 * commands the window's services. ConnectTagCommands makes one host object as a child of the
 * window; the host holds the editor view and the command object that the connected handlers call.
 * The services go into the shared tag environment, where the first provider wins and the host
 * takes back only what it set itself. It must run after the style tools have filled in their part
 * of that environment, because the DIV and SPAN items are connected only if the style picker is
 * already there.
 */
#include "mainwindow/connect/TagCommandsConnect.h"

#include "mainwindow/frame/TKestline.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "tags/commands/TagCommands.h"
#include "tags/dialogs/TagDialogPattern.h"
#include "tags/commands/TagEnvironment.h"

#include <QObject>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Owns the editor view and the commands for as long as the window lives.
class TTagCommandsHost : public QObject {
 public:
  // The caller must have checked window.HtmlMethod, which is dereferenced here. Passing the window
  // as QObject parent makes it the owner, so nobody deletes the host by hand.
  TTagCommandsHost(TKestline &window, TNotePad &memo)
      : QObject(&window), Editor(memo), Commands(*window.HtmlMethod, Editor, &window) {
    setObjectName(u"TagCommandsHost"_s);
  }
  // The services this window gave the environment point at it: they go with
  // it, so that a later window (as in tests) provides its own.
  ~TTagCommandsHost() override {
    // The destructor body runs before the members are destroyed, so the environment has let go of
    // Editor while it still exists.
    for (const auto &withdraw : Withdraw) withdraw();
  }
  // Must stay declared before Commands: members are built in declaration order and destroyed in
  // reverse, and Commands is constructed with this editor.
  TNotePadMarkupEditor Editor;
  TTagCommands Commands;
  // One entry for each service that Provide really set. Each entry refers to the service's member
  // in place, so that member has to outlive the host.
  std::vector<std::function<void()>> Withdraw;
};

using THandler = void (TTagCommands::*)();

// Pairs a menu item's name with the member function it runs; the object is supplied later, when
// ConnectItems binds the two.
struct TCommandItem {
  const char *Item;
  THandler Handler;
};

// Menu items and tool buttons that share a handler are listed once each.
const TCommandItem CommandItems[] = {
    {"TagComment", &TTagCommands::TagCommentClick},
    {"BaseInsertComment", &TTagCommands::TagCommentClick},
    {"TagA", &TTagCommands::TagAClick},
    {"BaseTagA", &TTagCommands::TagAClick},
    {"BaseInsertLink", &TTagCommands::TagAClick},
    {"SetFont", &TTagCommands::SetFontClick},
    {"TagBasefont", &TTagCommands::TagBasefontClick},
    {"SetHeading", &TTagCommands::SetHeadingClick},
    {"TagRuby", &TTagCommands::TagRubyClick},
    {"TagHr", &TTagCommands::TagHrClick},
    {"TagImg", &TTagCommands::TagImgClick},
    {"BaseImg", &TTagCommands::TagImgClick},
    {"TagIframe", &TTagCommands::TagIframeClick},
    {"TagFrameset", &TTagCommands::TagFramesetClick},
    {"TagFrame", &TTagCommands::TagFrameClick},
    {"TagApplet", &TTagCommands::TagAppletClick},
    {"TagTable", &TTagCommands::TagTableClick},
    {"TagTr", &TTagCommands::TagTrClick},
    {"TagTd", &TTagCommands::TagTdClick},
    {"TagTh", &TTagCommands::TagThClick},
    {"TagForm", &TTagCommands::TagFormClick},
    {"TagTextarea", &TTagCommands::TagTextareaClick},
    {"TagButton", &TTagCommands::TagButtonClick},
    {"TagInputText", &TTagCommands::TagInputTextClick},
    {"TagInputPassword", &TTagCommands::TagInputPasswordClick},
    {"TagInputCheckbox", &TTagCommands::TagInputCheckboxClick},
    {"TagInputRadio", &TTagCommands::TagInputRadioClick},
    {"TagInputSubmit", &TTagCommands::TagInputSubmitClick},
    {"TagInputReset", &TTagCommands::TagInputResetClick},
    {"TagInputButton", &TTagCommands::TagInputButtonClick},
    {"TagInputHidden", &TTagCommands::TagInputHiddenClick},
    {"TagInputImage", &TTagCommands::TagInputImageClick},
    {"TagSelect", &TTagCommands::TagSelectClick},
    {"TagSelectMultiple", &TTagCommands::TagSelectMultipleClick},
    {"TagOption", &TTagCommands::TagOptionClick},
    {"TagLabel", &TTagCommands::TagLabelClick},
    {"TagDoctype", &TTagCommands::TagDoctypeClick},
    {"TagMetaInfo", &TTagCommands::TagMetaInfoClick},
    {"TagMetaChar", &TTagCommands::TagMetaCharClick},
    {"TagAutoReload", &TTagCommands::TagAutoReloadClick},
    {"TagLink", &TTagCommands::TagLinkClick},
    {"TagBase", &TTagCommands::TagBaseClick},
    {"TagArea", &TTagCommands::TagAreaClick},
    {"TagLinkCss", &TTagCommands::TagLinkCssClick},
    {"BuildFrame", &TTagCommands::BuildFrameClick},
    {"BuildDocument", &TTagCommands::BuildDocumentClick},
    {"BuildStyle", &TTagCommands::BuildStyleClick},
    {"BuildTable", &TTagCommands::BuildTableClick},
    {"BuildMap", &TTagCommands::BuildMapClick},
    {"BaseMap", &TTagCommands::BuildMapClick},
    {"TagScript", &TTagCommands::TagScriptClick},
    {"BaseInsertJS", &TTagCommands::TagScriptClick},
    {"TagScriptSrc", &TTagCommands::TagScriptSrcClick},
    {"BuildList", &TTagCommands::BuildListClick},
    {"RefreshTagFormatInSelection", &TTagCommands::RefreshTagFormatInSelectionClick},
    {"DeleteAllTagsInSelection", &TTagCommands::DeleteAllTagsInSelectionClick},
    {"CloseNearTag", &TTagCommands::CloseNearTagClick},
};

// Tool buttons and drop-down items that run a fixed command of another item.
const char *const FixedAliases[][2] = {
    {"BaseInsertCss", "TagStyleCss"},
    {"BaseTagSetAnchor", "TagSetAnchor"},
};

// These ask the style picker first; until a style tool provides it they stay
// disabled.
const TCommandItem StylePickerItems[] = {
    {"TagDivCss", &TTagCommands::TagDivCssClick},
    {"TagSpanCss", &TTagCommands::TagSpanCssClick},
};

// N is deduced from the array, so a row added to a table is connected without a count to update.
// The handlers keep the raw commands pointer, which is valid only while the host lives.
template <size_t N>
void ConnectItems(TKestline &window, TTagCommands *commands, const TCommandItem (&items)[N]) {
  for (const TCommandItem &command : items) {
    const THandler handler = command.Handler;
    window.ConnectMenuItem(QString::fromLatin1(command.Item),
                           [commands, handler] { (commands->*handler)(); });
  }
}

// Sets a member that nothing else has set, and withdraws it with the host.
template <typename F>
void Provide(TTagCommandsHost &host, std::function<F> &member, std::function<F> value) {
  // A service already set by someone else stays, and gets no Withdraw entry: the host's destructor
  // must not clear what it did not provide.
  if (member)
    return;
  member = std::move(value);
  host.Withdraw.push_back([&member] { member = nullptr; });
}

// The lambdas ask the window at each call instead of storing a value now, so a change of active
// file or folder is seen at once.
void ProvideEnvironment(TKestline &window, TTagCommandsHost &host) {
  TTagEnvironment &environment = TagEnvironment();
  TNotePadMarkupEditor &editor = host.Editor;
  // The signature is spelled out because a lambda is not a std::function, so F could not be
  // deduced from it.
  Provide<QString()>(host, environment.ActiveFileName, [&window] {
    return window.AppInfo ? window.AppInfo->GetActiveFileName() : QString();
  });
  Provide<QString()>(host, environment.CurrentFolder, [&window] {
    return window.AppInfo ? window.AppInfo->CurrentFolder : QString();
  });
  Provide<TMarkupEditor *()>(host, environment.Editor,
                             [&editor] { return static_cast<TMarkupEditor *>(&editor); });
  Provide<THtmlMethod *()>(host, environment.HtmlMethod,
                           [&window] { return window.HtmlMethod.get(); });
  Provide<void(QWidget *, QWidget *)>(
      host, environment.PlaceDialog,
      [&window](QWidget *dialog, QWidget *anchor) { window.PlaceDialogAtCaret(dialog, anchor); });
  // This one belongs to the dialog services, not the environment, but is withdrawn the same way.
  // The hook is tested at call time, so it may be set after this point; without it the name is
  // empty.
  Provide<QString()>(host, TagDialogServices().IndexFileName, [&window] {
    return window.MenuHooks.IndexFileName ? window.MenuHooks.IndexFileName() : QString();
  });
  Provide<QStringList()>(host, environment.ListFonts, [&window] {
    QStringList fonts;
    window.ListFonts(fonts, 3);
    return fonts;
  });
}

}  // namespace

// Without an editor or HtmlMethod nothing is provided or connected, since the host needs both.
void ConnectTagCommands(TKestline &window) {
  if (!window.Memo || !window.HtmlMethod)
    return;
  auto *host = new TTagCommandsHost(window, *window.Memo);
  ProvideEnvironment(window, *host);
  TTagCommands *commands = &host->Commands;

  // All fixed tags share FixedTagClick, which gets the item's name to tell them apart. The name is
  // captured by value, as the handler runs long after the loop.
  for (const TFixedTagCommand &command : TTagCommands::FixedCommands()) {
    const QString item = command.Item;
    window.ConnectMenuItem(item, [commands, item] { commands->FixedTagClick(item); });
  }
  for (const auto &alias : FixedAliases) {
    // The second name is what runs: choosing BaseInsertCss calls FixedTagClick with "TagStyleCss".
    const QString item = QString::fromLatin1(alias[1]);
    window.ConnectMenuItem(QString::fromLatin1(alias[0]),
                           [commands, item] { commands->FixedTagClick(item); });
  }
  ConnectItems(window, commands, CommandItems);
  // Tested once, here: a picker provided later does not connect TagDivCss and TagSpanCss by
  // itself.
  if (TagEnvironment().OpenStyleApplyDialog)
    ConnectItems(window, commands, StylePickerItems);
}
