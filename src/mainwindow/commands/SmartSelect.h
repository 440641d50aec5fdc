#pragma once

class TMarkupEditor;

// Section SMARTEDIT of Kestline.ini, as the double-click reads it.
struct TSmartSelectOptions {
  bool SmartTagSelect = true;
  bool SmartTagSelectWithCloseTag = false;
  bool SmartCssSelect = true;

  static TSmartSelectOptions Read();
};

// Selects the piece of markup at the caret that a double-click most likely
// means: an attribute value, a tag, a tag with its partner, a CSS property
// name or value, or (with Ctrl) the text between two tags. False when none
// applies and the caller selects the plain word instead.
bool SmartSelect(TMarkupEditor &editor, bool ctrl, const TSmartSelectOptions &options);
