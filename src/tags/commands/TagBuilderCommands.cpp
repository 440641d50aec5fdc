// The tag commands that open the structure builders and write their lines.
#include "tags/commands/TagCommands.h"

#include "markup/HtmlMethod.h"
#include "tags/builders/ClickableMapBuilder.h"
#include "tags/builders/DocumentBuilder.h"
#include "tags/builders/FrameBuilder.h"
#include "tags/dialogs/StyleSheetTypeDialog.h"
#include "tags/builders/TableBuilder.h"

using namespace Qt::StringLiterals;

void TTagCommands::BuildFrameClick() {
  TBuildFrameForm form(FOwner);
  ShowDialog(form);
  if (!form.FrameLines.isEmpty())
    // The builder formatted each tag already: a second pass would take the
    // line end after a quoted value for part of the tag.
    WriteOverSelection(LinesText(form.FrameLines));
  Focus();
}

void TTagCommands::BuildDocumentClick() {
  TBuildDocumentForm form(FOwner);
  ShowDialog(form);
  if (!form.DocumentLines.isEmpty())
    WriteOverSelection(LinesText(form.DocumentLines));
}

void TTagCommands::BuildMap(const QString &presetPath, bool focus) {
  TBuildClickableMapForm form(FOwner);
  form.PresetPath = presetPath;
  ShowDialog(form);
  if (!form.MapLines.isEmpty())
    WriteOverSelection(LinesText(form.MapLines));
  if (focus)
    Focus();
}

void TTagCommands::BuildMapClick() {
  BuildMap(QString(), true);
}

void TTagCommands::InsertClickableMapClick(const QString &path) {
  BuildMap(path, false);
}

void TTagCommands::BuildStyleClick() {
  TStyleSheetTypeForm form(FOwner, &FEditor);
  ShowDialog(form);
  Focus();
}

void TTagCommands::BuildTableClick() {
  // The builder deletes itself when it closes.
  auto *form = new TBuildTableForm(FOwner, &FEditor);
  form->show();
}
