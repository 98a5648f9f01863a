// The painting part of the benchmark table: the tool window of each view
// and page painted at 1920x1080 over the sample solution, over the
// GoogleTest sources as one project and over the largest standard library
// header.
#pragma once

#include <string>

// Prints the table of paint times (median of runs paints each) and, when
// pictures is a folder, writes each painted view there as PNG. The sample
// folder holds the sample solution. The pictures show each view at the top
// and scrolled to a few other places. Returns the program's exit code.
int paintViews(const std::string& sampleFolder, int runs, const std::string& pictures);
