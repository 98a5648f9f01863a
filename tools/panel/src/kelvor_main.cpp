// Kelvor, the add-in control panel program: it shows the panel once and ends
// when the panel closes.
#include "panel/kelvor_app.h"

CKelvorApp theApp;

int main() { return AfxWinMain(); }
