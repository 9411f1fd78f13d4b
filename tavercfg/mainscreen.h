// The main window with every parameter, rows relative to the centre row M.
#pragma once
#include <string>

constexpr int kMainWindow = 1;
constexpr int kValueAttr = 31;    // bright white on blue
constexpr int kLabelAttr = 30;    // yellow on blue
constexpr int kVisitedAttr = 28;  // bright red on blue: a field edited or chosen

// The first line of the banner.
constexpr const char* kBannerTitle = "Tavernix Configuration Program V 1.0";

// Open window 1 over the background and write every label and value.
void drawmainscreen();
// Close window 1.
void closemainscreen();
// Write a value at (M + rowoffset, column).
void showvalue(const std::string& text, int rowoffset, int col, int attr);
