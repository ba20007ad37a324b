/*
 * Prepares preprocessing commands and compares what files give inside a batch with what they give
 * alone. splitCommand() cuts a command line into words and preprocessCommand() rewrites them; the
 * caller runs the result and hands its output to read(). read() follows the line markers with a
 * stack of open files and yields an occurrence for each inclusion that gave text, in order of
 * entry. differences() takes two such results and relies on that order to tell what came earlier
 * in the batch.
 */
#include "tests/build_shortcuts/preprocessed.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace Preprocessed {
namespace {

// A file being read, from its entry marker to the return to its includer. The stack in read() owns
// it and holds it by pointer, as QCryptographicHash cannot be copied.
struct Frame {
    QString path;
    QCryptographicHash hash{QCryptographicHash::Sha1};
    int top = -1;
    qsizetype slot = -1; // its place among the occurrences: the order they were entered in
    bool empty = true;
    bool ours = false;
    QSet<size_t> lines;
};

// `# 12 "path" 1 3`: the line's path and flags, or false for a line of text.
bool marker(const QByteArray &line, QString *path, QList<int> *flags)
{
    if (!line.startsWith("# ") || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[2])))
        return false;
    const qsizetype open = line.indexOf('"');
    const qsizetype close = line.lastIndexOf('"');
    if (open < 0 || close <= open)
        return false;
    *path = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    flags->clear();
    for (const QByteArray &f : line.mid(close + 1).split(' '))
        if (!f.isEmpty())
            *flags << f.toInt();
    return true;
}

} // namespace

Output read(const QByteArray &text, const QString &project)
{
    Output out;
    QList<Frame *> stack;
    // A file entered again behind its include guard gives nothing: no occurrence of it.
    auto close = [&](Frame *f) {
        // An inner file closes before its includer, so the result goes to the place reserved on
        // entry. A file without text leaves a placeholder with an empty path, removed at the end,
        // when the slots are no longer needed.
        if (!f->empty && !f->path.isEmpty())
            out.occurrences[f->slot] = Occurrence{QDir::cleanPath(f->path), f->hash.result(), std::move(f->lines), f->top};
        delete f;
    };
    auto open = [&](const QString &path, int top) {
        auto *f = new Frame;
        f->path = path;
        f->ours = path.startsWith(project + QLatin1Char('/'));
        f->top = top;
        f->slot = out.occurrences.size();
        out.occurrences.append(Occurrence{});
        stack << f;
    };
    // Stands for the compiled file itself, named by a later marker, so the stack is not empty
    // while lines are read.
    open(QString(), -1);
    QString path;
    QList<int> flags;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(at, end - at);
        at = end + 1;
        if (marker(line, &path, &flags)) {
            if (flags.contains(1)) {
                int top = stack.last()->top;
                // With one frame open, the compiled file itself is including, which starts a new
                // top. Files entered while that frame is named <built-in> or <command-line> come
                // from the compiler and keep -1. Deeper files inherit the index: a header included
                // by the second batched file gets 1.
                if (stack.size() == 1 && !stack.first()->path.startsWith(QLatin1Char('<'))) {
                    top = int(out.tops.size());
                    out.tops << QDir::cleanPath(path);
                }
                open(path, top);
            } else if (flags.contains(2)) {
                while (stack.size() > 1 && stack.last()->path != path)
                    close(stack.takeLast());
            } else {
                // A jump within a file, or the compiled file's own name after the compiler's
                // built-in lines.
                stack.last()->path = path;
                stack.last()->ours = path.startsWith(project + QLatin1Char('/'));
            }
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        // The hash covers a file's own lines, not those of its includes. The added line break
        // keeps the lines ab, c apart from a, bc.
        stack.last()->hash.addData(line);
        stack.last()->hash.addData("\n");
        stack.last()->empty = false;
        if (!stack.last()->ours)
            stack.last()->lines.insert(qHash(line));
    }
    while (!stack.isEmpty())
        close(stack.takeLast());
    out.occurrences.removeIf([](const Occurrence &o) { return o.path.isEmpty(); });
    return out;
}

