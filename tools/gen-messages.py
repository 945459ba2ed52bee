#!/usr/bin/env python3
"""Writes core/messages.h: the editor's Japanese texts as Shift-JIS byte literals;
and the README's table of those texts with their meanings in English.

The editor prints its messages byte for byte as the PC-9801 program did, so they
live in the source as Shift-JIS escapes; the UTF-8 text rides along so that a
test can check every literal against it. Run from the project folder after
editing the tables below. With --check (and the project folder) it writes
nothing and fails when either file is not what it would write; the suite
runs it so.
"""
import sys

MESSAGES = [
    # screen frame
    ("MSG_STATUS_TEXT_BUTTON", "文字"),
    ("MSG_STATUS_SCROLL_DOWN", "↓"),
    ("MSG_SCROLL_BACK_BUTTON", "  ↑  "),
    # built-in palette pages
    ("MSG_PALETTE_PAGE0", "* #+▲・◎○□■"),
    ("MSG_PALETTE_PAGE1", "←→↑↓ｏ･%,./"),
    ("MSG_PALETTE_PAGE2", "<>[]…‥／＼×＝"),
    ("MSG_PALETTE_PAGE3", "☆★●◇◆▽▼※⇒⇔"),
    # mode names
    ("MSG_MODE_DOT", "ドット"),
    ("MSG_MODE_LINE", "ライン"),
    ("MSG_MODE_HORIZONTAL", "横書き"),
    ("MSG_MODE_VERTICAL", "縦書き"),
    ("MSG_MODE_SINGLE", "１文字"),
    ("MSG_MODE_PASTE", "ﾍﾟｰｽﾄ "),
    ("MSG_MODE_CUT", "カット"),
    ("MSG_MODE_MOVE", " 移動 "),
    ("MSG_MODE_UNKNOWN", "Error!"),
    # pointer start-up
    ("MSG_MOUSE_UNUSABLE", "インストールされているマウスドライバは使えません\n"),
    ("MSG_MOUSE_MISSING", "マウスドライバがインストールされていません\n"),
    ("MSG_MOUSE_KEYS_ONLY", "カーソルキーだけで操作できます\n"),
    # graphics mode
    ("MSG_GFX_HIRES_ONLY", "高解像度カラーモードしかサポートしていません\n"),
    ("MSG_GFX_BAD_COLOUR_KIND", "サポートしていないカラーモードです\n"),
    # options and configuration
    ("MSG_OPT_BAD_COMMAND", "コマンドに誤りがあります"),
    ("MSG_OPT_BAD_COLOUR", "カラーコードは０から７までです"),
    ("MSG_OPT_BAD_WIDTH", "画面幅は2行以上%d以内にして下さい\n"),
    ("MSG_OPT_NEEDS_SLASH", "コマンドパラメータは / から初めて下さい\n"),
    ("MSG_OPT_CONFIG_LINE", "コンフィグファイルの第%d行に間違いがあります\n"),
    ("MSG_OPT_BAD_ARGUMENT", "第%d引数は / から始まっていません。\n"),
    ("MSG_OPT_NAME_TOO_LONG", "ファイル名は%dバイト以内にして下さい\n"),
    ("MSG_OPT_NO_HOME", "HOME が分からないので ~/ を使えません\n"),
    ("MSG_OPT_UNKNOWN", "tebra: 知らないオプションです (unknown option): %s\n"),
    ("MSG_VERSION", "TEBRA %.2f\n"),
    ("MSG_USAGE",
     "使い方 (usage): tebra [FILE] [/OPTION...] [--utf8]\n"
     "                tebra [/OPTION...] -- FILE\n"
     "                tebra --help | --version\n"),
    ("MSG_HELP",
     "\n"
     "TEBRA: 文字で描く絵のエディタ / a full-screen editor for pictures made of characters\n"
     "\n"
     "オプション (options; the letters in either case, the value directly after them):\n"
     "  /fNAME  設定ファイル NAME (\".\" がなければ .cfg を付ける; 既定は tebra.cfg)\n"
     "          configuration file NAME (.cfg added when it has no \".\"; default tebra.cfg)\n"
     "  /ckN    文字の色 / text colour N        (0 黒 black, 1 赤 red, 2 緑 green, 3 黄 yellow,\n"
     "  /cmN    メニューの色 / menu colour N      4 青 blue, 5 紫 magenta, 6 水色 cyan, 7 白 white)\n"
     "  /cuN    プレビューの色 / preview colour N\n"
     "  /wN     シートの幅 N (2..80, 既定 78) / Sheet width N (2..80, default 78)\n"
     "  --utf8, /utf8  ファイルは UTF-8 (読込・保存・緊急保存とも)\n"
     "          files are UTF-8 (loading, saving and the emergency file)\n"
     "  --      以降はすべてファイル名 / every argument after it is a file name\n"
     "  --help, --version\n"
     "\n"
     "ファイル名 (file names): 最初の引数 (\"/\" で始まらないもの; --utf8 は数えない)、または -- の次の引数。\n"
     "  \"/\" で始まる引数は、2文字目以降に \"/\" があり、最後の \"/\" までのフォルダがあれば\n"
     "  ファイル名です (/home/me/art.txt)。先頭の ~/ はホームフォルダです。\n"
     "  The first argument (--utf8 aside) when it does not begin with \"/\", or the argument\n"
     "  after --. An argument beginning with \"/\" is a file name when it has another \"/\" and\n"
     "  the folder up to its last \"/\" exists (/home/me/art.txt); a leading ~/ is the home folder.\n"
     "\n"
     "設定ファイル (configuration file): 1行に1つのオプション (/ck3 または /ck 3)。\n"
     "  空白・タブ・; で始まる行は注釈。/dot の次の行から // の行までがパレットで、\n"
     "  1行がページ 0..15 の10文字です。\n"
     "  One option a line (/ck3 or /ck 3); lines beginning with a space, a tab or \";\" are\n"
     "  comments. The lines after /dot, up to a line beginning with //, are the palette:\n"
     "  one line a page (0..15) of ten characters.\n"
     "\n"
     "キー (keys; upper or lower case):\n"
     "  矢印キー ポインタ移動 / arrows move the pointer   Enter 実行 / act there\n"
     "  1..9 0 パレット / palette cell   N P 次・前のページ / next, previous page\n"
     "  S ドット・ライン切替 / dot or line mode   C 文字入力 / text entry\n"
     "  U 元に戻す / undo   Ctrl+Z 一段戻す / undo a step   Ctrl+Y やり直す / redo\n"
     "  Ctrl+C デスクトップへ写す / the clipboard, or the drawing, to the desktop\n"
     "  貼り付け P のように置く / a paste is placed as P places the clipboard\n"
     "  Q 再表示 / redraw   D 方位マーク / the compass mark (dot mode)\n"
     "  B 箱 / box   F 塗りつぶし / fill   K 文字を拾う / pick the character there\n"
     "  Page Up, Page Down, ホイール / wheel: スクロール / scroll\n"
     "  E, Esc メニュー / menu: R 読込 load, S 保存 save, M 移動 move, C カット cut,\n"
     "    P ペースト paste, G 文字入力 text entry (Y 横 horizontal, T 縦 vertical,\n"
     "    S １文字 one at a time), U undo, Q 終了 quit; ← → Enter choose, Esc back\n"
     "  入力行 (input line): Enter 決定 / take, Esc 取消 / give up, ← → 移動 / move,\n"
     "    Insert 挿入・上書き / insert or overwrite, Delete Backspace 削除 / delete,\n"
     "    Ctrl+Z 全消去 / empty the line, ↑ ↓ 履歴 / history\n"
     "\n"
     "マウス (mouse): 左クリック 文字を置く・ボタンを押す / a left click puts the\n"
     "  character or presses a button; ドラッグ 塗る / a drag paints (dot mode);\n"
     "  ライン 2回のクリックで線 / line mode: two clicks draw a run;\n"
     "  右クリック 取消・メニュー / a right click cancels or opens the menu;\n"
     "  中ボタン 文字を拾う / a middle click picks the character there (as K);\n"
     "  ↑ ↓ を押し続ける / holding ↑ ↓ scrolls; ホイール / the wheel scrolls\n"
     "\n"
     "ファイル形式 (file format): シート1行がファイル1行、幅ちょうどのバイト数と CR LF。\n"
     "  文字は Shift-JIS のまま。どのテキストファイルも読めます。\n"
     "  One file line per Sheet line, exactly the Sheet width in bytes, then CR LF; characters\n"
     "  as Shift-JIS. Any text file can be read.\n"
     "  --utf8: 文字は UTF-8、LF だけの行末のファイルは LF のまま保存。Shift-JIS にない文字は 〓。\n"
     "  --utf8: characters as UTF-8; a file read with LF line ends is saved with LF. A character\n"
     "  with no Shift-JIS form becomes 〓 and the message row says how many.\n"),
    # line mode and regions
    ("MSG_PICK_START", "始点を指定して下さい"),
    ("MSG_PICK_END", "終点を指定して下さい"),
    ("MSG_PICK_POSITION", "位置を指定して下さい"),
    ("MSG_COMPASS_MARK", "　Ｎ　　↑　－＋－　｜　"),
    # text entry
    ("MSG_TEXT_PROMPT", "文字入力＝＞"),
    ("MSG_TEXTMENU_HORIZONTAL", "Y横書き  "),
    ("MSG_TEXTMENU_VERTICAL", "T縦書き  "),
    ("MSG_TEXTMENU_SINGLE", "S１文字  "),
    ("MSG_TEXTMENU_BACK", "Q戻る    "),
    # command menu
    ("MSG_MENU_LOAD", "R読込    "),
    ("MSG_MENU_SAVE", "S保存    "),
    ("MSG_MENU_MOVE", "M移動    "),
    ("MSG_MENU_CUT", "Cｶｯﾄ     "),
    ("MSG_MENU_PASTE", "Pﾍﾟｰｽﾄ   "),
    ("MSG_MENU_UNDO", "Uｱﾝﾄﾞｩ   "),
    ("MSG_MENU_TEXT", "G文字    "),
    ("MSG_MENU_QUIT", "Q終了    "),
    ("MSG_ASK_DISCARD_QUIT", "ファイルが保存されてません。終了してよろしいですか。         Ｙes    Ｎo      "),
    ("MSG_ASK_DISCARD_LOAD", "ファイルが保存されてません。新たに読み込んでよろしいですか。 Ｙes    Ｎo      "),
    # files
    ("MSG_SAVE_PROMPT", "保存ファイル名＝＞" + " " * 60),
    ("MSG_LOAD_PROMPT", "読込ファイル名＝＞" + " " * 60),
    ("MSG_ASK_REPLACE", "ファイルを書き換えてよろしいか。 U置換  Bバックアップ  N中止                  "),
    ("MSG_SAVE_FAILED", "ファイルに保存できません"),
    ("MSG_SAVE_DONE", "ファイルに保存しました"),
    ("MSG_LOAD_FAILED", "ファイルがロードできません！"),
    ("MSG_LOAD_TOO_BIG", "入力したファイルが大きすぎます"),
    ("MSG_LOAD_CUT_SHORT", "ファイルの一部しか読み込めませんでした"),
    # a write in place cut short left the old content in a copy
    ("MSG_SAVE_LEFT_COPY", "%sの保存が途中で終わりました。元の内容が%sに残っています\n"),
    ("MSG_SAVE_LEFT_DECIDE", "どちらを残すか確かめて、控えを消すか元に戻して下さい\n"),
    ("MSG_LOAD_UNCONVERTED", "Shift-JISにない文字が%d個あり、〓にしました"),
    ("MSG_SAVE_UNCONVERTED", "保存しました。UTF-8にない文字%d個は〓にしました"),
    ("MSG_LOAD_LOOKS_UTF8", "UTF-8のファイルのようです。--utf8 で読み込んで下さい"),
    # Ctrl+C: what went to the terminal for the desktop's clipboard
    ("MSG_CLIP_SENT_BLOCK", "クリップボードの%d行を端末へ送りました"),
    ("MSG_CLIP_SENT_DRAWING", "絵の%d行を端末へ送りました"),
]

