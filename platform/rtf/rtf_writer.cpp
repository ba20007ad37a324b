#include "platform/rtf/rtf.h"

#include "platform/rtf/cp1252.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace {

QString familyOf(const QTextCharFormat &format, const QTextDocument &document)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return document.defaultFont().family();
}

int halfPointsOf(const QTextCharFormat &format, const QTextDocument &document)
{
    double points = format.fontPointSize();
    if (points <= 0)
        points = document.defaultFont().pointSizeF();
    if (points <= 0)
        points = 12;
    return qRound(points * 2);
}

void appendEscaped(QByteArray &out, const QString &text)
{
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

QByteArray write(const QTextDocument &document)
{
    QStringList fonts{document.defaultFont().family()};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QString family = familyOf(it.fragment().charFormat(), document); !fonts.contains(family))
                fonts << family;

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendEscaped(out, fonts.at(i));
        out += ";}";
    }
    out += "}\r\n";

    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        out += "\\pard" + alignmentWord(block.blockFormat().alignment());
        if (block.textList())
            out += "{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720";
        out += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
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
            out += ' ';
            appendEscaped(out, fragment.text());
            out += '}';
        }
        if (block.next().isValid())
            out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace Rtf
