#pragma once

#include <QString>

class QWidget;

namespace PanelsCommon {

// The caption of the panels' notices.
inline const QString NoticeCaption = QStringLiteral("KEST LINE");

// A refusal of a name: the first line, an empty line and the characters that
// names may not hold.
QString ForbiddenCharactersMessage(const QString &firstLine);

// Puts a dialog 50 pixels right of and below its owner's top-left corner.
void PlaceBesideOwner(QWidget *dialog);

// A notice with the exclamation icon and the panels' caption.
void Warn(QWidget *owner, const QString &text);

}  // namespace PanelsCommon
