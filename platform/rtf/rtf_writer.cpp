/*
 * Turns a QTextDocument into an RTF byte string in two passes over its blocks. The first gathers
 * the font families in use and notes whether a list occurs, because the font table has to stand
 * ahead of the text that refers to it by number. The second writes each block's paragraph settings
 * and then its fragments as brace groups. Both passes resolve a fragment's family through the same
 * helper, so the numbers in the text match the table.
 */
#include "platform/rtf/rtf.h"

#include "platform/base/cp1252.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace {

QString familyOf(const QTextCharFormat &format, const QTextDocument &document)
{
    // A fragment without a family of its own, or with an empty first one, falls back to the
    // document's default font.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return document.defaultFont().family();
}

int halfPointsOf(const QTextCharFormat &format, const QTextDocument &document)
{
    // The size is 0 when the fragment sets none, and a default font sized in pixels reports -1,
    // hence the two fallbacks. RTF counts half points: 10.5 pt gives 21.
    double points = format.fontPointSize();
    if (points <= 0)
        points = document.defaultFont().pointSizeF();
    if (points <= 0)
        points = 12;
    return qRound(points * 2);
}

void appendEscaped(QByteArray &out, const QString &text)
{
    // Works one UTF-16 unit at a time. The order of the tests matters: tab has to be caught before
    // the control characters are dropped, and backslash and braces before plain ASCII is copied,
    // or they would be read as RTF syntax.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u < 0x20 || c == QChar::ObjectReplacementCharacter) {
            // Control characters and embedded objects have no text to keep.
        } else if (u < 0x80) {
            out += char(u);
        } else if (const int byte = Cp1252::fromUnicode(c); byte >= 0) {
            // For example, é (U+00E9) becomes \'e9.
            out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            // Outside the code page: the \u value is a signed 16-bit number, each half of a
            // surrogate pair written by itself, with "?" for readers that do not know \u.
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
}

QByteArray alignmentWord(Qt::Alignment alignment)
{
    // Tests single flags, so vertical alignment bits don't disturb the result; with no horizontal
    // flag set the paragraph is left aligned.
    if (alignment & Qt::AlignHCenter)
        return "\\qc";
    if (alignment & Qt::AlignRight)
        return "\\qr";
    if (alignment & Qt::AlignJustify)
        return "\\qj";
    return "\\ql";
}

} // namespace

namespace Rtf {

QByteArray write(const QTextDocument &document, const Page &page)
{
    // The default family comes first and so gets number 0, the one \deff0 names.
    QStringList fonts{document.defaultFont().family()};
    bool lists = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        lists = lists || block.textList();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QString family = familyOf(it.fragment().charFormat(), document); !fonts.contains(family))
                fonts << family;
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendEscaped(out, fonts.at(i));
        out += ";}";
    }
    // Bullets are drawn with the Symbol face, whose character B7 is the round bullet (in a text
    // face it is a middle dot).
    const QByteArray symbol = QByteArray::number(fonts.size());
    // Symbol takes the number after the last text font, so nothing may be added to the list of
    // fonts from here on.
    if (lists)
        out += "{\\f" + symbol + "\\fnil\\fcharset2 Symbol;}";
    out += "}\r\n";
    // Writes the word only for a positive value; zero or less leaves the reader's default in
    // force.
    const auto measure = [&out](const char *word, int twips) {
        if (twips > 0)
            out += QByteArray(word) + QByteArray::number(twips);
    };
    measure("\\paperw", page.width);
    measure("\\paperh", page.height);
    measure("\\margl", page.left);
    measure("\\margr", page.right);
    measure("\\margt", page.top);
    measure("\\margb", page.bottom);
    if (page.landscape)
        out += "\\landscape";
    out += "\r\n";

    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // \pard clears the previous paragraph's settings, which would otherwise carry over, so
        // only values that differ from the defaults need writing.
        out += "\\pard" + alignmentWord(format.alignment());
        // Document pixels become twips at 15 each (1440 twips per inch over 96 pixels): a margin
        // of 10 gives 150.
        measure("\\sb", qRound(format.topMargin() * 15));
        measure("\\sa", qRound(format.bottomMargin() * 15));
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // With \slmult1 a single line is 240, so 150 percent gives 360.
            if (qRound(format.lineHeight()) != 100)
                out += "\\sl" + QByteArray::number(qRound(format.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        case QTextBlockFormat::MinimumHeight:
            measure("\\sl", qRound(format.lineHeight() * 15));
            break;
        case QTextBlockFormat::FixedHeight:
            // A negative \sl means an exact height, a positive one a minimum: 20 pixels give
            // \sl-300.
            out += "\\sl-" + QByteArray::number(qRound(format.lineHeight() * 15));
            break;
        default:
            break;
        }
        if (!block.textList()) {
            // Indented paragraphs keep their indents (a list's are its bullet's, written below);
            // the editor's indent steps count in the document's indent width.
            const int left = qRound((format.leftMargin() + format.indent() * document.indentWidth()) * 15);
            if (left != 0)
                out += "\\li" + QByteArray::number(left);
            if (const int first = qRound(format.textIndent() * 15); first != 0)
                out += "\\fi" + QByteArray::number(first);
        }
        if (const int right = qRound(format.rightMargin() * 15); right != 0)
            out += "\\ri" + QByteArray::number(right);
        // The \pntext group is the bullet as plain text for readers that don't know \pn. The
        // hanging indent puts the bullet at 360 twips and the text at 720.
        if (block.textList())
            out += "{\\pntext\\f" + symbol + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + symbol
                   + "\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720";
        out += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // The braces confine bold, italic and the rest to this fragment, so nothing has to be
            // switched off afterwards.
            out += "{\\f" + QByteArray::number(fonts.indexOf(familyOf(format, document)));
            out += "\\fs" + QByteArray::number(halfPointsOf(format, document));
            if (format.fontWeight() >= QFont::DemiBold)
                out += "\\b";
            if (format.fontItalic())
                out += "\\i";
            if (format.fontUnderline())
                out += "\\ul";
            if (format.fontStrikeOut())
                out += "\\strike";
            // The space ends the last control word and is swallowed by the reader; without it,
            // text starting with a digit would run into the word's number.
            out += ' ';
            appendEscaped(out, fragment.text());
            out += '}';
        }
        // Paragraph ends go between blocks only, so no empty paragraph is added after the last.
        if (block.next().isValid())
            out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace Rtf
