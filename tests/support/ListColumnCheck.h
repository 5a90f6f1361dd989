#pragma once
// Whether a list view's columns hold their texts uncut, measured as a user sees them: with the
// fonts the list and its header really use, at the DPI they are drawn at.
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

// The longest texts the main window's list of programs writes, each with its column: the longest
// state, a 3-digit restart count, an exit code of 11 characters, times at their widest.
std::vector<std::pair<int, std::wstring>> LongestProgramListTexts();

// One text per cut text: each column's caption in the header's font, and each of `cells` in the
// list's font, with the room a cell keeps on both sides (6 pixels at 96 dpi) and, in
// `imageColumn`, a small image and its gap before the text. Empty when every text fits.
std::vector<std::string> CutListTexts(HWND list, const std::vector<std::pair<int, std::wstring>>& cells,
                                      int imageColumn = -1);
