#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// What a clerk types into a search box, made fit for the database: every character stands for
// itself ("%" and "_" are no wildcards), and a character the database cannot hold is refused.
namespace SearchText {

// A LIKE pattern that finds `text` anywhere in a value, with the LIKE wildcards and the escape
// character of `text` taken literally.
QString containsPattern(const QString &text);

// When `edit` (captioned `field`) holds a character the database cannot hold: tells the user
// which one, takes such characters out of the box and returns false (the box's change signal then
// searches again with what is left).
bool accept(QLineEdit *edit, const QString &field, QWidget *parent);

} // namespace SearchText
