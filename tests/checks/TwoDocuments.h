#pragma once

#include "checks/ResultOrigin.h"
#include "editor/view/NotePadView.h"

#include <QHash>
#include <QString>

// Two documents sharing one editor as tabs do: only the active one's text is
// in the editor, the other's is held aside until it is made active again.
struct TwoDocuments {
  TwoDocuments(TNotePad &editor, TResultOrigin &origin) : Editor(editor) {
    origin.ActiveDocument = [this] { return Active; };
    origin.ActivateDocument = [this](const QString &id) {
      if (!Held.contains(id))
        return false;
      Show(id, Held.take(id));
      return true;
    };
  }
  void Show(const QString &id, const QString &text) {
    if (!Active.isEmpty())
      Held.insert(Active, Editor.Text());
    Active = id;
    Editor.SetText(text);
  }
  TNotePad &Editor;
  QString Active;
  QHash<QString, QString> Held;
};
