// The chain of fields on the main screen that edits the parameter record.
#pragma once

// Walk the fields from BBS Name until the sysop leaves for "Save File As".
void editparameters();
