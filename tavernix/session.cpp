/*
 * Defines the one session record the menu's files share.
 */
#include "tavernix/session.h"

dorparmrecord dorparm;
