/*
 * Gives a test a form with an editor, a temporary data folder and a smart edit built on request.
 * Data files are written before Make(), then text goes in and out with its caret marked.
 */
#pragma once

#include "assist/SmartEdit.h"
#include "../common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <memory>

// A smart edit on a plain editor, with its data files in a temporary folder.
// Texts carry the caret as "|".
struct TAssistFixture {
  KlTest::TempDataFolder Data;
  QWidget Form;
  TNotePad *Editor = new TNotePad(&Form);
  THtmlMethod Html;
  TAssistHost Host;
  QString Folder = Data.FilePath(QStringLiteral("smartedit"));
  // Declared last so that it is destroyed first, while the editor, Html and Host it was built with
  // still exist.
  std::unique_ptr<TSmartEdit> SmartEdit;

  TAssistFixture() {
    QDir().mkpath(Folder);
    Form.resize(800, 600);
    Editor->setGeometry(0, 0, 800, 600);
    Settings().WriteIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("SMARTEDIT"),
                               QStringLiteral("UseSmartEditOnlyHtmlFiles"), 0);
  }

  void WriteFile(const QString &name, const QString &text) const {
    QFile file(Folder + u'/' + name);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
  }

  TSmartEdit &Make() {
    // A second call destroys the earlier smart edit, leaving references to it dangling.
    SmartEdit = std::make_unique<TSmartEdit>(&Form, Editor, Html, Host, Folder);
    return *SmartEdit;
  }

  void SetText(const QString &textWithCaret) {
    QString text = textWithCaret;
    // The last bar is the caret, so "a|b|" gives the text "a|b" with the caret at 3.
    const int caret = static_cast<int>(text.lastIndexOf(u'|'));
    text.remove(caret, 1);
    Editor->SetText(text);
    Editor->SetSelectionStart(caret);
  }

  QString TextWithCaret() const {
    QString text = Editor->Text();
    text.insert(Editor->SelectionStart(), u'|');
    return text;
  }
};
