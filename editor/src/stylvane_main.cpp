// Stylvane, the style editor program: it shows the main dialog once and ends
// when the dialog closes.
#include "editor/stylvane_app.h"

CStylvaneApp theApp;

int main() { return AfxWinMain(); }
