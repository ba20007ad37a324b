/*
 * Finds the file-scope names, using-directives and leftover macros of C++ source from its text
 * alone, without weighing #if conditions. scan() first blanks comments and literals, then takes
 * out the preprocessor's lines, then walks the rest; the order matters, since a brace or # inside
 * a literal would mislead the later steps. The walk gathers text into a head until a brace or
 * semicolon outside parentheses ends it. A Scanner then sorts the head by patterns and records its
 * name with the namespaces open at that point.
 */
#include "tests/build_shortcuts/file_scope.h"

#include <QRegularExpression>

namespace FileScope {
namespace {

// The text with comments, string and character literals blanked out, line breaks kept: a brace or
// a semicolon inside them is not code.
QString codeOnly(const QString &text)
{
    QString out = text;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to && i < n; ++i)
            if (out[i] != QLatin1Char('\n'))
                out[i] = QLatin1Char(' ');
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            blank(i, end < 0 ? n : end);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            blank(i, end < 0 ? n : end + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"')
                   && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_')))) {
            // The closing mark is built from the delimiter: in R"x(a"b)x" that is x, so the
            // literal ends at )x" and not at the quote after a. A literal that never closes is
            // taken to run to the end of the text.
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = open < 0 ? -1 : text.indexOf(close, open);
            const qsizetype stop = end < 0 ? n : end + close.size();
            blank(i + 1, stop - 1);
            i = stop;
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(i > 0 && text[i - 1].isDigit()))) {
            // An apostrophe after a digit, as in 1'000, separates digits and does not come here. A
            // backslash takes the next character with it; a line break ends the search, so a lone
            // apostrophe in a directive spoils no more than its line.
            qsizetype j = i + 1;
            while (j < n && text[j] != c && text[j] != QLatin1Char('\n'))
                j += text[j] == QLatin1Char('\\') ? 2 : 1;
            // The quotes themselves stay: extern "C" becomes extern " ", the form scan() looks
            // for.
            blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Removes every `<...>`, innermost first: std::function<void(int)> &observer() declares observer.
QString withoutAngles(QString s)
{
    static const QRegularExpression angles(QStringLiteral("<[^<>]*>"));
    // A pass takes out the innermost pairs and bares the next: map<int, list<int>> x becomes
    // map<int, list> x, then map x. An unchanged size means that nothing was left to remove.
    for (qsizetype before = -1; before != s.size();) {
        before = s.size();
        s.remove(angles);
    }
    return s;
}

// Removes `word(...)` with its balanced parentheses (attributes, alignas, decltype).
QString withoutCall(QString s, const QString &word)
{
    for (qsizetype at = s.indexOf(word); at >= 0; at = s.indexOf(word, at)) {
        qsizetype i = s.indexOf(QLatin1Char('('), at);
        if (i < 0)
            break;
        int depth = 0;
        qsizetype j = i;
        for (; j < s.size(); ++j) {
            if (s[j] == QLatin1Char('('))
                ++depth;
            else if (s[j] == QLatin1Char(')') && --depth == 0)
                break;
        }
        s.remove(at, j + 1 - at);
    }
    return s;
}

// Takes off the uses of macros that stand before a declaration without a semicolon of their own
// (Q_COREAPP_STARTUP_FUNCTION(f) before the next function).
QString withoutLeadingMacros(QString s)
{
    static const QRegularExpression macro(QStringLiteral("^\\s*[A-Z][A-Z0-9_]*\\s*\\((?:[^()]|\\([^()]*\\))*\\)\\s*"));
    // A match that covers the whole text stays, such as Q_DECLARE_METATYPE(X) with its own
    // semicolon; declaration() drops it later for having one word before its parenthesis.
    for (auto m = macro.match(s); m.hasMatch() && m.capturedLength() < s.size(); m = macro.match(s))
        s.remove(0, m.capturedLength());
    return s;
}

// Sorts one declaration after another and keeps the results. scan() pushes and pops `spaces` as
// namespaces open and close, and must do so before it calls declaration(), as add() derives both
// the path and the internal mark from that list.
class Scanner {
public:
    Contents found;
    QStringList spaces; // the namespaces open around the point, an empty name for an anonymous one

    bool isStatic = false; // the declaration at hand says `static`

    void add(const QString &name, bool ownKind = false, const QString &target = {})
    {
        QStringList named = spaces;
        named.removeAll(QString());
        const bool internal = ownKind || isStatic || spaces.contains(QString());
        found.names << Name{name, named.join(QLatin1String("::")), internal, target};
    }

    // One declaration at namespace scope, up to its body or its semicolon.
    void declaration(QString head, bool hasBody)
    {
        static const QRegularExpression space(QStringLiteral("\\s+"));
        static const QRegularExpression directive(QStringLiteral("^using\\s+namespace\\s+([\\w:]+)$"));
        static const QRegularExpression alias(QStringLiteral("^using\\s+(\\w+)\\s*(\\[\\[.*\\]\\])?\\s*="));
        static const QRegularExpression usingDecl(QStringLiteral("^using\\s+(?:typename\\s+)?([\\w:]*::(\\w+))$"));
        static const QRegularExpression namespaceAlias(QStringLiteral("^namespace\\s+(\\w+)\\s*="));
        static const QRegularExpression type(
            QStringLiteral("^(?:(?:class|struct|union|enum(?:\\s+class|\\s+struct)?)\\s+)(\\w+(?:::\\w+)*)\\s*(final)?\\s*(:.*)?$"));
        static const QRegularExpression globalStatic(QStringLiteral("^Q_GLOBAL_STATIC\\w*\\s*\\(([^,]+),\\s*(\\w+)"));
        static const QRegularExpression identifier(QStringLiteral("[A-Za-z_]\\w*"));
        head = head.trimmed().replace(space, QStringLiteral(" "));
        head = withoutCall(withoutCall(head, QStringLiteral("__attribute__")), QStringLiteral("alignas"));
        head.remove(QRegularExpression(QStringLiteral("\\[\\[[^\\]]*\\]\\]")));
        head = head.trimmed();
        if (head.isEmpty())
            return;
        static const QRegularExpression staticWord(QStringLiteral("^(?:\\w+\\s+)*static\\b"));
        // add() reads this, so it is set before the first branch that may call it; a value left
        // from the previous declaration would mark the wrong name as internal.
        isStatic = staticWord.match(head).hasMatch();
        if (const auto m = directive.match(head); m.hasMatch()) {
            found.usingDirectives << m.captured(1);
            return;
        }
        if (const auto m = usingDecl.match(head); m.hasMatch()) {
            add(m.captured(2), true, m.captured(1));
            return;
        }
        if (const auto m = alias.match(head); m.hasMatch()) {
            add(m.captured(1), true);
            return;
        }
        if (const auto m = namespaceAlias.match(head); m.hasMatch()) {
            add(m.captured(1), true);
            return;
        }
        // Has to come before the general rule for functions and variables: the name is the macro's
        // second argument, and that rule drops a lone macro use.
        if (const auto m = globalStatic.match(head); m.hasMatch()) {
            add(m.captured(2), true);
            return;
        }
        head = withoutLeadingMacros(head);
        // Template arguments may hold parentheses, which would cut the declarator too early:
        // template <typename T> std::function<void(T)> &title() becomes std::function &title(),
        // and the name found below is title.
        QString plain = withoutAngles(head);
        plain.remove(QRegularExpression(QStringLiteral("^template\\s*")));
        plain = plain.trimmed();
        if (plain.startsWith(QLatin1String("typedef "))) {
            const qsizetype pointer = plain.indexOf(QLatin1String("(*"));
            const QString rest = pointer >= 0 ? plain.mid(pointer + 2) : plain;
            QString last;
            for (auto it = identifier.globalMatch(rest); it.hasNext();) {
                last = it.next().captured();
                if (pointer >= 0)
                    break;
            }
            if (!last.isEmpty())
                add(last, true);
            return;
        }
        if (const auto m = type.match(plain); m.hasMatch()) {
            // A forward declaration names what is defined elsewhere, and a qualified name what a
            // header declared.
            if (hasBody && !m.captured(1).contains(QLatin1String("::")))
                add(m.captured(1));
            return;
        }
        if (plain.startsWith(QLatin1String("extern ")) || plain.startsWith(QLatin1String("friend ")))
            return;
        // Functions and variables: the name stands just before the first (, [, = or { outside
        // parentheses. A qualified name defines what a header declared; an operator overloads
        // for types of its own.
        qsizetype cut = plain.size();
        // The head already ends before a {, so its end serves for that case. static int round(int
        // v) is cut to static int round.
        for (const QChar c : {QLatin1Char('('), QLatin1Char('['), QLatin1Char('=')})
            if (const qsizetype at = plain.indexOf(c); at >= 0 && at < cut)
                cut = at;
        const QString declarator = plain.left(cut).trimmed();
        if (declarator.contains(QLatin1String("operator")))
            return;
        const QStringList words = declarator.split(QRegularExpression(QStringLiteral("[^\\w:]+")), Qt::SkipEmptyParts);
        if (words.size() < 2)
            return; // a macro's use (Q_DECLARE_METATYPE, static_assert), not a declaration
        const QString name = words.last();
        if (name.contains(QLatin1String("::")) || !identifier.match(name).hasMatch())
            return;
        add(name);
    }
};

// Takes the preprocessor's lines out of `code` (blanking them) and notes the macros they leave defined.
QStringList macrosLeft(QString *code)
{
    static const QRegularExpression define(QStringLiteral("^\\s*#\\s*define\\s+(\\w+)"));
    static const QRegularExpression undef(QStringLiteral("^\\s*#\\s*undef\\s+(\\w+)"));
    QStringList macros;
    QStringList lines = code->split(QLatin1Char('\n'));
    bool continued = false;
    for (QString &line : lines) {
        // After a backslash at a line's end the next line belongs to the directive even without a
        // #, and is not tested for a define or undef of its own.
        const bool directive = continued || line.trimmed().startsWith(QLatin1Char('#'));
        if (!directive)
            continue;
        if (!continued) {
            if (const auto m = define.match(line); m.hasMatch() && !macros.contains(m.captured(1)))
                macros << m.captured(1);
            else if (const auto u = undef.match(line); u.hasMatch())
                macros.removeAll(u.captured(1));
        }
        continued = line.trimmed().endsWith(QLatin1Char('\\'));
        line.clear();
    }
    *code = lines.join(QLatin1Char('\n'));
    return macros;
}

} // namespace

Contents scan(const QString &text)
{
    static const QRegularExpression namespaceHead(QStringLiteral("^(?:inline\\s+)?namespace(?:\\s+([\\w:]+))?$"));
    static const QRegularExpression externC(QStringLiteral("^extern\\s*\"\\s*\"$"));
    QString code = codeOnly(text);
    Scanner scanner;
    // Directives have no semicolon, so left in place they would run into the head of the next
    // declaration, and braces in a macro's body would upset the walk.
    scanner.found.macros = macrosLeft(&code);
    int parens = 0;
    QString head;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Braces and semicolons inside parentheses do not end a head: in title(const Row &r,
        // QStringList extra = {}) the {} is a default argument, not a body.
        if (c == QLatin1Char('(')) {
            ++parens;
        } else if (c == QLatin1Char(')')) {
            --parens;
        } else if (parens == 0 && c == QLatin1Char('{')) {
            head = withoutLeadingMacros(head);
            const QString trimmed = head.simplified();
            if (const auto m = namespaceHead.match(trimmed); m.hasMatch()) {
                // namespace A::B is pushed as one entry, because one brace closes it. An anonymous
                // namespace captures nothing and so pushes an empty name.
                scanner.spaces << m.captured(1);
            } else if (externC.match(trimmed).hasMatch()) {
                scanner.spaces << QString();
            } else {
                scanner.declaration(head, true);
                // The body is skipped whole, so members and local variables are not taken for
                // file-scope names. i still stands on the opening brace, which brings depth to 1,
                // and stops on its match; a body left open ends the scan.
                int depth = 0;
                for (; i < code.size(); ++i) {
                    if (code[i] == QLatin1Char('{'))
                        ++depth;
                    else if (code[i] == QLatin1Char('}') && --depth == 0)
                        break;
                }
            }
            head.clear();
            continue;
        } else if (parens == 0 && c == QLatin1Char('}')) {
            if (!scanner.spaces.isEmpty())
                scanner.spaces.removeLast();
            head.clear();
            continue;
        } else if (parens == 0 && c == QLatin1Char(';')) {
            scanner.declaration(head, false);
            head.clear();
            continue;
        }
        head += c;
    }
    return scanner.found;
}

} // namespace FileScope
