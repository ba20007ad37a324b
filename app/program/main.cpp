/*
 * Starts Qt and returns the status Program::run() ends with.
 */
#include "app/program/composition.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return Program::run(app);
}
