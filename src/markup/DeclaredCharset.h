#pragma once

#include "platform/FileCode.h"

#include <QString>

// Rewriting the charset a document declares (THtmlMethod::IsDeclaredCharset
// judges it) to the code the document is written in.
namespace DeclaredCharset {

// The deciding declaration (a style sheet's leading @charset, else a META
// in the head, else an XML declaration; a style element's @charset is none): its charset and where its value
// stands (0-based); false when none is declared.
bool Find(const QString &text, QString &charset, int &start, int &length);
// The file code the deciding declaration names; fcNONE when there is none or
// it names no code the program reads.
TFileCode CodeOf(const QString &text);
// CodeOf of the start of a longer text. `ranOut` tells whether the answer
// rests on where `start` ends; when it does not, the whole text gives the
// same answer.
TFileCode CodeOfStart(const QString &start, bool &ranOut);
// The name a page declares for a file code ("Shift_JIS", "UTF-8" …).
QString NameOf(TFileCode code);

}  // namespace DeclaredCharset
