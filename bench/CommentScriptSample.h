#pragma once

#include "HighlightSample.h"

#include <QString>

// A page that is mostly comments and scripts, as pages built by content
// systems and tag managers are: commented-out markup, conditional comments,
// inline scripts full of "<" and ">", templates in script elements and short
// style blocks, repeated to at least Bytes of UTF-8. The input of the
// re-indenting benchmarks beside the highlighting sample page.
inline QString CommentScriptSamplePage(qsizetype Bytes) {
  const QString head = QStringLiteral(
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<!--[if lt IE 9]><script src=\"/js/html5shiv.js\"></script><![endif]-->\n"
      "<title>キャンペーン | Kestline Shop</title>\n</head>\n<body>\n");
  const QString block = QStringLiteral(
      "<!-- ============================================================\n"
      "     section: campaign banner (generated, do not edit by hand)\n"
      "     更新日：2024-05-01　担当：制作部\n"
      "     ============================================================ -->\n"
      "<script type=\"text/javascript\">\n"
      "  window.dataLayer = window.dataLayer || [];\n"
      "  function track(e) { if (e.items.length > 0 && e.items.length < 50) {\n"
      "    for (var i = 0; i < e.items.length; i++) { dataLayer.push({'<item>': e.items[i]}); }\n"
      "  } return e.total >= 1000 ? '<b>送料無料</b>' : '<i>' + (1000 - e.total) + '円</i>'; }\n"
      "  document.write('<div class=\"promo\">' + track({items: [], total: 0}) + '</div>');\n"
      "</script>\n"
      "<!-- <div class=\"old-banner\"><a href=\"/sale/\">セール</a></div> -->\n"
      "<div class=\"banner\">\n"
      "  <!-- banner image: 1200x300 -->\n"
      "  <a href=\"/campaign/?utm_source=top&amp;utm_medium=banner\"><img src=\"/img/b.jpg\" "
      "alt=\"春のキャンペーン\"></a>\n"
      "  <!--googleoff: index--><p class=\"note\">※ 一部商品を除きます。</p><!--googleon: "
      "index-->\n"
      "</div>\n"
      "<script type=\"text/template\" id=\"card-tpl\">\n"
      "  <li class=\"card\"><a href=\"{{url}}\">{{name}}</a> <span>{{price}}円</span></li>\n"
      "</script>\n"
      "<style>.banner > a:hover img { opacity: .8 } /* hover */</style>\n"
      "<script>\n"
      "  // lazy loading of the card list\n"
      "  (function () { var n = document.querySelectorAll('.card').length;\n"
      "    while (n-- > 0) { /* a < b && c > d */ }\n"
      "  })();\n"
      "</script>\n"
      "<!--[if IE]><p>古いブラウザーをお使いです。</p><![endif]-->\n");
  return RepeatedSamplePage(head, block, Bytes);
}
