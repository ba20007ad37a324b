#pragma once

// The compiler's preprocessed output read back as the text each file gave at each of its
// inclusions, so that a file's text in its batch can be set against its text compiled alone.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace Preprocessed {

// One inclusion of one file: its path, the hash of the lines it gave (macros expanded) and the
// top-level file of the compile it came in (for a batch, the batched file that included it).
struct Occurrence {
    QString path;
    QByteArray hash;
    // For a file outside the project, the hashes of its lines: a system header declares more or
    // less after what came before it (gmp.h its va_list functions after <cstdarg>, sched.h no
    // pid_t once another header declared it), which a batch cannot avoid; what counts there is
    // that no line it gives is changed.
    QSet<size_t> lines;
    int top = -1; // index among the files the compiled file itself included; -1 for its own text
};

struct Output {
    QList<Occurrence> occurrences;
    QStringList tops; // files the compiled file included directly, in order
};

// Reads `gcc -E` output (with its line markers); `project` is the source root.
Output read(const QByteArray &text, const QString &project);

// The compile command of a file, to preprocess it: `arguments` as the compile database gives them
// (compiler launcher included), `compiler` the compiler's path. Empty when the compiler is not in it.
QStringList preprocessCommand(const QStringList &arguments, const QString &compiler, const QString &source);

// Splits a command line as the shell would: quotes and backslashes.
QStringList splitCommand(const QString &command);

// "path: reads differently in its batch" for each file whose text, as `batchedFile` sees it inside
// `batch`, is not what it is when `batchedFile` is compiled alone.
QStringList differences(const Output &batch, const QString &batchedFile, const Output &alone);

} // namespace Preprocessed
