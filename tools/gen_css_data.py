#!/usr/bin/env python3
"""Generates the CSS property table of the input assistance from mdn-data.

    tools/gen_css_data.py [--mdn-data DIR] [--out resources/smartedit/sedit_css.dat]
                          [--si-out resources/inspector/CSS3.si]

Without --mdn-data the pinned mdn-data package is fetched with `npm pack`
into a temporary folder; only its JSON files are read, nothing of it runs.

sedit_css.dat: a header line, then one line per property with ten TAB
columns: name, CSS level (2 or 3), the value list ("|" between entries, with
the macros %list_color, %list_font, %list_images and %shorthand), status,
groups, initial value, inherited (1/0), MDN address, applies to, computed.

CSS3.si: the style inspector's definitions. A [data] section names the
definitions and lists the property sections (one per CSS module,
in the order of SI_SECTIONS); each property line is "name,(choices)" and
eight "|"-separated texts: caption, initial value, applies to, inherited,
percentages, media, description, and the MDN address. The Japanese texts are
composed here from the data; choices use the inspector's kinds %str, %num,
%color, %colorlist, %font, %fontlist and %ipath, "@" marks the initial value.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile

MDN_DATA = "mdn-data@2.38.1"

# Properties of CSS level 2.1; every other property is marked level 3.
CSS2_PROPERTIES = set("""
azimuth background background-attachment background-color background-image
background-position background-repeat border border-bottom border-bottom-color
border-bottom-style border-bottom-width border-collapse border-color border-left
border-left-color border-left-style border-left-width border-right
border-right-color border-right-style border-right-width border-spacing
border-style border-top border-top-color border-top-style border-top-width
border-width bottom caption-side clear clip color content counter-increment
counter-reset cue cue-after cue-before cursor direction display elevation
empty-cells float font font-family font-size font-style font-variant
font-weight height left letter-spacing line-height list-style list-style-image
list-style-position list-style-type margin margin-bottom margin-left
margin-right margin-top max-height max-width min-height min-width orphans
outline outline-color outline-style outline-width overflow padding
padding-bottom padding-left padding-right padding-top page-break-after
page-break-before page-break-inside pause pause-after pause-before pitch
pitch-range play-during position quotes richness right speak speak-header
speak-numeral speak-punctuation speech-rate stress table-layout text-align
text-decoration text-indent text-transform top unicode-bidi vertical-align
visibility voice-family volume white-space widows width word-spacing z-index
""".split())

# Shorthands whose values the completion offers word by word from their
# longhands.
SHORTHANDS = {
    "font", "background", "border", "border-top", "border-left", "border-right",
    "border-bottom", "border-color", "border-style", "border-width", "list-style",
    "margin", "padding",
}

# Types that stand for the generated lists of the completion.
COLOR_TYPES = {"color", "color-base", "named-color", "system-color"}
IMAGE_TYPES = {"image", "url", "bg-image", "src()"}
FONT_PROPERTIES = {"font-family"}

# Length-like values get a few sample values to start from.
SAMPLES = {
    "length": ["0", "1px", "1em"],
    "length-percentage": ["0", "1px", "1em", "100%"],
    "percentage": ["100%"],
    "line-width": ["thin", "medium", "thick", "1px"],
    "time": ["0s", "100ms"],
    "angle": ["0deg", "45deg"],
}

TOKEN = re.compile(r"<'[^']+'>|<[^>]+>|[A-Za-z][A-Za-z0-9-]*(?:\(\))?")


def fetch_mdn_data():
    folder = tempfile.mkdtemp(prefix="mdn-data-")
    subprocess.run(["npm", "pack", MDN_DATA, "--silent"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    archive = next(name for name in os.listdir(folder) if name.endswith(".tgz"))
    with tarfile.open(os.path.join(folder, archive)) as tar:
        members = [m for m in tar.getmembers()
                   if m.name.startswith("package/css/") and m.name.endswith(".json")]
        tar.extractall(folder, members=members)
    return os.path.join(folder, "package")


def expand(syntax, syntaxes, properties, seen, out):
    """Adds the keywords and list macros a value syntax allows, in order."""
    for match in TOKEN.finditer(syntax):
        token = match.group(0)
        # Functions (calc(), anchor-size() …) are typed by hand, not offered.
        if syntax[match.end():match.end() + 1] == "(" or token.endswith("()>"):
            continue
        if token.startswith("<'"):
            name = token[2:-2]
            if name in properties and name not in seen:
                seen.add(name)
                expand(properties[name]["syntax"], syntaxes, properties, seen, out)
            continue
        if token.startswith("<"):
            name = re.sub(r"\s*\[.*\]$", "", token[1:-1])
            if name in COLOR_TYPES:
                add(out, "%list_color")
                continue
            if name in IMAGE_TYPES:
                add(out, "%list_images")
                continue
            if name in SAMPLES:
                for value in SAMPLES[name]:
                    add(out, value)
                continue
            if name in syntaxes and name not in seen:
                seen.add(name)
                expand(syntaxes[name]["syntax"], syntaxes, properties, seen, out)
            continue
        if token.endswith("()"):
            continue
        add(out, token)


def add(values, value):
    if value not in values:
        values.append(value)


def values_of(name, data, syntaxes, properties):
    if name in FONT_PROPERTIES:
        return ["%list_font", "serif", "sans-serif", "monospace", "cursive", "fantasy"]
    values = []
    expand(data["syntax"], syntaxes, properties, {name}, values)
    if name in SHORTHANDS:
        values.append("%shorthand")
    for keyword in ("inherit", "initial"):
        add(values, keyword)
    return values


def text(value):
    if isinstance(value, list):
        value = " ".join(str(v) for v in value)
    return str(value).replace("\t", " ").replace("\n", " ")


# The inspector's sections: CSS module (mdn-data group) and the
# section name shown in the grid (no blanks: the index splits at blanks).
SI_SECTIONS = [
    ("CSS Fonts", "フォント"), ("CSS Text", "テキスト"),
    ("CSS Text Decoration", "テキスト装飾"), ("CSS Color", "カラー"),
    ("CSS Backgrounds and Borders", "背景とボーダー"), ("CSS Box Model", "ボックス"),
    ("CSS Box Sizing", "サイズ"), ("CSS Display", "表示"),
    ("CSS Positioned Layout", "配置"), ("CSS Flexible Box Layout", "フレックスボックス"),
    ("CSS Grid Layout", "グリッド"), ("CSS Box Alignment", "ボックスの整列"),
    ("CSS Overflow", "オーバーフロー"), ("CSS Lists and Counters", "リストとカウンター"),
    ("CSS Table", "テーブル"), ("CSS Multi-column Layout", "段組み"),
    ("CSS Transforms", "変形"), ("CSS Transitions", "トランジション"),
    ("CSS Animations", "アニメーション"), ("Filter Effects", "フィルター"),
    ("Compositing and Blending", "合成"), ("CSS Masking", "マスク"),
    ("CSS Images", "画像"), ("CSS Basic User Interface", "ユーザーインターフェース"),
    ("CSS Writing Modes", "書字方向"), ("CSS Logical Properties and Values", "論理プロパティ"),
    ("CSS Inline", "インライン"), ("CSS Generated Content", "生成コンテンツ"),
    ("CSS Fragmentation", "改ページと分割"), ("CSS Scroll Snap", "スクロールスナップ"),
    ("CSS Overscroll Behavior", "オーバースクロール"), ("CSS Containment", "コンテインメント"),
    ("CSS Shapes", "シェイプ"), ("CSS Ruby", "ルビ"), ("CSS Paged Media", "ページメディア"),
    ("Motion Path", "モーションパス"), ("CSS Scrollbars Styling", "スクロールバー"),
    ("Scalable Vector Graphics", "SVG"),
]
OTHER_SECTION = "その他"

APPLIES_TO = {
    "allElements": "すべての要素",
    "allElementsAndText": "すべての要素とテキスト",
    "allElementsAndPseudos": "すべての要素と疑似要素",
    "nonReplacedBlockAndInlineBlockElements": "置換要素以外のブロック要素とインラインブロック要素",
    "scrollContainers": "スクロールコンテナー",
    "transformableElements": "変形できる要素",
    "gridContainers": "グリッドコンテナー",
    "flexContainers": "フレックスコンテナー",
    "flexItemsAndInFlowPseudos": "フレックスアイテム",
    "positionedElements": "位置指定された要素",
    "blockContainers": "ブロックコンテナー",
    "listItems": "リスト項目",
    "tableElements": "テーブル要素",
    "tableCaptionElements": "テーブルのキャプション",
    "inlineLevelAndTableCellElements": "インライン要素とテーブルのセル",
    "allElementsExceptTableRowColumnGroupsTableRowsColumns":
        "テーブルの行と列（グループ）以外のすべての要素",
    "allElementsButNonReplacedAndTableRows": "置換要素以外の要素とテーブルの行以外のすべての要素",
}
MEDIA = {"visual": "視覚メディア", "interactive": "対話型メディア", "all": "すべてのメディア",
         "paged": "ページメディア", "aural": "音声メディア"}
STATUS = {"standard": "標準のプロパティです。", "experimental": "試験的なプロパティです。",
          "nonstandard": "標準化されていないプロパティです。"}

SI_SAMPLE_TYPES = set(SAMPLES)


def si_text(value):
    return text(value).replace("|", "／").replace(",", "、") if value else ""


def si_choices(values):
    choices = []
    for value in values:
        if value == "%list_color":
            choices += ["%color", "%colorlist"]
        elif value == "%list_font":
            choices += ["%font", "%fontlist"]
        elif value == "%list_images":
            choices.append("%ipath")
        elif value == "%shorthand":
            continue
        elif re.match(r"^-?[0-9]", value):
            if "%num" not in choices:
                choices.append("%num")
        else:
            choices.append(value)
    if "%str" not in choices:
        choices.append("%str")
    return choices


def si_line(name, data, values, section_ja):
    initial = text(data.get("initial", ""))
    choices = ["@" + c if c == initial else c for c in si_choices(values)]
    applies = APPLIES_TO.get(text(data.get("appliesto", "")), "仕様の定める要素")
    percentages = data.get("percentages", "no")
    percentages = "なし" if percentages == "no" else "あり（基準は仕様を参照）"
    media = data.get("media", "")
    media = MEDIA.get(media, "その他のメディア") if isinstance(media, str) else "複数のメディア"
    keywords = [c for c in values if not c.startswith("%") and not re.match(r"^-?[0-9]", c)]
    description = f"{section_ja}の設定に使うプロパティ「{name}」。" + \
        STATUS.get(data.get("status", ""), "")
    if keywords:
        description += "指定できるキーワード: " + "、".join(keywords[:12]) + \
            ("ほか。" if len(keywords) > 12 else "。")
    fields = [name + ",(" + ",".join(choices) + ")", f"{name} プロパティ", si_text(initial),
              applies, "あり" if data.get("inherited") else "なし", percentages, media,
              si_text(description), text(data.get("mdn_url", ""))]
    return "|".join(fields)


def write_si(path, properties, syntaxes):
    sections = {ja: [] for _, ja in SI_SECTIONS}
    sections[OTHER_SECTION] = []
    group_names = dict(SI_SECTIONS)
    for name in sorted(properties):
        data = properties[name]
        if name.startswith("-") or data.get("status") == "obsolete":
            continue
        groups = data.get("groups", [])
        section = next((group_names[g] for g in groups if g in group_names), OTHER_SECTION)
        values = values_of(name, data, syntaxes, properties)
        sections[section].append(si_line(name, data, values, section))
    used = [ja for ja, lines in sections.items() if lines]
    out = ["; スタイルインスペクターの定義 (tools/gen_css_data.py が mdn-data から生成)", "",
           "[data]", "name,CSS3", "index," + " ".join(used), ""]
    for ja in used:
        out += ["[" + ja + "]"] + sections[ja] + [""]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out))
    count = sum(len(lines) for lines in sections.values())
    print(f"{count} properties in {len(used)} sections written to {path}", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mdn-data", help="an unpacked mdn-data package folder")
    parser.add_argument("--out", default="resources/smartedit/sedit_css.dat")
    parser.add_argument("--si-out", default="resources/inspector/CSS3.si")
    args = parser.parse_args()
    folder = args.mdn_data or fetch_mdn_data()
    with open(os.path.join(folder, "css", "properties.json"), encoding="utf-8") as f:
        properties = json.load(f)
    with open(os.path.join(folder, "css", "syntaxes.json"), encoding="utf-8") as f:
        syntaxes = json.load(f)
    lines = ["name\tlevel\tvalues\tstatus\tgroups\tinitial\tinherited\tmdn\tappliesto\tcomputed"]
    for name in sorted(properties):
        data = properties[name]
        if name.startswith("-") or data.get("status") == "obsolete":
            continue
        level = "2" if name in CSS2_PROPERTIES else "3"
        values = values_of(name, data, syntaxes, properties)
        columns = [name, level, "|".join(values), text(data.get("status", "")),
                   text(data.get("groups", "")), text(data.get("initial", "")),
                   "1" if data.get("inherited") else "0", text(data.get("mdn_url", "")),
                   text(data.get("appliesto", "")), text(data.get("computed", ""))]
        lines.append("\t".join(columns))
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(lines) - 1} properties written to {args.out}", file=sys.stderr)
    write_si(args.si_out, properties, syntaxes)


if __name__ == "__main__":
    main()
