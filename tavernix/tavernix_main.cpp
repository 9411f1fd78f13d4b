// The door menu's entry point: the start-up inside the program-wide handler.
#include "common/programrun.h"
#include "tavernix/startup.h"

int main(int argc, char** argv) { return runprogram(argc, argv, startup); }
