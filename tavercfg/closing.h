// The program's last question: whether to write the sample menu files.
#pragma once

// Ask " Create Menu files ? "; on Y with Enter write them and list them on
// the cleared screen (the screen is cleared either way).
void closingquestion();
