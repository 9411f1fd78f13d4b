/*
 * Holds the one state record that the program's steps share.
 */
#include "tavercfg/cfgstate.h"

cfgstaterecord cfgstate;
