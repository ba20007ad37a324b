#pragma once

class QWidget;

// The program has just written a value into `field` (a text field, an editable list, a spin
// box). When the clerk is in that field, the value is selected, so that what he types next
// replaces it rather than joins it ("16" then "16" is not "1616"). A click that gave the field
// the focus places the cursor after this: the value is selected once more when that click is
// over, unless something was typed meanwhile.
void selectFilledValue(QWidget *field);
