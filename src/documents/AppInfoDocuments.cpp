/*
 * Answers the markup library's questions about open documents by passing them on to TAppInfo and
 * to the editor its host supplies. It keeps nothing but the reference to TAppInfo, so each answer
 * reflects the state at the time of the call. A missing tab, editor, file reader or log pane is
 * met with a fallback answer instead of a failure.
 */
#include "documents/AppInfoDocuments.h"

#include "documents/TAppInfo.h"
#include "documents/TGlobalOutput.h"
#include "editor/text/NotePadString.h"
#include "editor/view/NotePadView.h"

QString TAppInfoDocuments::CurrentFolder() const { return FAppInfo.CurrentFolder; }

QString TAppInfoDocuments::ActiveFileName() const { return FAppInfo.GetActiveFileName(); }

// Having no active tab counts as untitled, just like a tab without a path.
bool TAppInfoDocuments::IsActiveUntitled() const {
  const TTabItem *tab = FAppInfo.GetActiveTab();
  return !tab || tab->FullPath.isEmpty();
}

QString TAppInfoDocuments::ActiveText() const {
  const TNotePad *memo = FAppInfo.Host().Memo();
  return memo ? memo->Text() : QString();
}

void TAppInfoDocuments::ReadActiveText(const std::function<void(QStringView)> &read) const {
  const TNotePad *memo = FAppInfo.Host().Memo();
  if (!memo) {
    // Without an editor the callback still runs, once, on an empty view.
    read(QStringView());
    return;
  }
  memo->NotePadString()->InternalSB().ReadJoined(read);
}

bool TAppInfoDocuments::ActiveTextHoldsAnyOf(char16_t a, char16_t b) const {
  const TNotePad *memo = FAppInfo.Host().Memo();
  return memo && memo->NotePadString()->InternalSB().HoldsAnyOf(a, b);
}

bool TAppInfoDocuments::IsActiveModified() const {
  const TNotePad *memo = FAppInfo.Host().Memo();
  // Without an editor the answer is true, whereas ActiveTextHoldsAnyOf answers false.
  return !memo || memo->Modified();
}

bool TAppInfoDocuments::FindOtherTab(const QString &path, bool &modified,
                                     QString &snapshotPath) const {
  const TTabItem *active = FAppInfo.GetActiveTab();
  for (int i = 0; i < FAppInfo.TabCount(); ++i) {
    const TTabItem *tab = FAppInfo.GetTabAt(i);
    // The active tab is passed over even when its path matches. Paths are compared as exact
    // strings, and the outputs are written only on a match.
    if (tab == active || tab->FullPath.isEmpty() || tab->FullPath != path)
      continue;
    modified = tab->Modified;
    snapshotPath = FAppInfo.FinishedSnapshotPath(tab);
    return true;
  }
  return false;
}

// Silent: the library reads linked files in the background of a command, where
// an encoding question would come out of nowhere.
bool TAppInfoDocuments::LoadTextFile(const QString &path, QString &text) const {
  if (!FAppInfo.FileControl)
    return false;
  TFileLoadResult result;
  return FAppInfo.FileControl->Load(path, text, result, true, fcNONE);
}

void TAppInfoDocuments::AddNotice(int kind, const QString &output, const QString &target,
                                  const QString &result, const QString &hint) {
  if (TGlobalOutput *log = FAppInfo.Host().GlobalOutput())
    log->Add(kind, output, target, result, hint);
}
