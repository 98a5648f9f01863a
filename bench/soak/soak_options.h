// What the soak run is asked to do: the program reads its command line and
// hands this to the run's part it loads (plotraSoakRun).
#pragma once

#include <string>
#include <vector>

struct SSoakOptions {
  std::string solution;            // absolute host path
  std::vector<std::string> files;  // absolute host paths
  int cycles = 200;
  int filesPerView = 2;
  std::string pictures;  // a folder for the pictures of the views; empty: none
  int timeoutSeconds = 300;
  int openDelay = 0;
};
