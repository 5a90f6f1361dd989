#pragma once
// What a user would call a broken layout: a shown control that overlaps a sibling or reaches
// past its parent's client area, anywhere under a window.
#include <windows.h>
#include <string>
#include <vector>

// One text per fault, naming the windows by their class and text; empty for a clean layout. A
// control lying wholly inside a sibling group box is framed by it, not overlapping it; an
// up-down control sits on its buddy edit by design.
std::vector<std::string> LayoutFaults(HWND root);
