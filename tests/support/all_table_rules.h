#pragma once

// Declares the tables' rules of every subsystem, as the program's composition root does.
void registerAllTableRules();
