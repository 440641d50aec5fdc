#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class TKestline;
class TKlsHost;
class TKlsScript;
class TScriptToolBarOptionForm;

// The script interpreter inside the main window. It is made when the window
// is first shown, raises the window's onShow event, the editor's right click
// and context-menu key (onMouseDown of Kestline.Memo), and expands the script
// pieces of inserted snippets.
class TScriptConnection : public QObject {
  Q_OBJECT

 public:
  explicit TScriptConnection(TKestline *form);
  ~TScriptConnection() override;

  std::unique_ptr<TKlsScript> KlsScript;
  // The latest script list window; it frees itself when it closes.
  QPointer<TScriptToolBarOptionForm> ScriptToolBarOptionForm;
  void OptionScriptToolBarClick();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Start();
  void ConnectScriptMenus();
  void FireMouseDown(int x, int y, int shift);

  TKestline *FForm;
  // The watched objects, kept as plain objects: the filter compares
  // addresses and never reads the form, which may be in its destructor.
  QObject *FFormObject;
  QPointer<QObject> FMemo;
  QPointer<QObject> FMemoViewport;
  std::unique_ptr<TKlsHost> FHost;
};
