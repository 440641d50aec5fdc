#pragma once

#include <QString>

// A shared library loaded by its path's own bytes, so that a program
// installed under a folder named in bytes that are no UTF-8 still loads its
// own parts (Qt's loader would look for another name). A library stays
// loaded for the rest of the run.
namespace NativeLibrary {

// The address of the symbol in the library at the path, every symbol of the
// library bound at the load, so that a library that does not fit the program
// fails here; nullptr when either cannot be had, and `error` says why.
void *Resolve(const QString &path, const char *symbol, QString *error = nullptr);

}  // namespace NativeLibrary
