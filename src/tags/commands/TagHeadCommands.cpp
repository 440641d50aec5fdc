// The tag commands whose dialogs are the head-element, DOCTYPE, AREA and path
// dialogs.
#include "tags/commands/TagCommands.h"

#include "markup/HtmlMethod.h"
#include "tags/dialogs/AreaDialog.h"
#include "tags/values/CommonPathDialogs.h"
#include "tags/dialogs/DoctypeDialog.h"
#include "tags/dialogs/HeadElementDialogs.h"
#include "tags/commands/TagEnvironment.h"

using namespace Qt::StringLiterals;

// Form must be constructible from the owner alone and have a TagText member. The text is returned
// by value because the form ends with this function.
template <class Form>
static QString RunHeadForm(TTagCommands &commands, QWidget *owner) {
  Form form(owner);
  commands.ShowDialog(form);
  return form.TagText;
}

// Focus runs even when the dialog gave no text: InsertResult skips an empty result, but the
// keyboard still has to go back.
void TTagCommands::InsertFromDialog(const QString &tagText) {
  InsertResult(tagText);
  Focus();
}

void TTagCommands::TagMetaInfoClick() {
  InsertFromDialog(RunHeadForm<TTagMetaForm>(*this, FOwner));
}

void TTagCommands::TagMetaCharClick() {
  InsertFromDialog(RunHeadForm<TTagMetaCharsetForm>(*this, FOwner));
}

void TTagCommands::TagAutoReloadClick() {
  InsertFromDialog(RunHeadForm<TTagMetaReloadForm>(*this, FOwner));
}

void TTagCommands::TagLinkClick() {
  InsertFromDialog(RunHeadForm<TTagLinkForm>(*this, FOwner));
}

void TTagCommands::TagBaseClick() {
  InsertFromDialog(RunHeadForm<TTagBaseForm>(*this, FOwner));
}

void TTagCommands::TagAreaClick() {
  TTagAreaForm form(FOwner);
  form.Mode = 0;
  ShowDialog(form);
  InsertFromDialog(form.TagText);
}

void TTagCommands::TagLinkCssClick() {
  TCommonFilePathDlgForm form(FOwner);
  form.DlgTitle = u"外部スタイルファイルを選択してください。"_s;
  TagEnv::PlaceDialog(&form, FOwner);
  ShowDialog(form);
  // The test has to be made on the path. The tag text around it is not empty even when the path
  // is, so InsertResult could not tell a cancelled dialog from it.
  if (!form.DlgResult.isEmpty())
    Insert(u"<LINK REL=\"stylesheet\" HREF=\""_s + form.DlgResult + u"\" TYPE=\"text/css\">"_s);
  Focus();
}

void TTagCommands::TagDoctypeClick() {
  TagDoctypeClick([this](const QString &) {
    TTagDoctypeForm form(FOwner);
    // The form looks at this editor's selection when it is shown, which is why the declaration
    // handed to the function is left unused.
    form.SourceEditor = &FEditor;
    ShowDialog(form);
    // Both removing and cancelling can leave the text empty; this flag tells the caller which one
    // was meant.
    RemoveDoctype = form.RemoveDeclaration;
    return form.TagText;
  });
}
