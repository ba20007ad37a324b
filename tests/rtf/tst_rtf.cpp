/*
 * Exercises the RTF reader and writer with Qt Test, using documents built through QTextCursor,
 * hand-written byte samples and random damage. Rtf::read fills a QTextDocument and returns a
 * result whose rich, damaged, dropped and page values are checked beside the text, and Rtf::write
 * turns a document back into bytes. Styled documents are flattened by paragraphsOf into plain
 * structs that can be compared, while plainOf serves the tests that need just the text. Several
 * tests write, read and write again, demanding identical bytes, so a change in the writer's word
 * order or spacing shows up here even when the document looks the same.
 */
#include "platform/rtf/rtf.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace {

// One run of text with the styles the editor sets, as read back from a document.
struct Run {
    QString text;
    QString family;
    // Stays 0 for text with no explicit point size, which is also what QTextCharFormat reports
    // then.
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    // Compares points exactly, with no tolerance, so a size such as 10.5 has to survive the trip
    // through RTF's half-point units (\fs21) unchanged.
    bool operator==(const Run &) const = default;
};

// One text block reduced to what the tests compare; bullet means membership of any QTextList,
// whatever its style.
struct Paragraph {
    Qt::Alignment alignment;
    bool bullet = false;
    QList<Run> runs;
};

// Walks the blocks in order and makes one Run per text fragment. Qt splits a block into fragments
// where the character format changes, so the number of runs also reveals a format that was split
// or merged by mistake. An empty block gives a Paragraph with no runs, which is why callers use
// runs.value(0) where a missing run should fail a comparison instead of an index check.
QList<Paragraph> paragraphsOf(const QTextDocument &document)
{
    QList<Paragraph> result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph p;
        // The mask removes any vertical flags, leaving values that compare directly with
        // Qt::AlignLeft, Qt::AlignJustify and the like.
        p.alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        p.bullet = block.textList() != nullptr;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // value(0) takes the first family of the list and yields an empty string when none is
            // set. DemiBold and anything heavier counts as bold.
            p.runs << Run{it.fragment().text(), f.fontFamilies().toStringList().value(0), f.fontPointSize(),
                          f.fontWeight() >= QFont::DemiBold, f.fontItalic(), f.fontUnderline(), f.fontStrikeOut()};
        }
        result << p;
    }
    return result;
}

// Reads into a throwaway document and returns its text; the read result is copied out when the
// caller passes a pointer for it.
QString plainOf(const QByteArray &bytes, Rtf::ReadResult *result = nullptr)
{
    QTextDocument document;
    const Rtf::ReadResult r = Rtf::read(bytes, document);
    if (result)
        *result = r;
    return document.toPlainText();
}

// What the rich-text control of the Windows desktop writes for a short formatted agreement.
const QByteArray controlSample =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fswiss\\fcharset0 Arial{\\*\\falt Helvetica};}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\qc\\b\\f0\\fs24 TERMO DE COMODATO\\b0\\par\r\n"
    "\\pard\\sa200\\sl276\\slmult1\\f2\\fs16 Declaro que recebi a t\\'edtulo de empr\\'e9stimo \\u8364?"
    " \\u-3913?\\par\r\n"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 Primeiro\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Segundo\\par\r\n"
    "\\pard\\qj\\i Fim\\i0  da p\\'e1gina\\par\r\n"
    "}\r\n";

} // namespace

// Each private slot is run by Qt Test as a test of its own, except damagedInput_data, which Qt
// Test pairs by name with damagedInput to supply its rows.
class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryEditorStyle();
    void readsTheRichTextControlsForm();
    void readsListTextBullets();
    void keepsTheSheetSpacingAndBullets();
    void keepsParagraphIndents();
    void plainTextIsWindows1252();
    void namesWhatItCannotKeep();
    void damagedInput_data();
    void damagedInput();
    void fuzz();
};

