#pragma once

#include "platform/FileCode.h"

#include <QString>

// Rewriting the charset a document declares (THtmlMethod::IsDeclaredCharset
// judges it) to the code the document is written in.
namespace DeclaredCharset {

// The deciding declaration (@charset, else META): its charset and where its
// value stands (0-based); false when none is declared or the value cannot be
// pointed at.
bool Find(const QString &text, QString &charset, int &start, int &length);
// The name a page declares for a file code ("Shift_JIS", "UTF-8" …).
QString NameOf(TFileCode code);

}  // namespace DeclaredCharset
