// DESQview detection and time slicing.
#pragma once

void dvcheck();
void dvslice();
