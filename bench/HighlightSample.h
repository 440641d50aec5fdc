#pragma once

#include <QString>

// head, then block repeated until the page holds at least Bytes of UTF-8,
// then the end of the body and of the page.
inline QString RepeatedSamplePage(const QString &head, const QString &block, qsizetype Bytes) {
  QString text = head;
  text.reserve(Bytes + block.size() * 2);
  const qsizetype blockBytes = block.toUtf8().size();
  for (qsizetype bytes = head.toUtf8().size(); bytes < Bytes; bytes += blockBytes) text += block;
  text += QStringLiteral("</body>\n</html>\n");
  return text;
}

// A real-looking page with a style block, a script block, comments, a
// server-script section and Japanese text, repeated to at least Bytes of
// UTF-8: the input of the highlighting benchmarks.
inline QString HighlightSamplePage(qsizetype Bytes) {
  const QString head = QStringLiteral(
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>お知らせ一覧 | Kestline Shop</title>\n"
      "<link rel=\"stylesheet\" href=\"/css/site.css\">\n</head>\n<body class=\"news\">\n");
  const QString block = QStringLiteral(
      "<style type=\"text/css\">\n"
      "/* card layout */\n"
      ".card { margin: 0 auto; padding: 8px 12px; border: 1px solid #ddd; border-radius: 4px; }\n"
      ".card > h2 a[href^='http'] { color: #0366d6; text-decoration: none; }\n"
      "@media screen and (max-width: 600px) { .card { width: 100%; } }\n"
      "</style>\n"
      "<div class=\"card\" id='news-item' data-index=12>\n"
      "  <!-- 新着情報：毎週更新 -->\n"
      "  <h2><a href=\"https://example.com/news/2024/05/detail.html\" "
      "title=\"詳細を見る\">新商品のご案内</a></h2>\n"
      "  <p style=\"margin:0\">本日より販売を開始しました。<br>価格：1,200円（税込）&amp; "
      "送料無料</p>\n"
      "  <img src='img/photo.jpg' alt=\"写真\" width=120 height=\"90\" />\n"
      "  <ul class=\"tags\"><li>カテゴリ</li><li>ｾｰﾙ</li><li>New arrival</li></ul>\n"
      "</div>\n"
      "<script type=\"text/javascript\">\n"
      "// toggles the details of a card\n"
      "function toggle(id) {\n"
      "  var e = document.getElementById(id);\n"
      "  if (e && e.className != 'open') { e.className = \"open\"; }\n"
      "  return /^[a-z]+$/.test(id) ? 1 : 0;\n"
      "}\n"
      "</script>\n"
      "<?php echo htmlspecialchars($_GET['q'] ?? '', ENT_QUOTES); /* query */ ?>\n"
      "<p>Visit http://example.org/shop?id=42 for more.</p>\n");
  return RepeatedSamplePage(head, block, Bytes);
}