QStringList preprocessCommand(const QStringList &arguments, const QString &compiler, const QString &source)
{
    // canonicalFilePath() is empty for a path that does not exist; without the check on `wanted`,
    // two missing files would pass for the same compiler.
    const QString wanted = QFileInfo(compiler).canonicalFilePath();
    qsizetype first = -1;
    for (qsizetype i = 0; i < arguments.size() && first < 0; ++i)
        if (arguments[i] == compiler || (!wanted.isEmpty() && QFileInfo(arguments[i]).canonicalFilePath() == wanted))
            first = i;
    if (first < 0)
        return {};
    // ccache g++ -Ia -o x.o -c b.cpp becomes g++ -Ia -E b.cpp: the launcher before the compiler
    // goes, and so does the value after -o.
    QStringList command{arguments[first]};
    static const QSet<QString> withValue{QStringLiteral("-o"), QStringLiteral("-MT"), QStringLiteral("-MF"),
                                         QStringLiteral("-MQ")};
    for (qsizetype i = first + 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (withValue.contains(a))
            ++i;
        else if (a != QLatin1String("-c") && a != QLatin1String("-MD") && a != QLatin1String("-MMD") && a != source)
            command << a;
    }
    return command << QStringLiteral("-E") << source;
}

QStringList splitCommand(const QString &command)
{
    QStringList words;
    QString word;
    // Kept apart from `word` so that an empty quoted argument counts: a "" b gives three words,
    // the middle one empty.
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == QLatin1Char('\\') && quote == QLatin1Char('"') && i + 1 < command.size())
                word += command[++i];
            else
                word += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            inWord = true;
        } else if (c == QLatin1Char('\\') && i + 1 < command.size()) {
            word += command[++i];
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QStringList differences(const Output &batch, const QString &batchedFile, const Output &alone)
{
    const QString file = QDir::cleanPath(batchedFile);
    const int top = int(batch.tops.indexOf(file));
    if (top < 0)
        return {file + QStringLiteral(": not in its batch")};
    QHash<QString, QList<const Occurrence *>> aloneTexts;
    for (const Occurrence &o : alone.occurrences)
        aloneTexts[o.path] << &o;
    // The batch's text of a file is what it is alone: the same for our own files; for the others,
    // with lines added or left out (declarations that follow what came before) but none changed,
    // as a macro would change them.
    const auto within = [](const QSet<size_t> &part, const QSet<size_t> &whole) {
        return std::all_of(part.cbegin(), part.cend(), [&](size_t line) { return whole.contains(line); });
    };
    const auto same = [&](const Occurrence &batched) {
        for (const Occurrence *a : aloneTexts.value(batched.path)) {
            if (a->hash == batched.hash)
                return true;
            // With lines {A, B} alone, a batch text {A, B, C} passes and {A, C} fails, as neither
            // set holds the other. Our own files record no lines, and an empty set lies within any
            // other, so for them the hash alone must decide.
            if (!a->lines.isEmpty() && (within(a->lines, batched.lines) || within(batched.lines, a->lines)))
                return true;
        }
        return false;
    };
    QStringList found;
    // A header behind its include guard gives nothing in this file's part of the batch and so is
    // missing here; its text in `earlier` is compared instead. If a.cpp defines WIDE before
    // shared.h, b.cpp is reported for the text a.cpp got.
    QSet<QString> inSpan;
    QHash<QString, const Occurrence *> earlier; // a header's first text in the batch, before this file
    for (const Occurrence &o : batch.occurrences) {
        if (o.top == top) {
            inSpan << o.path;
            if (!same(o) && !found.contains(o.path))
                found << o.path;
        } else if (o.top < top && !earlier.contains(o.path)) {
            earlier.insert(o.path, &o);
        }
    }
    // A header this file includes once that a file before it in the batch included first: what it
    // gave there is what this file gets.
    for (auto it = aloneTexts.cbegin(); it != aloneTexts.cend(); ++it)
        if (it.value().size() == 1 && !inSpan.contains(it.key()) && earlier.contains(it.key())
            && !same(*earlier.value(it.key())) && !found.contains(it.key()))
            found << it.key();
    QStringList out;
    for (const QString &path : found)
        out << file + QStringLiteral(": ") + path + QStringLiteral(" reads differently in its batch");
    return out;
}

} // namespace Preprocessed
