// The tag commands that open the structure builders and write their lines.
#include "tags/TagCommands.h"

#include "markup/HtmlMethod.h"
#include "tags/FrameBuilder.h"

using namespace Qt::StringLiterals;

void TTagCommands::BuildFrameClick() {
  TBuildFrameForm form(FOwner);
  ShowDialog(form);
  if (!form.FrameLines.isEmpty())
    WriteOverSelection(FHtmlMethod.FormatTag(LinesText(form.FrameLines), false));
  Focus();
}