void TestRtf::roundTripKeepsEveryEditorStyle()
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
    QTextCursor c(&document);
    auto style = [](const QString &family, double points, bool b, bool i, bool u, bool s) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{family});
        f.setFontPointSize(points);
        f.setFontWeight(b ? QFont::Bold : QFont::Normal);
        f.setFontItalic(i);
        f.setFontUnderline(u);
        f.setFontStrikeOut(s);
        return f;
    };
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("Contrato "), style(QStringLiteral("Arial"), 12, true, false, false, false));
    c.insertText(QStringLiteral("de comodato"), style(QStringLiteral("Arial"), 12, true, true, true, false));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right);
    // One run gathers the awkward characters: braces and a backslash that are RTF syntax, letters
    // inside and outside the code page, a tab, and U+2028, a line break within the paragraph that
    // must not become a new block.
    c.insertText(QStringLiteral("Ação {chave} \\ € — ő\tfim\u2028linha"),
                 style(QStringLiteral("Times New Roman"), 10.5, false, false, false, true));
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    c.insertBlock(justified);
    c.insertText(QStringLiteral("Item um"), style(QStringLiteral("Segoe UI"), 72, false, true, false, false));
    c.createList(QTextListFormat::ListDisc);
    // Without a format argument the new block inherits the current one, list membership included,
    // so this becomes the second item of the same list.
    c.insertBlock();
    c.insertText(QStringLiteral("Item dois"), style(QStringLiteral("Segoe UI"), 8, false, false, true, false));
    c.insertBlock(QTextBlockFormat());
    // The last paragraph has to end up outside the list, so it is taken out if the cursor still
    // reports one.
    if (QTextList *list = c.currentList())
        list->remove(c.block());
    c.insertText(QStringLiteral("Depois"), style(QStringLiteral("Tahoma"), 9, false, false, false, false));

    const QByteArray bytes = Rtf::write(document);
    QVERIFY(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // The code page holds "ç", "ã", "€" and "—"; "ő" needs \u.
    QVERIFY(bytes.contains("A\\'e7\\'e3o"));
    QVERIFY(bytes.contains("\\'80"));
    QVERIFY(bytes.contains("\\u337?"));

    QTextDocument back;
    const Rtf::ReadResult r = Rtf::read(bytes, back);
    QVERIFY(r.rich);
    QVERIFY(!r.damaged);
    QVERIFY(r.dropped.isEmpty());
    const QList<Paragraph> expected = paragraphsOf(document);
    const QList<Paragraph> actual = paragraphsOf(back);
    // QCOMPARE leaves the test function on failure, so comparing the sizes first is what keeps the
    // indexing below within both lists.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(actual[i].alignment, expected[i].alignment);
        QCOMPARE(actual[i].bullet, expected[i].bullet);
        QCOMPARE(actual[i].runs.size(), expected[i].runs.size());
        // QVERIFY2 names the run that differs by its text, since Run has no string conversion for
        // QCOMPARE to print.
        for (qsizetype j = 0; j < expected[i].runs.size(); ++j)
            QVERIFY2(actual[i].runs[j] == expected[i].runs[j], qPrintable(expected[i].runs[j].text));
    }
    // Both list items stay one list.
    QCOMPARE(back.begin().next().next().textList(), back.begin().next().next().next().textList());
    // Writing what was read gives the same file.
    QCOMPARE(Rtf::write(back), bytes);
}

void TestRtf::readsTheRichTextControlsForm()
{
    QTextDocument document;
    const Rtf::ReadResult r = Rtf::read(controlSample, document);
    QVERIFY(!r.damaged);
    QVERIFY(r.dropped.isEmpty());
    const QList<Paragraph> p = paragraphsOf(document);
    QCOMPARE(p.size(), 6); // the closing \par leaves an empty last paragraph, as the control shows it
    QCOMPARE(p[0].alignment, Qt::AlignHCenter);
    // \fs counts half points, so \fs24 must come back as 12.
    QCOMPARE(p[0].runs.value(0), (Run{QStringLiteral("TERMO DE COMODATO"), QStringLiteral("Tahoma"), 12, true}));
    QCOMPARE(p[1].alignment, Qt::AlignLeft);
    QCOMPARE(p[1].runs.value(0).text, QStringLiteral("Declaro que recebi a título de empréstimo € \uF0B7"));
    QCOMPARE(p[1].runs.value(0).family, QStringLiteral("Arial"));
    QCOMPARE(p[1].runs.value(0).points, 8.0);
    // A bullet-like character in the running text does not make the paragraph a list item.
    QVERIFY(!p[1].bullet);
    QVERIFY(p[2].bullet);
    // The second item has its own \pntext but neither \pard nor \pn, so its numbering carries over
    // from the paragraph before. The bullet and tab inside \pntext must not reach the text, as the
    // next checks show.
    QVERIFY(p[3].bullet);
    QCOMPARE(p[2].runs.value(0).text, QStringLiteral("Primeiro"));
    QCOMPARE(p[3].runs.value(0).text, QStringLiteral("Segundo"));
    QCOMPARE(document.begin().next().next().textList(), document.begin().next().next().next().textList());
    QVERIFY(!p[4].bullet);
    QCOMPARE(p[4].alignment, Qt::AlignJustify);
    QCOMPARE(p[4].runs.size(), 2);
    QVERIFY(p[4].runs[0].italic);
    // The first space after \i0 ends the control word and is swallowed; the second belongs to the
    // text.
    QCOMPARE(p[4].runs[1].text, QStringLiteral(" da página"));
    QVERIFY(!p[4].runs[1].italic);
}

