// The tag commands that open the structure builders and write their lines.
#include "tags/TagCommands.h"

#include "markup/HtmlMethod.h"
#include "tags/DocumentBuilder.h"
#include "tags/FrameBuilder.h"
#include "tags/StyleSheetTypeDialog.h"
#include "tags/TableBuilder.h"

using namespace Qt::StringLiterals;

void TTagCommands::BuildFrameClick() {
  TBuildFrameForm form(FOwner);
  ShowDialog(form);
  if (!form.FrameLines.isEmpty())
    WriteOverSelection(FHtmlMethod.FormatTag(LinesText(form.FrameLines), false));
  Focus();
}

void TTagCommands::BuildDocumentClick() {
  TBuildDocumentForm form(FOwner);
  ShowDialog(form);
  if (!form.DocumentLines.isEmpty())
    WriteOverSelection(LinesText(form.DocumentLines));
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
