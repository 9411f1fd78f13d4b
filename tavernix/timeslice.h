// DESQview detection and time slicing.
#pragma once

void dvcheck();
// Give up the rest of the time slice when DESQview was detected.
void dvslicewhenpresent();
