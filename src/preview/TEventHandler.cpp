/*
 * Joins a previewed page to the editor through a script in an isolated world and a web channel.
 * The script stops the page's mouse events, turns them into reports stamped with a token of its
 * document, and offers window.KlPreview for calls the other way, such as putting in a new text or
 * colouring an element by its number. Install sets up the channel and the script, Connect names
 * the document whose reports count, and Report passes those on to the callback. Until the channel
 * has answered in the page, the script has no bridge and drops what it would report.
 */
#include "preview/TEventHandler.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Runs in an isolated world: the page's own scripts can neither see nor call
// it, and it reaches the page only through the shared document.
const char *const ReportingScript = R"JS(
(function () {
  if (window.KlPreview) return;
  const token = Math.random().toString(36).slice(2) + Date.now().toString(36);
  const numbers = new WeakMap();
  const elements = new Map();
  let next = 1;
  let bridge = null;
  function numberOf(e) {
    let n = numbers.get(e);
    if (!n) { n = next++; numbers.set(e, n); elements.set(n, new WeakRef(e)); }
    return n;
  }
  function find(n) { const r = elements.get(n); return r ? r.deref() : null; }
  function report(kind, data) { if (bridge) bridge.Report(token, kind, data); }
  function cancel(ev) { ev.preventDefault(); ev.stopPropagation(); }
  function GetTagIndex(e) {
    const list = document.getElementsByTagName(e.tagName);
    for (let i = 0; i < list.length; i++) if (list[i] === e) return i;
    return -1;
  }
  function pathOf(e) {
    const items = [e.tagName];
    for (let p = e.parentElement; p; p = p.parentElement) {
      let item = p.tagName;
      if (p.id) item += '#' + p.id;
      const c = p.getAttribute('class');
      if (c) for (const piece of c.split(' ')) item += '.' + piece;
      items.push(item);
    }
    return items.reverse().join(' > ');
  }
  function inline(e, name) { return e.style ? e.style.getPropertyValue(name) : ''; }
  function describe(e) {
    const cs = getComputedStyle(e);
    const p = e.parentElement;
    return {
      number: numberOf(e), tag: e.tagName, hasTag: !!e.tagName,
      id: e.getAttribute('id'), className: e.getAttribute('class'),
      top: e.offsetTop | 0, left: e.offsetLeft | 0, width: e.offsetWidth | 0, height: e.offsetHeight | 0,
      overflow: cs.overflow, zIndex: cs.zIndex, position: cs.position,
      parent: p ? p.tagName : null, path: pathOf(e),
      marginTop: cs.marginTop, marginLeft: cs.marginLeft, marginRight: cs.marginRight, marginBottom: cs.marginBottom,
      paddingTop: cs.paddingTop, paddingLeft: cs.paddingLeft, paddingRight: cs.paddingRight, paddingBottom: cs.paddingBottom,
      borderTop: cs.borderTopWidth, borderLeft: cs.borderLeftWidth, borderRight: cs.borderRightWidth, borderBottom: cs.borderBottomWidth,
      savedBorder: inline(e, 'border'), savedBackground: inline(e, 'background-color'),
      savedWidth: inline(e, 'width'), savedHeight: inline(e, 'height'), savedOverflow: inline(e, 'overflow')
    };
  }
  // A page whose policy requires trusted types refuses a plain string put
  // into its document, from this world too. The text goes in through a
  // policy of this world's own, made now, as the document is created and
  // before the page's policy is read, so that the policy names the page
  // allows do not refuse it either.
  let trusted = function (text) { return text; };
  try {
    if (window.trustedTypes) {
      const policy = trustedTypes.createPolicy('kestline-live-text', { createHTML: function (text) { return text; } });
      trusted = function (text) { return policy.createHTML(text); };
    }
  } catch (e) {}
  function onClick(ev) { cancel(ev); if (ev.isTrusted) report('click', {}); }
  function onMouseDown(ev) {
    cancel(ev);
    const e = ev.target;
    if (!ev.isTrusted || !(e instanceof Element)) return;
    report('mousedown', { button: ev.button, shift: ev.shiftKey, tag: e.tagName, index: GetTagIndex(e) });
  }
  function onMouseOver(ev) {
    cancel(ev);
    const e = ev.target;
    if (!ev.isTrusted || !(e instanceof Element)) return;
    report('mouseover', describe(e));
  }
  function onMouseOut(ev) { if (ev.isTrusted) report('mouseout', {}); }
  // Adding the same listener again changes nothing, so this may run as
  // often as the document is rewritten.
  function listen() {
    document.addEventListener('contextmenu', cancel, true);
    document.addEventListener('click', onClick, true);
    document.addEventListener('mousedown', onMouseDown, true);
    document.addEventListener('mouseover', onMouseOver, true);
    document.addEventListener('mouseout', onMouseOut, true);
  }
  listen();
  // A page that calls document.open() loses every listener of its document,
  // ours too, and its children go: the children's going is seen here, and
  // the listeners are put back before the new text gets a click.
  new MutationObserver(listen).observe(document, { childList: true });
  window.KlPreview = {
    token: token,
    // Putting a text in answers once it is parsed, styled and laid out,
    // with the shape of the document it made; layOut answers once the
    // page's own scripts have had their turn on it.
    setBody: function (text, question) {
      if (!document.body) return null;
      // The text stands for the whole file: a parse still under way ends
      // here, before the text goes in, or the rest of the file would be
      // added after it. The engine's own stop may come too late.
      if (document.readyState === 'loading') window.stop();
      document.body.innerHTML = trusted(text);
      // Styling and laying out the new document runs none of the page's
      // scripts and always ends, however long thousands of sheets take on
      // a loaded machine: said first, so that its time is not taken for a
      // script that loops. The page's scripts, run as the text went in, may
      // have taken the body or the whole document away: the end is said
      // all the same.
      report('layingOut', { question: question });
      try {
        if (document.documentElement) document.documentElement.getBoundingClientRect();
      } finally {
        report('laidOut', { question: question });
      }
      return { elements: document.getElementsByTagName('*').length,
               sheets: document.querySelectorAll('style, link[rel~="stylesheet" i]').length };
    },
    // The same, with the text read from the address the preview offers it
    // at; a page that will not read it answers so, and is sent the text.
    setBodyFrom: function (address, question) {
      if (!document.body) return null;
      let text;
      try {
        const request = new XMLHttpRequest();
        request.open('GET', address, false);
        request.send();
        if (request.status !== 200) return { unread: true };
        text = request.responseText;
      } catch (e) {
        return { unread: true };
      }
      return this.setBody(text, question);
    },
    layOut: function () { return document.body ? document.body.offsetHeight >= 0 : false; },
    scroll: function () { return [window.scrollX | 0, window.scrollY | 0]; },
    readiness: function () { return { token: token, hasBody: !!document.body }; },
    prepare: function (keep, x, y) {
      const body = document.body;
      if (body) body.style.borderStyle = 'none';
      if (keep) window.scrollTo(x, y);
      return { token: token, hasBody: !!body, scrollWidth: body ? body.scrollWidth : 0,
               charset: document.characterSet || '' };
    },
    contentWidth: function () { return document.body ? document.body.scrollWidth : 0; },
    setBackground: function (n, value) {
      const e = find(n);
      if (!e || !e.style) return;
      if (value) e.style.setProperty('background-color', value);
      else e.style.removeProperty('background-color');
    },
    setStyleSheetsOff: function (off) {
      for (const sheet of document.styleSheets) sheet.disabled = off;
    }
  };
  new QWebChannel(qt.webChannelTransport, function (channel) { bridge = channel.objects.KlBridge; });
})();
)JS";

