#pragma once

#include <QString>

// An address of section [Network] of Kestline.ini (the home page, the online
// documentation, the contact form): the trimmed value when it is an http or
// https address with a host, else the empty text, so that nothing else is
// ever handed to the browser. Empty by default.
QString WebAddressSetting(const QString &key);
