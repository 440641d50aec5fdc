// Selectors of a style sheet without a string per selector, for tools that
// read every selector of large sheets.
#pragma once

#include "markup/HtmlMethod.h"

#include <QString>
#include <QStringView>

#include <vector>

// The text of a sheet other than the active document, as
// THtmlMethod::GetSelectorNames reads it: a modified tab's snapshot, else the
// text in texts when they hold it, else the file; false when path is no file.
bool ReadSelectorSheet(const THtmlMethod &method, const QString &path, const TReadTexts *texts,
                       QString &text);
// The selectors THtmlMethod::GetSelectorNames finds in a sheet's text, as
// views of it.
void GetSelectorViews(QStringView text, std::vector<QStringView> &result);
