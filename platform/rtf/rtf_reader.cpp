/*
 * Reads rich text bytes into a QTextDocument in one pass. Braces push and pop a stack of groups, a
 * backslash leads to controlWord(), and other bytes go to character(), which collects a run of
 * equally formatted text until flushText() inserts it. Character formatting and the destination
 * belong to the group and are undone when it closes, while paragraph settings belong to the reader
 * and last until a word changes them; endParagraph() applies them when a paragraph ends. Bytes
 * without the rich text signature are taken as plain text.
 */
#include "platform/rtf/rtf.h"

#include "platform/base/cp1252.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cctype>

namespace {

// Deeper nesting than this is no document anyone wrote; its contents are skipped, never recursed.
constexpr int MaxDepth = 200;

enum class Destination {
    Text,       // the document body
    FontTable,  // font numbers and names
    Bullet,     // the text a list paragraph's bullet is drawn with: marks the paragraph, not shown
    Skip,       // everything else a file may carry
};

// The formatting a group hands on to the groups inside it. Sizes are in half points, so the 24 at
// the start is 12 pt.
struct CharState {
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
};

// Copied from the parent on opening and thrown away on closing, which brings back the parent's
// formatting without further work.
struct Group {
    CharState chars;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;  // \ucN: how many fallback characters follow a \u
    bool starred = false; // {\* ...}: skip unless its first word is one we read
    bool atStart = true;  // nothing read in this group yet: its first word may name a destination
};

// Good for one run(): the position, group stack and font table are not reset. It keeps references,
// so the bytes and the document must outlive it.
class Reader {
public:
    Reader(const QByteArray &bytes, QTextDocument &document) : bytes(bytes), document(document), cursor(&document) {}

    Rtf::ReadResult run()
    {
        document.clear();
        cursor = QTextCursor(&document);
        // "{\rtf" checked by the caller; the root group opens here.
        groups.push_back(Group{});
        // Steps over the opening brace, for which the root group was just pushed. The word \rtf is
        // then read like other words and accepted by destination().
        pos = 1;
        bool closedRoot = false;
        while (pos < bytes.size() && !closedRoot) {
            const char c = bytes.at(pos);
            if (c == '{') {
                ++pos;
                openGroup();
            } else if (c == '}') {
                ++pos;
                closedRoot = closeGroup();
            } else if (c == '\\') {
                ++pos;
                controlWord();
            } else {
                ++pos;
                // Line ends in the file only wrap its source; paragraphs come from control words.
                if (c != '\r' && c != '\n')
                    character(Cp1252::toUnicode(static_cast<unsigned char>(c)));
            }
        }
        if (!closedRoot)
            result.damaged = true;
        // The last paragraph may have no \par after it, so its text and settings are applied here.
        flushText();
        endParagraph();
        // The file's default font becomes the document's, so that writing it back names the same.
        if (const QString family = fonts.value(defaultFont); !family.isEmpty()) {
            QFont font = document.defaultFont();
            font.setFamilies(QStringList{family});
            document.setDefaultFont(font);
        }
        return result;
    }

private:
    // Valid only while the root group is open; run() stops reading as soon as closeGroup() empties
    // the stack.
    Group &top() { return groups.back(); }

    // Keeps a backslash and line end inside a font table or skipped group from ending a body
    // paragraph.
    bool skipping() const { return overflow > 0 || groups.back().destination != Destination::Text; }

    // Past the depth limit groups are only counted, so that a closing brace still finds its
    // partner: with 200 groups on the stack, two more openings raise `overflow` to 2 and two
    // closings bring it back to 0.
    void openGroup()
    {
        flushText();
        if (overflow > 0 || groups.size() >= MaxDepth) {
            ++overflow;
            result.damaged = true;
            return;
        }
        Group g = groups.back();
        g.starred = false;
        g.atStart = true;
        groups.push_back(g);
    }

