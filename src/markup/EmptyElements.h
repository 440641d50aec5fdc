#pragma once

#include <QStringView>

// The element a tag names, read as a browser reads it: up to white space
// (a line break too), ">" or a "/" after its first letter. "<p class=x>" is
// p, "<META\nNAME=a>" META, "<br/>" br, "</div>" /div.
QStringView ElementNameOfTag(QStringView tag);

// The elements that never take an end tag: <br>, <img>, <wbr>, <source> …
// Letter case does not count.
bool IsEmptyElementName(QStringView name);

// Tells which tags of one document open no element, asked for its tags in
// document order: declarations and processing instructions, the elements
// that never take an end tag, and elements closed by their own "/>" where
// that closes them (in an XML document, and in SVG and MathML).
class TEmptyElements {
 public:
  explicit TEmptyElements(QStringView documentText);
  bool OpensNothing(QStringView tag);

 private:
  bool FXml;
  // Open SVG and MathML elements around the tag.
  int FForeignDepth = 0;
};
