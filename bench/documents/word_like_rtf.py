#!/usr/bin/env python3
"""Writes an RTF document the way Word 2016 saves one, from a text of paragraphs separated by
blank lines ("# " starts a heading, "- " a list item, "{page}" a PAGEREF field): the font,
colour and style tables, revision ids, document information, theme data, latent styles and a
data store, every run wrapped in its formatting words, bookmarks around headings, list numbers
in \\listtext, and every tenth paragraph followed by a picture with its metafile fallback.

    word_like_rtf.py TEXT RTF
"""
import random
import sys


def escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif code < 128:
            out.append(ch)
        else:
            try:
                byte = ch.encode("cp1252")
                out.append("\\'%02x" % byte[0])
            except UnicodeEncodeError:
                value = code if code < 32768 else code - 65536
                out.append("\\u%d\\'3f" % value)
    return "".join(out)


def run(text, rsid):
    return ("{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid%d \\hich\\af31506\\dbch\\af31505"
            "\\loch\\f31506 %s}" % (rsid, text))


def hexblob(rng, size):
    return "".join("%02x" % rng.randrange(256) for _ in range(size))


def wrap(text, width=255):
    # Word breaks its lines between words, never inside one.
    lines, line = [], ""
    for word in text.split(" "):
        if line and len(line) + len(word) + 1 > width:
            lines.append(line)
            line = word
        else:
            line = word if not line else line + " " + word
    lines.append(line)
    return "\r\n".join(lines)