# What each text means, in English, and where it shows: the README's table of
# the screen's texts is written from this (every text but the bilingual
# --help needs its line).
MEANINGS = {
    "MSG_STATUS_TEXT_BUTTON": ("status row", "\"characters\": the button of text entry (key C)"),
    "MSG_STATUS_SCROLL_DOWN": ("status row", "scroll forward (Page Down)"),
    "MSG_SCROLL_BACK_BUTTON": ("title row", "scroll back (Page Up)"),
    "MSG_PALETTE_PAGE0": ("status row", "the built-in palette page 0 (the second cell, a space, erases)"),
    "MSG_PALETTE_PAGE1": ("status row", "the built-in palette page 1"),
    "MSG_PALETTE_PAGE2": ("status row", "the built-in palette page 2"),
    "MSG_PALETTE_PAGE3": ("status row", "the built-in palette page 3"),
    "MSG_MODE_DOT": ("status row", "\"dot\": dot mode, a click puts the character"),
    "MSG_MODE_LINE": ("status row", "\"line\": line mode, two clicks draw a run of the character"),
    "MSG_MODE_HORIZONTAL": ("status row", "\"horizontal writing\": text entry, the line as one row"),
    "MSG_MODE_VERTICAL": ("status row", "\"vertical writing\": text entry, one character a row"),
    "MSG_MODE_SINGLE": ("status row", "\"one character\": text entry, each character placed on its own"),
    "MSG_MODE_PASTE": ("status row", "\"paste\": the clipboard follows the pointer"),
    "MSG_MODE_CUT": ("status row", "\"cut\": a rectangle is being picked"),
    "MSG_MODE_MOVE": ("status row", "\"move\": a rectangle is being picked and moved"),
    "MSG_MODE_UNKNOWN": ("status row", "a mode with no name (never shown in a working editor)"),
    "MSG_MOUSE_UNUSABLE": ("start-up", "the installed mouse driver cannot be used (status 9)"),
    "MSG_MOUSE_MISSING": ("start-up", "no mouse driver is installed"),
    "MSG_MOUSE_KEYS_ONLY": ("start-up", "you can work with the cursor keys alone"),
    "MSG_GFX_HIRES_ONLY": ("start-up", "only the high-resolution colour mode is supported"),
    "MSG_GFX_BAD_COLOUR_KIND": ("start-up", "a colour mode that is not supported"),
    "MSG_OPT_BAD_COMMAND": ("start-up", "the command (an option) is wrong"),
    "MSG_OPT_BAD_COLOUR": ("start-up", "colour codes are 0 to 7"),
    "MSG_OPT_BAD_WIDTH": ("start-up", "make the width from 2 to N"),
    "MSG_OPT_NEEDS_SLASH": ("start-up", "begin the command parameters with /"),
    "MSG_OPT_CONFIG_LINE": ("start-up", "line N of the configuration file is wrong"),
    "MSG_OPT_BAD_ARGUMENT": ("start-up", "argument N does not begin with /"),
    "MSG_OPT_NAME_TOO_LONG": ("start-up", "make the file name at most N bytes"),
    "MSG_OPT_NO_HOME": ("start-up", "HOME is not known, so ~/ cannot be used"),
    "MSG_OPT_UNKNOWN": ("start-up", "an unknown option"),
    "MSG_VERSION": ("--version", "the version"),
    "MSG_USAGE": ("start-up", "usage"),
    "MSG_PICK_START": ("prompt row", "give the start point"),
    "MSG_PICK_END": ("prompt row", "give the end point"),
    "MSG_PICK_POSITION": ("prompt row", "give the position (where the Block goes)"),
    "MSG_COMPASS_MARK": ("drawing", "the compass mark: N and an arrow pointing north over a cross"),
    "MSG_TEXT_PROMPT": ("prompt row", "\"text input =>\": type the line to place"),
    "MSG_TEXTMENU_HORIZONTAL": ("text submenu", "Y horizontal writing"),
    "MSG_TEXTMENU_VERTICAL": ("text submenu", "T vertical writing"),
    "MSG_TEXTMENU_SINGLE": ("text submenu", "S one character at a time"),
    "MSG_TEXTMENU_BACK": ("text submenu", "Q back to the command menu"),
    "MSG_MENU_LOAD": ("menu", "R load a file"),
    "MSG_MENU_SAVE": ("menu", "S save the drawing"),
    "MSG_MENU_MOVE": ("menu", "M move a rectangle"),
    "MSG_MENU_CUT": ("menu", "C cut a rectangle"),
    "MSG_MENU_PASTE": ("menu", "P paste the clipboard"),
    "MSG_MENU_UNDO": ("menu", "U undo"),
    "MSG_MENU_TEXT": ("menu", "G text entry (the text submenu)"),
    "MSG_MENU_QUIT": ("menu", "Q quit"),
    "MSG_ASK_DISCARD_QUIT": ("prompt row", "the file is not saved; quit all the same? Yes, No"),
    "MSG_ASK_DISCARD_LOAD": ("prompt row", "the file is not saved; load another all the same? Yes, No"),
    "MSG_SAVE_PROMPT": ("prompt row", "\"file name to save =>\""),
    "MSG_LOAD_PROMPT": ("prompt row", "\"file name to load =>\""),
    "MSG_ASK_REPLACE": ("prompt row", "replace the file? U replace, B keep a backup first, N give up"),
    "MSG_SAVE_FAILED": ("prompt row", "the file could not be saved (nothing changed)"),
    "MSG_SAVE_DONE": ("message row", "the file was saved"),
    "MSG_LOAD_FAILED": ("drawing row 20; the message row at start-up", "the file could not be loaded"),
    "MSG_LOAD_TOO_BIG": ("drawing row 20; the message row at start-up",
                         "the file read is too big: only the Sheet's lines were kept"),
    "MSG_LOAD_CUT_SHORT": ("message row; beside the replace question",
                           "only part of the file could be read (text past the width, after a NUL or after 1Ah)"),
    "MSG_SAVE_LEFT_COPY": ("start-up", "the save of NAME stopped halfway; the old content is left in COPY"),
    "MSG_SAVE_LEFT_DECIDE": ("start-up", "check which to keep, then delete the copy or put it back"),
    "MSG_LOAD_UNCONVERTED": ("message row", "N characters Shift-JIS lacks were made 〓 (with --utf8, or in a paste)"),
    "MSG_SAVE_UNCONVERTED": ("message row", "saved; N characters UTF-8 lacks were written as 〓"),
    "MSG_LOAD_LOOKS_UTF8": ("message row", "this looks like a UTF-8 file: load it with --utf8"),
    "MSG_CLIP_SENT_BLOCK": ("message row", "Ctrl+C sent the N rows of the clipboard to the terminal (OSC 52)"),
    "MSG_CLIP_SENT_DRAWING": ("message row", "Ctrl+C sent the N lines of the drawing to the terminal (OSC 52)"),
}
BILINGUAL = {"MSG_HELP"}

