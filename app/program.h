#pragma once
// The program body in its steps, so tests can run it piece by piece.

// The field definitions of the datasets and the eight data modules.
void createData();
// The main window, shown while it is created: FormShow, then FormActivate, run
// before any other window exists.
void createMainWindow();
// The other windows, in the program's order.
void createOtherWindows();
// The main window, then the others.
void createWindows();
// The windows in the reverse order of creation.
void destroyWindows();
// The whole program: application object, data modules, windows, event loop.
int runProgram(int argc, char** argv);
