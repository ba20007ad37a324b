#pragma once

#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;
enum class OutputKind;

// The button row every attendance report window ends with.
struct OutputButtons {
    QPushButton *print = nullptr; // Imprimir
    QPushButton *pdf = nullptr;   // Gera PDF
    QPushButton *close = nullptr; // Fecha
};

// Adds Imprimir, Gera PDF and Fecha, right-aligned, as a new row of `layout`: the first two hand
// their kind of output to `print`, Fecha closes `dialog`. Whether a PDF can be made is left to the
// window, which knows when to ask.
OutputButtons addOutputButtons(QDialog *dialog, QBoxLayout *layout, std::function<void(OutputKind)> print);