README_START = "<!-- screen texts: written by tools/gen-messages.py from its table -->"
README_END = "<!-- end of screen texts -->"

# Byte lengths the screen layout depends on.
EXPECTED_LENGTHS = {
    "MSG_SAVE_PROMPT": 78, "MSG_LOAD_PROMPT": 78,
    "MSG_ASK_DISCARD_QUIT": 78, "MSG_ASK_DISCARD_LOAD": 78,
    "MSG_PICK_START": 20, "MSG_PICK_END": 20, "MSG_COMPASS_MARK": 24,
    "MSG_TEXT_PROMPT": 12,
}


def literal(data: bytes) -> str:
    out = []
    after_escape = False
    for b in data:
        c = chr(b)
        if 0x20 <= b < 0x7F and c not in '"\\?':
            if after_escape and c in "0123456789abcdefABCDEF":
                out.append('""')
            out.append(c)
            after_escape = False
        elif b == 0x0A:
            out.append("\\n")
            after_escape = False
        else:
            out.append("\\x%02X" % b)
            after_escape = True
    return '"' + "".join(out) + '"'


def readme_table() -> str:
    """The README's table of the screen's texts, between its two marks."""
    rows = [README_START, "", "| Text | Where | Meaning |", "|---|---|---|"]
    for name, text in MESSAGES:
        if name in BILINGUAL:
            continue
        where, meaning = MEANINGS[name]
        names = iter(["NAME", "COPY"])
        shown = " ".join(part.strip() for part in text.strip().split("\n"))
        shown = shown.replace("%.2f", "1.00").replace("%d", "N")
        while "%s" in shown:
            shown = shown.replace("%s", next(names), 1)
        shown = shown.replace("|", "\\|")
        rows.append(f"| {shown} | {where} | {meaning} |")
    rows += ["", README_END]
    return "\n".join(rows)


