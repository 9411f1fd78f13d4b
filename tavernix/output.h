// Output routing: the sysop's local screen and the caller's terminal form.
#pragma once
#include <string>
#include <string_view>

void screenwrite(std::string_view text);
std::string videopick(std::string_view plain, std::string_view ansi, std::string_view avatar);
