// The sysop's commands on the callers database: the systems allowed to send
// callers, the callers list, and the changes to one caller. Options of the
// "--" table (tavernix/longoptions.cpp); each gets the words after its name.
#pragma once
#include <string>
#include <vector>

int addsystemoption(const std::vector<std::string>& args);
int removesystemoption(const std::vector<std::string>& args);
int callersoption(const std::vector<std::string>& args);
int calleroption(const std::vector<std::string>& args);

extern const char* const kAddSystemUsage;
extern const char* const kRemoveSystemUsage;
extern const char* const kCallersUsage;
extern const char* const kCallerUsage;