    // True when the root group closed: the document ends there.
    bool closeGroup()
    {
        flushText();
        if (overflow > 0) {
            --overflow;
            return false;
        }
        // A copy, since pop_back() destroys the group. A font entry may end with its group instead
        // of a semicolon, and its name is stored now; the end of a skipped group nested in the
        // entry does not count as its end.
        const Group closed = groups.back();
        if (closed.destination == Destination::FontTable && pendingFont >= 0 && !fontName.isEmpty())
            storeFont();
        groups.pop_back();
        pendingSkip = 0;
        return groups.empty();
    }

    // Names each kind of loss once, however many pictures or cells the file has.
    void drop(const QString &what)
    {
        if (!result.dropped.contains(what))
            result.dropped << what;
    }

    // Reads the word after a backslash with its optional number and the one space that may end it:
    // \fs24 and a space give the word fs and the number 24, and the space is not text.
    void controlWord()
    {
        if (pos >= bytes.size()) {
            result.damaged = true;
            return;
        }
        const char first = bytes.at(pos);
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++pos;
            controlSymbol(first);
            return;
        }
        const qsizetype start = pos;
        while (pos < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes.at(pos))))
            ++pos;
        // Longer words exist in no version of the format; the rest of the letters are dropped.
        const QByteArray word = bytes.mid(start, std::min<qsizetype>(pos - start, 32));
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        if (pos < bytes.size() && bytes.at(pos) == '-' && pos + 1 < bytes.size()
            && std::isdigit(static_cast<unsigned char>(bytes.at(pos + 1)))) {
            negative = true;
            ++pos;
        }
        while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes.at(pos)))) {
            hasParam = true;
            // Capped while reading, so a long run of digits cannot overflow and the value fits an
            // int.
            value = std::min<qint64>(value * 10 + (bytes.at(pos) - '0'), 1'000'000'000);
            ++pos;
        }
        if (pos < bytes.size() && bytes.at(pos) == ' ')
            ++pos;
        const int param = static_cast<int>(negative ? -value : value);
        word_(word, hasParam, param);
    }

    void controlSymbol(char symbol)
    {
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            character(QChar::fromLatin1(symbol));
            break;
        case '~':
            character(QChar(0x00A0));
            break;
        case '_':
            character(QChar(0x2011));
            break;
        case '*':
            // Not content: the group's first word is still to come.
            top().starred = true;
            return;
        case '\'': {
            // Two hex digits must follow: \'e9 is the byte 0xE9. With bad digits `pos` stays where
            // it is, and what follows is read as usual.
            if (pos + 2 > bytes.size()) {
                pos = bytes.size();
                result.damaged = true;
                return;
            }
            bool ok = false;
            const int byte = bytes.mid(pos, 2).toInt(&ok, 16);
            if (ok) {
                pos += 2;
                character(Cp1252::toUnicode(static_cast<unsigned char>(byte)));
            } else {
                result.damaged = true;
            }
            break;
        }
        case '\r':
        case '\n':
            // A backslash before a line end is a paragraph mark in old writers.
            if (!skipping())
                paragraph();
            break;
        default:
            // \- (optional hyphen), \| and the like: nothing to show.
            break;
        }
        top().atStart = false;
    }

    // A word that names a destination may open a group (or follow \*); inside the body it changes
    // the character or paragraph state.
    void word_(const QByteArray &word, bool hasParam, int param)
    {
        Group &g = top();
        const bool atStart = g.atStart;
        g.atStart = false;
        if (overflow > 0)
            return;
        // The length is honoured in a skipped group too, since raw bytes may hold braces that
        // would upset the group stack. A length past the end is cut to what is left.
        if (word == "bin") {
            // Binary data of the given length follows, braces and backslashes included.
            const qsizetype n = hasParam ? std::max(0, param) : 0;
            if (n > bytes.size() - pos)
                result.damaged = true;
            pos += std::min(n, bytes.size() - pos);
            return;
        }
        // The order decides: a known destination wins even after \*, an unknown first word after
        // \* skips its group, and an unknown first word without \* goes on to be read as
        // formatting.
        if (atStart && destination(word))
            return;
        if (g.starred && atStart) {
            g.destination = Destination::Skip;
            return;
        }
        if (g.destination == Destination::FontTable) {
            fontTableWord(word, param);
            return;
        }
        if (g.destination != Destination::Text)
            return;
        flushText();
        CharState &c = g.chars;
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        if (word == "par" || word == "sect") {
            paragraph();
        } else if (word == "line") {
            character(QChar::LineSeparator);
        } else if (word == "tab") {
            character(QLatin1Char('\t'));
        } else if (word == "u") {
            // The number may be written as signed 16 bits: -3913 stands for 61623 (0xF0B7). The
            // skip is set after the call to character(), which would otherwise swallow the
            // character itself.
            const int code = param < 0 ? param + 65536 : param;
            character(QChar(static_cast<char16_t>(std::clamp(code, 0, 0xFFFF))));
            pendingSkip = g.unicodeSkip;
        } else if (word == "uc") {
            g.unicodeSkip = std::clamp(param, 0, 16);
        } else if (word == "f") {
            c.font = param;
        } else if (word == "fs") {
            c.halfPoints = std::clamp(hasParam ? param : 24, 2, 3276);
        } else if (word == "b") {
            c.bold = on;
        } else if (word == "i") {
            c.italic = on;
        } else if (word == "ul") {
            c.underline = on;
        } else if (word == "ulnone") {
            c.underline = false;
        } else if (word == "strike") {
            c.strike = on;
        } else if (word == "plain") {
            // Back to the file's default font, which need not be number 0.
            c = CharState{};
            c.font = defaultFont;
        } else if (word == "pard") {
            // The bullet mark is cleared here too: without a \pard the next paragraph would remain
            // a list item.
            align = Qt::AlignLeft;
            bullet = false;
            spaceBefore = spaceAfter = lineSpacing = 0;
            leftIndent = firstIndent = rightIndent = 0;
            lineMultiple = false;
        } else if (word == "sb") {
            spaceBefore = std::max(0, param);
        } else if (word == "sa") {
            spaceAfter = std::max(0, param);
        } else if (word == "li") {
            leftIndent = param;
        } else if (word == "fi") {
            firstIndent = param;
        } else if (word == "ri") {
            rightIndent = param;
        } else if (word == "sl") {
            lineSpacing = param;
        } else if (word == "slmult") {
            lineMultiple = param != 0;
        } else if (word == "paperw") {
            result.page.width = std::max(0, param);
        } else if (word == "paperh") {
            result.page.height = std::max(0, param);
        } else if (word == "margl") {
            result.page.left = std::max(0, param);
        } else if (word == "margr") {
            result.page.right = std::max(0, param);
        } else if (word == "margt") {
            result.page.top = std::max(0, param);
        } else if (word == "margb") {
            result.page.bottom = std::max(0, param);
        } else if (word == "landscape") {
            result.page.landscape = true;
        } else if (word == "ql") {
            align = Qt::AlignLeft;
        } else if (word == "qc") {
            align = Qt::AlignHCenter;
        } else if (word == "qr") {
            align = Qt::AlignRight;
        } else if (word == "qj") {
            align = Qt::AlignJustify;
        } else if (word == "deff") {
            defaultFont = param;
            // On the root level the body text takes the default font at once, and groups opened
            // later inherit it.
            if (groups.size() == 1)
                c.font = param;
        } else if (word == "trowd" || word == "intbl") {
            drop(QStringLiteral("tabelas"));
        } else if (word == "cell") {
            // Cells become text separated by tabs and rows become paragraphs, so a table's words
            // survive without its grid.
            drop(QStringLiteral("tabelas"));
            character(QLatin1Char('\t'));
        } else if (word == "row") {
            drop(QStringLiteral("tabelas"));
            paragraph();
        } else if (word == "emdash") {
            character(QChar(0x2014));
        } else if (word == "endash") {
            character(QChar(0x2013));
        } else if (word == "bullet") {
            character(QChar(0x2022));
        } else if (word == "lquote") {
            character(QChar(0x2018));
        } else if (word == "rquote") {
            character(QChar(0x2019));
        } else if (word == "ldblquote") {
            character(QChar(0x201C));
        } else if (word == "rdblquote") {
            character(QChar(0x201D));
        }
    }

    // Returns true when the word is used up here, also for \rtf, which changes nothing. Called
    // only for a group's first word.
    bool destination(const QByteArray &word)
    {
        Group &g = top();
        static const QByteArrayList skipped = {
            "colortbl", "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
            "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable", "rsidtbl",
            "generator", "xmlnstbl", "fldinst", "pgdsctbl", "revtbl", "annotation", "nonshppict",
            "themedata", "colorschememapping", "latentstyles", "datastore", "mmathPr", "pnseclvl",
            "filetbl", "bkmkstart", "bkmkend", "template", "userprops", "docvar", "wgrffmtfilter",
        };
        if (word == "rtf")
            return true;
        if (word == "fonttbl") {
            g.destination = Destination::FontTable;
            return true;
        }
        // The bullet's own text is thrown away, as the list draws its mark; what stays is that the
        // paragraph belongs to a list.
        if (word == "pntext" || word == "listtext") {
            g.destination = Destination::Bullet;
            bullet = true;
            return true;
        }
        if (word == "pn") {
            bullet = true;
            g.destination = Destination::Skip;
            return true;
        }
        if (word == "pict" || word == "shppict") {
            drop(QStringLiteral("imagens"));
            g.destination = Destination::Skip;
            return true;
        }
        if (word == "object" || word == "shp" || word == "do") {
            drop(QStringLiteral("objetos"));
            g.destination = Destination::Skip;
            return true;
        }
        if (skipped.contains(word)) {
            g.destination = Destination::Skip;
            return true;
        }
        return false;
    }

    // An \f starts an entry, after storing one left unfinished. For {\f0\fswiss Arial;} the \f0
    // sets the number, \fswiss is ignored, Arial is collected and the semicolon stores it.
    void fontTableWord(const QByteArray &word, int param)
    {
        if (word != "f")
            return;
        if (pendingFont >= 0 && !fontName.isEmpty())
            storeFont();
        pendingFont = param;
        fontName.clear();
    }

    void storeFont()
    {
        fonts.insert(pendingFont, fontName.trimmed());
        pendingFont = -1;
        fontName.clear();
    }

    void character(QChar ch)
    {
        Group &g = top();
        g.atStart = false;
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (overflow > 0)
            return;
        switch (g.destination) {
        case Destination::FontTable:
            if (ch == QLatin1Char(';')) {
                if (pendingFont >= 0)
                    storeFont();
            } else if (pendingFont >= 0) {
                fontName += ch;
            }
            return;
        case Destination::Text:
            break;
        default:
            return;
        }
        if (ch.unicode() < 0x20 && ch != QLatin1Char('\t'))
            return;
        const QTextCharFormat format = charFormat(g.chars);
        // `text` holds one format at a time: what is collected so far goes out before the new
        // format replaces textFormat.
        if (!text.isEmpty() && format != textFormat)
            flushText();
        textFormat = format;
        text += ch;
    }

    // A font number without a name in the table sets no family, which leaves the choice to the
    // document's default font.
    QTextCharFormat charFormat(const CharState &c) const
    {
        QTextCharFormat f;
        const auto font = fonts.constFind(c.font);
        if (font != fonts.constEnd() && !font->isEmpty())
            f.setFontFamilies(QStringList{*font});
        f.setFontPointSize(c.halfPoints / 2.0);
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        return f;
    }

    void flushText()
    {
        if (text.isEmpty())
            return;
        cursor.insertText(text, textFormat);
        text.clear();
    }

    // The settings go to the finished block before the new one is inserted, for the cursor then
    // stands in the new block. That block's format is cleared, and endParagraph() fills it in when
    // its text is complete.
    void paragraph()
    {
        flushText();
        endParagraph();
        cursor.insertBlock();
        // A new block inherits the previous one's list; the paragraph's own marks decide at its end.
        if (QTextList *inherited = cursor.currentList())
            inherited->remove(cursor.block());
        cursor.setBlockFormat(QTextBlockFormat());
    }

    void endParagraph()
    {
        // 1440 twips are an inch and an inch is 96 pixels, hence the divisions by 15: 720 twips
        // give 48 pixels.
        QTextBlockFormat format = cursor.blockFormat();
        format.setAlignment(align);
        // Twips become the editor's units (a fifteenth of a twip is a pixel at 96 dots per inch).
        format.setTopMargin(spaceBefore / 15.0);
        format.setBottomMargin(spaceAfter / 15.0);
        // For multiples, 240 is single spacing, so 360 gives 150 percent. Otherwise a positive
        // value is a minimum and a negative one exact: 300 gives at least 20 pixels, -300 exactly
        // 20.
        if (lineSpacing != 0 && lineMultiple)
            format.setLineHeight(std::abs(lineSpacing) * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
        else if (lineSpacing > 0)
            format.setLineHeight(lineSpacing / 15.0, QTextBlockFormat::MinimumHeight);
        else if (lineSpacing < 0)
            format.setLineHeight(-lineSpacing / 15.0, QTextBlockFormat::FixedHeight);
        // A list paragraph's indents are its bullet's, which the list draws by itself.
        format.setLeftMargin(bullet ? 0 : leftIndent / 15.0);
        format.setTextIndent(bullet ? 0 : firstIndent / 15.0);
        format.setRightMargin(rightIndent / 15.0);
        cursor.setBlockFormat(format);
        if (!bullet) {
            list = nullptr;
            return;
        }
        // Neighbouring bullet paragraphs share one list; an ordinary paragraph resets `list`, so
        // the next bullet starts a new one.
        const QTextBlock previous = cursor.block().previous();
        if (list && previous.isValid() && previous.textList() == list)
            list->add(cursor.block());
        else
            list = cursor.createList(QTextListFormat::ListDisc);
    }

    const QByteArray &bytes;
    QTextDocument &document;
    QTextCursor cursor;
    QList<Group> groups;
    qsizetype pos = 0;
    int overflow = 0;
    int pendingSkip = 0;
    int defaultFont = 0;
    QHash<int, QString> fonts;
    int pendingFont = -1;
    QString fontName;
    QString text;
    QTextCharFormat textFormat;
    Qt::Alignment align = Qt::AlignLeft;
    int spaceBefore = 0, spaceAfter = 0, lineSpacing = 0; // twips; \sl < 0 is an exact spacing
    int leftIndent = 0, firstIndent = 0, rightIndent = 0; // twips; \fi < 0 is a hanging first line
    bool lineMultiple = false;
    bool bullet = false;
    QTextList *list = nullptr;
    Rtf::ReadResult result;
};

} // namespace

namespace Rtf {

// Without the signature each byte is one Windows-1252 character, and the result has `rich` false
// and a page of zeros.
ReadResult read(const QByteArray &bytes, QTextDocument &document)
{
    if (!bytes.startsWith("{\\rtf")) {
        QString plain;
        plain.reserve(bytes.size());
        for (const char c : bytes)
            plain += Cp1252::toUnicode(static_cast<unsigned char>(c));
        plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        document.setPlainText(plain);
        ReadResult r;
        r.rich = false;
        return r;
    }
    return Reader(bytes, document).run();
}

} // namespace Rtf
