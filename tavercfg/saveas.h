// "Save File As": the record written under a name the sysop confirms.
#pragma once

// Ask for the name (starting with the current file's) and write the record;
// Esc leaves without writing. Closes the main window afterwards.
void saveas();
