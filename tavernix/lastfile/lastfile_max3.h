// The fields Maximus 2.x and 3.x records hold in their own way.
#pragma once
#include "common/dorparm.h"
#include "tavernix/lastfile/lastfile_maxlayout.h"

// Password, rate, phones, transfers, last call, terminal kind,
// form feed and tabs of a 2.x or 3.x record; the other fields are read alike
// in every layout.
void readmax3fields(dorparmrecord& dp, const maxrecord& r);
