#include "tavernix/session.h"

dorparmrecord dorparm;
std::vector<std::string> optionlist;
