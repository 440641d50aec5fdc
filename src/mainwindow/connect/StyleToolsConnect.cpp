// The style tools in the main window: the style apply dialog and the
// style-sheet builder that the DIV and SPAN commands, the builders and the
// tag dialogs' "作成" buttons open.
#include "mainwindow/frame/TKestline.h"

#include "css/style/BuildStyleSheetForm.h"
#include "css/style/StyleApplyForm.h"
#include "tags/commands/TagEnvironment.h"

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
}

void TKestline::ReleaseStyleTools() {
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