void TestRtf::readsListTextBullets()
{
    // Here the font table has no group per font, just entries ended by semicolons, and the items
    // are marked by \ls1 and \listtext instead of \pn. In Tr\'eas the escape takes exactly two hex
    // digits, ea for ê, leaving the s as text.
    const QByteArray bytes = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;\\f1 Symbol;}"
                             "\\pard\\ls1\\ilvl0{\\listtext\\f1\\'b7\\tab}Um\\par"
                             "{\\listtext\\f1\\'b7\\tab}Dois\\par\\pard Tr\\'eas}";
    QTextDocument document;
    Rtf::read(bytes, document);
    const QList<Paragraph> p = paragraphsOf(document);
    QCOMPARE(p.size(), 3);
    QVERIFY(p[0].bullet && p[1].bullet && !p[2].bullet);
    QCOMPARE(document.toPlainText(), QStringLiteral("Um\nDois\nTrês"));
    // The \f1 inside \listtext ends with its group, and no font is chosen in the body, so the item
    // must have font 0 and not Symbol.
    QCOMPARE(p[0].runs.value(0).family, QStringLiteral("Arial"));
}

void TestRtf::keepsTheSheetSpacingAndBullets()
{
    // What a word processor writes: its sheet and margins, spaced paragraphs, a bulleted list.
    const QByteArray file =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
        "\\paperw11906\\paperh16838\\margl1701\\margr1134\\margt1417\\margb1134\r\n"
        "\\pard\\sb120\\sa240\\sl360\\slmult1\\qj\\f0\\fs24 Primeira cl\\'e1usula.\\par\r\n"
        "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720\\sa120 Item\\par\r\n"
        "\\pard\\sl-280\\slmult0 Fim}";
    QTextDocument document;
    const Rtf::ReadResult r = Rtf::read(file, document);
    QCOMPARE(r.page.width, 11906);
    QCOMPARE(r.page.height, 16838);
    QCOMPARE(r.page.left, 1701);
    QCOMPARE(r.page.bottom, 1134);
    // The sheet travels in the read result, not through the document argument alone, so it has to
    // be handed back to the writer.
    const QByteArray written = Rtf::write(document, r.page);
    QVERIFY2(written.contains("\\paperw11906\\paperh16838\\margl1701\\margr1134\\margt1417\\margb1134"), written.constData());
    // The writer uses its own fixed order: the source put \qj after the spacing, and here it comes
    // straight after \pard.
    QVERIFY2(written.contains("\\pard\\qj\\sb120\\sa240\\sl360\\slmult1 "), written.constData());
    QVERIFY2(written.contains("\\pard\\ql\\sa120{\\pntext\\f1\\'b7\\tab}"), written.constData());
    // A negative \sl is an exact height, here 280 twips or 14 points, while \sl360\slmult1 above
    // means one and a half lines of 240. The sign must therefore survive.
    QVERIFY2(written.contains("\\pard\\ql\\sl-280 "), written.constData());
    // The bullet is the Symbol face's, not a text face's middle dot.
    QVERIFY2(written.contains("{\\f1\\fnil\\fcharset2 Symbol;}"), written.constData());
    QVERIFY(written.contains("\\pnf1"));
    // And it reads back alike.
    QTextDocument again;
    // The read is an argument of the write call, so it has filled the document before the writer
    // looks at it through its reference.
    QCOMPARE(Rtf::write(again, Rtf::read(written, again).page), written);
    // A document that never had a sheet is written on A4.
    QTextDocument fresh;
    fresh.setPlainText(QStringLiteral("Termo"));
    QVERIFY(Rtf::write(fresh).contains("\\paperw11906\\paperh16838"));
}

