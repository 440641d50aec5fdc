#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class THtmlMethod;
class TMarkupEditor;

// One row of the inspector's definitions: a property with its choices and
// help texts, or a section header.
struct TSheet {
  QStringList Choices;
  QString Name;
  QString Value;
  QString Caption;
  QString Initial;
  QString AppliesTo;
  QString Inherited;
  QString Percentages;
  QString Media;
  QString Description;
  QString Extra;
  bool Important = false;
  bool IsColor = false;
  bool IsSection = false;
};

// The definition files (*.si): sections of lines after a "[name]" header up
// to the first blank line; the [data] section names the definitions and the
// property sections to load.
namespace InspectorDefinitions {

enum TLoadResult { Loaded, FileMissing, DataMissing };

bool ReadSection(const QStringList &lines, const QString &name, QStringList &result);
bool IsColorProperty(const QString &name);
TSheet ParsePropertyLine(const QString &line);
// Reads a definition file into rows (headers followed by their properties)
// and the display name of its [data] section.
TLoadResult Load(const QString &path, std::vector<TSheet> &sheets, QString &title);

}  // namespace InspectorDefinitions

// The rule around the caret: its block between "{" and "}", as positions of
// the text (start: the "{" counted from 1; length through the "}").
struct TRuleBlock {
  int Start = 0;
  int Length = 0;
  QString Inner;
};

namespace InspectorRule {

// The block around the caret, only inside a style sheet or a <style>
// element: braces in scripts and elsewhere are no rules.
bool FindRule(TMarkupEditor &editor, bool styleSheet, TRuleBlock &block);
// The declarations of a block as (name, value) pairs, both trimmed.
std::vector<std::pair<QString, QString>> Declarations(const QString &inner);
// Splits "!important" (exact spelling, with or without a blank before it)
// from a value; false when the value does not carry it.
bool SplitImportant(QString &value);

}  // namespace InspectorRule
