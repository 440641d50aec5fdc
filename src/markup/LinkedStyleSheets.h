// Selectors of a style sheet without a string per selector, for tools that
// read every selector of large sheets.
#pragma once

#include "markup/HtmlMethod.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// The text of a sheet other than the active document, as
// THtmlMethod::GetSelectorNames reads it: a modified tab's snapshot, else the
// text in texts when they hold it, else the file; false when path is no file.
bool ReadSelectorSheet(const THtmlMethod &method, const QString &path, const TReadTexts *texts,
                       QString &text);
// Calls visit for each selector THtmlMethod::GetSelectorNames finds in a
// sheet's text, in order, as a view of it.
void ForEachSelectorView(QStringView text, const std::function<void(QStringView)> &visit);