def with_table(readme: str) -> str:
    start = readme.index(README_START)
    end = readme.index(README_END) + len(README_END)
    return readme[:start] + readme_table() + readme[end:]


def main() -> int:
    check = "--check" in sys.argv[1:]
    folders = [a for a in sys.argv[1:] if a != "--check"]
    root = folders[0] if folders else "."
    missing = [name for name, _ in MESSAGES if name not in MEANINGS and name not in BILINGUAL]
    unknown = [name for name in MEANINGS if name not in dict(MESSAGES)]
    if missing or unknown:
        for name in missing:
            print(f"{name}: no meaning in MEANINGS for the README's table", file=sys.stderr)
        for name in unknown:
            print(f"{name}: in MEANINGS but no such text", file=sys.stderr)
        return 1
    lines = [
        "// Generated by tools/gen-messages.py: the editor's texts as Shift-JIS bytes.",
        "// Edit the table in the script, not this file.",
        "// clang-format off",
        "#pragma once",
        "",
        "struct MessageText { const char *sjis; const char *utf8; };",
        "",
    ]
    names = []
    for name, text in MESSAGES:
        data = text.encode("cp932")
        want = EXPECTED_LENGTHS.get(name)
        if name.startswith(("MSG_MENU_", "MSG_TEXTMENU_")):
            want = 9
        if want is not None and len(data) != want:
            print(f"{name}: {len(data)} bytes, expected {want}", file=sys.stderr)
            return 1
        shown = text.replace("\n", "\\n")
        lines.append(f"// {shown}")
        lines.append(f"inline constexpr char {name}[] = {literal(data)};")
        names.append((name, text))
    lines.append("")
    lines.append("// Every text with its UTF-8 form, for the tests.")
    lines.append("inline constexpr MessageText ALL_MESSAGES[] = {")
    for name, text in names:
        esc = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
        lines.append(f'    {{{name}, "{esc}"}},')
    lines.append("};")
    header = "\n".join(lines) + "\n"
    with open(f"{root}/README.md", encoding="utf-8") as f:
        readme = f.read()
    outputs = {f"{root}/core/messages.h": header, f"{root}/README.md": with_table(readme)}
    stale = False
    for path, text in outputs.items():
        with open(path, encoding="utf-8") as f:
            same = f.read() == text
        if check:
            if not same:
                print(f"{path} is not what tools/gen-messages.py writes: run it", file=sys.stderr)
            stale = stale or not same
        elif not same:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