void TestRtf::keepsParagraphIndents()
{
    // Paragraphs indented as an agreement's are: a clause set in, a hanging first line, a first
    // line set in, an indent step of the editor, and a bulleted item whose indents are its bullet's.
    QTextDocument document;
    QTextCursor cursor(&document);
    // Appends a paragraph with the given indents. The first call reuses the document's initial
    // empty block; later ones insert a block, which inherits the previous format and list. Leaving
    // the list and then setting the format must follow that, so nothing inherited remains.
    const auto paragraph = [&cursor](const QString &text, double left, double first, int steps = 0) {
        QTextBlockFormat format;
        format.setLeftMargin(left);
        format.setTextIndent(first);
        format.setIndent(steps);
        if (!cursor.atStart())
            cursor.insertBlock();
        if (QTextList *list = cursor.currentList())
            list->remove(cursor.block());
        cursor.setBlockFormat(format);
        cursor.insertText(text);
    };
    paragraph(QStringLiteral("Cláusula recuada"), 48, 0);
    paragraph(QStringLiteral("Primeira linha pendente"), 96, -24);
    paragraph(QStringLiteral("Primeira linha recuada"), 0, 32);
    paragraph(QStringLiteral("Um passo"), 0, 0, 1);
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("Item"));
    paragraph(QStringLiteral("Sem recuo"), 0, 0);

    const QByteArray written = Rtf::write(document);
    // Margins convert at 15 twips per unit (1440 per inch over 96): 48 gives \li720, -24 gives
    // \fi-360, and one indent step of 40 gives \li600. The closing space and brace pin down where
    // the settings end, so the last string matches just a paragraph without indents.
    for (const char *expected : {"\\pard\\ql\\li720 {", "\\pard\\ql\\li1440\\fi-360 {", "\\pard\\ql\\fi480 {",
                                 "\\pard\\ql\\li600 {", "\\fi-360\\li720 {", "\\pard\\ql {"})
        QVERIFY2(written.contains(expected), qPrintable(QStringLiteral("%1 missing in\n%2").arg(QLatin1String(expected), QString::fromLatin1(written))));

    // Read back (as a word processor's file is), each paragraph keeps its indents.
    QTextDocument again;
    Rtf::read(written, again);
    // The editor's indent step returns as a plain left margin of 40. The bulleted item returns
    // with zeros although \fi-360\li720 was written, because those indents belong to its bullet.
    const QList<std::pair<double, double>> indents{{48, 0}, {96, -24}, {0, 32}, {40, 0}, {0, 0}, {0, 0}};
    QTextBlock block = again.begin();
    for (const auto &[left, first] : indents) {
        QVERIFY(block.isValid());
        QCOMPARE(block.blockFormat().leftMargin(), left);
        QCOMPARE(block.blockFormat().textIndent(), first);
        block = block.next();
    }
    QVERIFY(again.findBlockByNumber(4).textList());
    QCOMPARE(Rtf::write(again), written);
}

void TestRtf::plainTextIsWindows1252()
{
    Rtf::ReadResult r;
    // Input without an RTF header is decoded as Windows-1252, where 0x80 is the euro sign and 0x93
    // and 0x94 are curly quotes; \r\n becomes a single paragraph break.
    QCOMPARE(plainOf("Linha 1\r\nCaf\xe9 \x80 \x93ok\x94", &r), QStringLiteral("Linha 1\nCafé € “ok”"));
    QVERIFY(!r.rich);
    QCOMPARE(plainOf(QByteArray(), &r), QString());
    QVERIFY(!r.rich);
}

void TestRtf::namesWhatItCannotKeep()
{
    // The picture occurs in two alternative forms, yet "imagens" must be named once. Leaving
    // content out is reported in dropped and does not count as damage. Cells end in a tab and the
    // row in a line break, giving A, tab, B, tab, newline, and the object's \result text is left
    // out.
    const QByteArray bytes = "{\\rtf1\\ansi Antes\\par"
                             "{\\*\\shppict{\\pict\\pngblip\\picw10 89504e470d0a1a0a}}"
                             "{\\nonshppict{\\pict\\wmetafile8 0100}}"
                             "\\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row"
                             "{\\object\\objemb{\\*\\objdata 0102}{\\result texto do objeto}}"
                             "Depois}";
    Rtf::ReadResult r;
    const QString text = plainOf(bytes, &r);
    QCOMPARE(r.dropped, (QStringList{QStringLiteral("imagens"), QStringLiteral("tabelas"), QStringLiteral("objetos")}));
    QVERIFY(!r.damaged);
    QCOMPARE(text, QStringLiteral("Antes\nA\tB\t\nDepois"));
}

