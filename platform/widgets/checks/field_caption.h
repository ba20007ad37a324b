#pragma once

#include <QString>

class QLabel;
class QWidget;

// The text of `label` as the clerk reads it: without its mnemonic, markup and closing colon.
QString labelCaption(const QLabel *label);

// The caption a window shows for `field`: the text of the label that names it (its buddy), without
// its mnemonic, markup and closing colon; empty when no label names it.
QString fieldCaption(const QWidget *field);
// `text` headed by the caption of `field` ("Dt Nascimento: ..."), so that a message read after the
// focus has moved on (a page changed, a row posted) still says which field it is about.
QString aboutField(const QWidget *field, const QString &text);
