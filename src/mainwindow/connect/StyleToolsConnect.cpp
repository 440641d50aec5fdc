// The style tools in the main window: the style apply dialog and the
// style-sheet builder that the DIV and SPAN commands, the builders and the
// tag dialogs' "作成" buttons open.
#include "mainwindow/frame/TKestline.h"

#include "css/inspector/InspectorRule.h"
#include "css/inspector/StyleInspector.h"
#include "css/style/BuildStyleSheetForm.h"
#include "css/style/StyleApplyForm.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/menus/MainMenu.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "tags/commands/TagEnvironment.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// Runs while the engines are made, before the tag commands are connected:
// they connect DIV and SPAN only when the style picker is there.
void TKestline::ConnectStyleTools() {
  TTagEnvironment &environment = TagEnvironment();
  environment.OpenStyleApplyDialog = [this](QWidget *owner, QString &value, QString &kind,
                                            const QString &element) {
    return OpenStyleApplyDialog(owner ? owner : this, value, kind, element);
  };
  environment.BuildStyleSheet = [this](QWidget *owner) {
    QString text;
    OpenBuildStyleSheetDialog(owner ? owner : this, text);
    return text;
  };
  // The inspector's grid and definitions take a good part of the window's
  // building; its page is rarely shown at start, so the inspector is made
  // when the page is first shown, however that comes (eventFilter).
  StyleInspectorPage->installEventFilter(this);
}

void TKestline::ReleaseStyleTools() {
  MenuHooks.StyleInspectorWritingBack = nullptr;
  delete StyleInspector;
  StyleInspector = nullptr;
  TagEnvironment().OpenStyleApplyDialog = nullptr;
  TagEnvironment().BuildStyleSheet = nullptr;
}

bool TKestline::OpenStyleApplyDialog(QWidget *owner, QString &value, QString &kind,
                                     const QString &tagName) {
  return ::OpenStyleApplyDialog(owner, value, kind, tagName);
}

bool TKestline::OpenBuildStyleSheetDialog(QWidget *owner, QString &text) {
  return ::OpenBuildStyleSheetDialog(owner, text);
}

namespace {

bool IsStyleSheetPath(const QString &path) {
  return path.endsWith(u".css"_s, Qt::CaseInsensitive);
}

}  // namespace

void TKestline::EnsureStyleInspector() {
  // Not after the window let its tools go (FormDestroy).
  if (!StyleInspector && HtmlMethod && AppInfo)
    ConnectStyleInspector();
}

// Once the window's controls and the colour tools exist.
void TKestline::ConnectStyleInspector() {
  if (!Memo || !StyleInspectorListPanel || !ColorToolsEditor)
    return;
  StyleInspectorTitleLabel = new QLabel(StyleInspectorPage);
  StyleInspectorTitleLabel->setObjectName(u"StyleInspectorTitleLabel"_s);
  if (auto *layout = qobject_cast<QBoxLayout *>(StyleInspectorPage->layout()))
    layout->insertWidget(0, StyleInspectorTitleLabel);
  auto *inspector = new TStyleInspector(this, StyleInspectoSearchBox, *ColorToolsEditor,
                                        *HtmlMethod, StyleInspectorListPanel,
                                        AppInfo->InspectorFolder);
  StyleInspector = inspector;
  inspector->IsStyleSheet = [this] { return IsStyleSheetPath(AppInfo->GetActiveFileName()); };
  inspector->ShowTitle = [this](const QString &title) {
    StyleInspectorTitleLabel->setText(title);
  };
  inspector->ListFonts = [this] {
    QStringList fonts;
    ListFonts(fonts, 3);
    return fonts;
  };
  inspector->AutoActivate = [this, inspector] {
    if (LeftPanel->currentWidget() != StyleInspectorPage) {
      inspector->SavedLeftPanelTab = LeftPanel->currentIndex();
      LeftPanel->setCurrentWidget(StyleInspectorPage);
    }
    UpdateToolButtonStates();
  };
  inspector->UndoMark = [this] { return Memo->NotePadString()->UndoCount(); };
  inspector->RollBackTo = [this](int undoCount) { Memo->NotePadString()->RollBackTo(undoCount); };
  MenuHooks.StyleInspectorWritingBack = [this] { return StyleInspector && StyleInspector->Writing; };
  // The grid's own menu runs the inspector's commands.
  for (QAction *item : inspector->PopupMenu->actions()) MarkHandled(item);
  inspector->Start();
  // Given after the first load: made because its page was just shown, the
  // inspector must not take that page away again for a caret outside rules.
  inspector->AutoRestore = [this, inspector] {
    if (LeftPanel->currentWidget() == StyleInspectorPage)
      LeftPanel->setCurrentIndex(inspector->SavedLeftPanelTab);
    UpdateToolButtonStates();
  };
}

void TKestline::RefreshStyleInspector() {
  if (!StyleInspector) {
    // Until it exists only a caret entering a rule needs it (to show it);
    // made, it reads the rule at the caret itself.
    TRuleBlock block;
    if (ColorToolsEditor &&
        InspectorRule::FindRule(*ColorToolsEditor, IsStyleSheetPath(AppInfo->GetActiveFileName()),
                                block))
      EnsureStyleInspector();
    return;
  }
  if (StyleInspector && HtmlMethod && !HtmlMethod->WritingRule && !StyleInspector->Writing)
    StyleInspector->RefreshFromEditor();
}