void TestRtf::damagedInput_data()
{
    // Each row gives the input, the text that must still be recovered, and whether the reader must
    // call it damaged. Odd input that can be read to its proper end, such as text after the last
    // closing brace, is not damage.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("unclosed") << QByteArray("{\\rtf1 abc") << "abc" << true;
    QTest::newRow("closed early") << QByteArray("{\\rtf1 abc}}} def") << "abc" << false;
    QTest::newRow("cut escape") << QByteArray("{\\rtf1 a\\'e") << "a" << true;
    // Neither z is a hex digit, so just the escape mark is lost and both letters stay as text.
    QTest::newRow("bad escape") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb" << true;
    QTest::newRow("trailing backslash") << QByteArray("{\\rtf1 a\\") << "a" << true;
    QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs99999999999999999999\\f-99999999999999 x\\u99999999999?}")
                                  << QStringLiteral("x\uFFFF") << false;
    // The skip count exceeds what is left, so it swallows abc but has to stop at the closing
    // brace; otherwise the group would count as unclosed.
    QTest::newRow("huge skip count") << QByteArray("{\\rtf1\\uc999999999 \\u233 abc}") << QStringLiteral("\u00E9") << false;
    QTest::newRow("bin past the end") << QByteArray("{\\rtf1 a\\bin999999999 {{{") << "a" << true;
    // The four bytes after the delimiting space are }{\} and must be skipped as raw data, without
    // being counted as braces or an escape.
    QTest::newRow("bin with braces") << QByteArray("{\\rtf1 a\\bin4 }{\\}b}") << "ab" << false;
    // The b lies too deep and is lost, but the c after the matching closing braces is kept, so
    // levels must be counted even where their content is discarded.
    QTest::newRow("deep nesting") << (QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + "b" + QByteArray(100000, '}') + "c}")
                                  << "ac" << true;
    QTest::newRow("long word") << (QByteArray("{\\rtf1 \\") + QByteArray(100000, 'x') + " ok}") << "ok" << false;
    // The length is given because the data holds a zero byte, at which a plain C string would end:
    // 7 bytes of header, 4 of junk, then z and the brace.
    QTest::newRow("junk") << QByteArray("{\\rtf1 \x01\x02\xff\x00z}", 13) << QStringLiteral("\u00FFz") << false;
}

void TestRtf::damagedInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, damaged);
    Rtf::ReadResult r;
    QCOMPARE(plainOf(bytes, &r), text);
    QCOMPARE(r.damaged, damaged);
}

// Random bytes and random damage to real samples: reading never crashes or hangs, and whatever was
// read writes out and reads again.
void TestRtf::fuzz()
{
    // A fixed seed makes every run produce the same inputs, so a failing round can be repeated.
    QRandomGenerator random(20261212);
    QTextDocument sample;
    sample.setPlainText(QStringLiteral("x"));
    const QList<QByteArray> seeds = {controlSample, Rtf::write(sample),
                                     "{\\rtf1{\\*\\pn{\\pntxtb\\'b7}}{\\pict\\bin3 {}\\}}\\u-1?\\'ff}"};
    // Mostly characters that mean something in RTF, so random picks often form braces, escapes,
    // control words and numbers.
    const QByteArray alphabet = "{}\\'*0123456789abfinpqtu-; \r\n";
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // Of the 3000 rounds, 750 build up to 199 bytes after a valid header, half of them from
        // arbitrary byte values and half from the alphabet. The other 2250 damage a seed.
        if (round % 4 == 0) {
            bytes = "{\\rtf1 ";
            const int n = random.bounded(200);
            for (int i = 0; i < n; ++i)
                bytes += round % 8 == 0 ? char(random.bounded(256)) : alphabet.at(random.bounded(alphabet.size()));
        } else {
            bytes = seeds.at(random.bounded(seeds.size()));
            const int edits = 1 + random.bounded(8);
            // Removals can empty the array, and a position can't be drawn from an empty one, hence
            // the second condition.
            for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
                const int at = random.bounded(bytes.size());
                // Overwrites one byte, removes up to ten, or inserts up to three neighbouring
                // characters of the alphabet; near its end, mid returns fewer.
                switch (random.bounded(3)) {
                case 0: bytes[at] = alphabet.at(random.bounded(alphabet.size())); break;
                case 1: bytes.remove(at, 1 + random.bounded(10)); break;
                default: bytes.insert(at, alphabet.mid(random.bounded(alphabet.size()), 3)); break;
                }
            }
        }
        QTextDocument document;
        Rtf::read(bytes, document);
        QTextDocument again;
        // The first read may report anything, but what the writer makes of its document must be
        // recognised as RTF and give back the same text.
        const Rtf::ReadResult r = Rtf::read(Rtf::write(document), again);
        QVERIFY(r.rich);
        QCOMPARE(again.toPlainText(), document.toPlainText());
    }
}

// The class with Q_OBJECT is defined in a .cpp, so its generated meta-object code has to be
// included here, after the definition.
QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
