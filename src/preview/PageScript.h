#pragma once

#include <QString>

// Scripts the preview runs in its page's own world, built as text.
namespace PageScript {

// The code run only where the page holds the preview's helper object, and
// worth nothing elsewhere (a page still loading, a stand-in).
QString Guarded(const QString &code);

// A text as a JavaScript string literal: data, never code. Characters that
// would end or break the literal are escaped, and so is a lone surrogate, so
// that no conversion on the way can turn it into another character.
QString Literal(const QString &text);

// The guarded call that puts a document's whole text into the page's body,
// tagged with its question number. A text of tens of megabytes is pushed
// here: the script is written once, into room sized exactly beforehand,
// instead of through a chain of whole copies.
QString SetBody(const QString &text, int question);
// The same, with the page reading the text from an address: the script stays
// small whatever the text. A page that cannot read it answers {unread: true}.
QString SetBodyFrom(const QString &address, int question);

}  // namespace PageScript