// Reads Qt's own channel client from the resources. If it cannot be opened the result is empty:
// the script then stops at its last statement, where it makes the channel, so window.KlPreview is
// there but no report ever arrives.
QString ChannelLibrary() {
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The kinds the script passes to its report function. Report drops a kind that is not listed, so a
// new one in the script has to be added here as well.
const QStringList &EventKinds() {
  static const QStringList kinds = {"click", "mousedown", "mouseover", "mouseout", "layingOut", "laidOut"};
  return kinds;
}

}  // namespace

TEventHandler::TEventHandler(TCallback callback, QObject *parent)
    : QObject(parent), FCallback(std::move(callback)) {}

// The script without the channel library it needs; Install puts the two together.
QString TEventHandler::PageScript() { return QString::fromUtf8(ReportingScript); }

// Moves the handler to a page. The order counts: the old page lets go of the channel before it is
// deleted, and the object is registered before the new page gets the channel. The token is left as
// it is, so reports from the new page's document count only after a Connect with its token.
void TEventHandler::Install(QWebEnginePage *page) {
  // A page replaced may still be there, to be deleted later: it must not
  // keep a channel that is gone.
  if (FPage)
    FPage->setWebChannel(nullptr, WorldId);
  // On the first call there is no channel yet, and deleting null does nothing.
  delete FChannel;
  FPage = page;
  FChannel = new QWebChannel(this);
  // The script looks the object up as channel.objects.KlBridge, so the two names must stay the
  // same.
  FChannel->registerObject(QStringLiteral("KlBridge"), this);
  // The transport the script opens its channel on, qt.webChannelTransport, exists only in the
  // world named here. The script below must therefore run in the same one.
  page->setWebChannel(FChannel, WorldId);
  QWebEngineScript script;
  script.setName(QStringLiteral("KlPreview"));
  // At this point none of the page's scripts has run, which lets the listeners and the trusted
  // types policy come first. The document has no body yet either, which is why the script's
  // functions check for one.
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(WorldId);
  // Only the main document is watched: a click inside a frame raises no report, and each frame
  // would otherwise make a token of its own.
  script.setRunsOnSubFrames(false);
  // The library goes first because the script uses QWebChannel as it runs. Joined in one source,
  // the two cannot be run in the wrong order.
  script.setSourceCode(ChannelLibrary() + PageScript());
  // If the same page is installed twice it holds the script twice; the second run finds
  // window.KlPreview set and returns at once.
  page->scripts().insert(script);
}

// Takes the token that the script's readiness and prepare functions return. Each document makes a
// new one as it is created, so after a load or reload this has to be called again, or its reports
// are dropped.
void TEventHandler::Connect(const QString &documentToken) { FToken = documentToken; }

// Stops the reports without touching the channel or the script: the page still swallows its mouse
// events, and a later Connect with the same token lets reports through again.
void TEventHandler::Disconnect() { FToken.clear(); }

// Called by the page's script over the channel, so a report may arrive after the page has moved on
// to another document. The token sorts these out: with "abc" connected, a late report stamped
// "xyz" is dropped without an answer.
void TEventHandler::Report(const QString &token, const QString &kind, const QVariantMap &data) {
  // The empty token is tested by itself, since after Disconnect a report with an empty token would
  // otherwise compare equal and pass.
  if (FToken.isEmpty() || token != FToken || !EventKinds().contains(kind) || !FCallback)
    return;
  // What data holds depends on the kind: nothing for click and mouseout, the button, shift key,
  // tag and index for mousedown, the element's full description for mouseover, and the question's
  // value for layingOut and laidOut. The number in a mouseover is what setBackground takes to find
  // that element again.
  FCallback(kind, data);
}
