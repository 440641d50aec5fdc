#pragma once

#include <QStringView>

#include <span>

// The element a tag names, read as a browser reads it: up to white space
// (a line break too), ">" or a "/" after its first letter, or the end of a
// tag still being typed. "<p class=x>" is p, "<META\nNAME=a>" META, "<br/>"
// br, "</div>" /div, "<wbr" wbr. Every tool that pairs, indents or closes
// tags reads names here, so that they agree on what a tag is.
QStringView ElementNameOfTag(QStringView tag);

// The elements that never take an end tag, in lower case: <br>, <img>,
// <wbr>, <source> … The one table every tool asks, so that what one writes
// another accepts.
std::span<const QStringView> EmptyElementNames();

// One of EmptyElementNames; letter case does not count.
bool IsEmptyElementName(QStringView name);

// A tag of this name opens no element: a declaration, a comment or a
// processing instruction ("!doctype", "!--", "?xml", "?php"), or an element
// that never takes an end tag.
bool NameOpensNothing(QStringView name);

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