def main():
    source, target = sys.argv[1], sys.argv[2]
    rng = random.Random(7)
    paragraphs = [p.strip() for p in open(source, encoding="utf-8").read().split("\n\n")
                  if p.strip()]
    out = []
    out.append("{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505"
               "\\stshfloch31506\\stshfhich31506\\stshfbi31507\\deflang1033\\deflangfe1033"
               "\\themelang1033\\themelangfe0\\themelangcs0")
    out.append("{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}"
               "Times New Roman;}{\\f3\\fbidi \\froman\\fcharset2\\fprq2{\\*\\panose "
               "05050102010706020507}Symbol;}{\\f31506\\fbidi \\fswiss\\fcharset0\\fprq2"
               "{\\*\\panose 020f0502020204030204}Calibri;}}")
    out.append("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red47\\green84"
               "\\blue150;}")
    out.append("{\\*\\defchp \\f31506\\fs22\\kerning2\\loch\\af31506\\hich\\af31506\\dbch"
               "\\af31505 }{\\*\\defpap \\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar"
               "\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 }")
    out.append("\\noqfpromote {\\stylesheet{\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar"
               "\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\rtlch"
               "\\fcs1 \\af31507\\afs22\\alang1025 \\ltrch\\fcs0 \\f31506\\fs22\\lang1033"
               "\\langfe1033\\kerning2\\cgrid\\langnp1033\\langfenp1033 \\snext0 \\sqformat "
               "\\spriority0 Normal;}{\\s1\\ql \\li0\\ri0\\sb240\\sl259\\slmult1\\keep\\keepn"
               "\\widctlpar\\wrapdefault\\outlinelevel0 \\fs32\\cf3 \\sbasedon0 \\snext0 "
               "\\slink15 \\sqformat \\spriority9 heading 1;}{\\*\\cs10 \\additive "
               "\\ssemihidden \\sunhideused \\spriority1 Default Paragraph Font;}}")
    rsids = [rng.randrange(1000000, 16000000) for _ in range(40)]
    out.append("{\\*\\rsidtbl " + "".join("\\rsid%d" % r for r in rsids) + "}")
    out.append("{\\mmathPr\\mmathFont34\\mbrkBin0\\mbrkBinSub0\\msmallFrac0\\mdispDef1"
               "\\mlMargin0\\mrMargin0\\mdefJc1\\mwrapIndent1440\\mintLim0\\mnaryLim1}")
    out.append("{\\info{\\title Quarterly report}{\\author A. Writer}{\\operator A. Writer}"
               "{\\creatim\\yr2024\\mo1\\dy2\\hr10\\min5}{\\revtim\\yr2024\\mo1\\dy3\\hr9"
               "\\min1}{\\version2}{\\edmins12}{\\nofpages200}{\\nofwords90000}"
               "{\\nofchars510000}{\\*\\company Example Ltd}{\\nofcharsws600000}"
               "{\\vern73}}")
    out.append("{\\*\\xmlnstbl {\\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}")
    out.append("\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"
               "\\gutter0\\ltrsect \\widowctrl\\ftnbj\\aenddoc\\trackmoves0\\trackformatting1"
               "\\donotembedsysfont1\\relyonvml0\\donotembedlingdata0\\grfdocevents0"
               "\\validatexml1\\showplaceholdtext0\\ignoremixedcontent0\\saveinvalidxml0"
               "\\showxmlerrors1\\noxlattoyen\\expshrtn\\noultrlspc\\dntblnsbdb\\nospaceforul"
               "\\formshade\\horzdoc\\dgmargin\\dghspace180\\dgvspace180\\dghorigin1440"
               "\\dgvorigin1440\\dghshow1\\dgvshow1 {\\*\\wgrffmtfilter 2450}"
               "\\nofeaturethrottle1\\ilfomacatclnup0")
    out.append("\\ltrpar \\sectd \\ltrsect\\linex0\\endnhere\\sectlinegrid360\\sectdefaultcl"
               "\\sftnbj {\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}"
               "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}"
               "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}"
               "{\\pntxta )}}")
    bookmark = 0
    for index, paragraph in enumerate(paragraphs):
        rsid = rsids[index % len(rsids)]
        if paragraph.startswith("# "):
            bookmark += 1
            out.append("\\pard\\plain \\ltrpar\\s1\\ql \\li0\\ri0\\sb240\\sl259\\slmult1\\keep"
                       "\\keepn\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\outlinelevel0"
                       "\\adjustright\\rin0\\lin0\\itap0\\pararsid%d \\rtlch\\fcs1 \\af31503"
                       "\\afs32\\alang1025 \\ltrch\\fcs0 \\fs32\\cf3\\lang1033\\langfe1033"
                       "\\kerning2\\loch\\af31502\\hich\\af31502\\dbch\\af31501\\cgrid"
                       "\\langnp1033\\langfenp1033 {\\*\\bkmkstart _Toc%d}" % (rsid, bookmark))
            out.append(run(escape(paragraph[2:]), rsid) + "{\\*\\bkmkend _Toc%d}" % bookmark)
        elif paragraph.startswith("- "):
            out.append("{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
                       "\\f3\\insrsid%d \\loch\\af3\\dbch\\af31505\\hich\\f3 \\'b7\\tab}"
                       "\\pard\\plain \\ltrpar\\ql \\fi-360\\li720\\ri0\\sa160\\sl259\\slmult1"
                       "\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\ls1\\adjustright"
                       "\\rin0\\lin720\\itap0\\pararsid%d " % (rsid, rsid))
            out.append(run(escape(paragraph[2:]), rsid))
        else:
            out.append("\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar"
                       "\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
                       "\\rtlch\\fcs1 \\af31507\\afs22\\alang1025 \\ltrch\\fcs0 \\f31506\\fs22"
                       "\\lang1033\\langfe1033\\kerning2\\cgrid\\langnp1033\\langfenp1033 ")
            pieces = paragraph.replace("\n", " ").split("{page}")
            for number, piece in enumerate(pieces):
                out.append(run(wrap(escape(piece)), rsid))
                if number < len(pieces) - 1:
                    out.append("{\\field{\\*\\fldinst {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 "
                               "\\insrsid%d  PAGEREF _Toc%d \\\\h }}{\\fldrslt {\\rtlch\\fcs1 "
                               "\\af31507 \\ltrch\\fcs0 \\insrsid%d 3}}}" %
                               (rsid, max(bookmark, 1), rsid))
        out.append("{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid%d \\par }" % rsid)
        if index % 10 == 9:
            out.append("{\\*\\shppict{\\pict{\\*\\picprop\\shplid%d{\\sp{\\sn shapeType}"
                       "{\\sv 75}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}}\\picscalex100\\picscaley100"
                       "\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\picw2000\\pich1500"
                       "\\picwgoal1134\\pichgoal850\\pngblip\\bliptag%d{\\*\\blipuid %s}%s}}"
                       "{\\nonshppict{\\pict\\picscalex100\\picscaley100\\picw2000\\pich1500"
                       "\\picwgoal1134\\pichgoal850\\wmetafile8\\bliptag%d %s}}" %
                       (1025 + index, rng.randrange(1 << 30), hexblob(rng, 16),
                        wrap(hexblob(rng, 3000), 128), rng.randrange(1 << 30),
                        wrap(hexblob(rng, 3000), 128)))
    out.append("{\\*\\themedata " + wrap(hexblob(rng, 60000), 128) + "}")
    out.append("{\\*\\colorschememapping 3c3f786d6c2076657273696f6e3d22312e30223f3e}")
    out.append("{\\*\\latentstyles\\lsdstimax376\\lsdlockeddef0\\lsdsemihiddendef0"
               "\\lsdunhideuseddef0\\lsdqformatdef0\\lsdprioritydef99"
               + "".join("{\\lsdlockedexcept \\lsdqformat1 \\lsdpriority%d \\lsdlocked0 "
                         "heading %d;}" % (9, n) for n in range(1, 10)) + "}")
    out.append("{\\*\\datastore " + wrap(hexblob(rng, 2000), 128) + "}}")
    with open(target, "w", encoding="ascii", newline="") as f:
        f.write("\r\n".join(out))


main()
