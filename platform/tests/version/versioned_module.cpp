// A module with a version resource of its own, 2.5.0.7, for the tests that
// read version resources from files.
int plotraVersionedModule() { return 7; }
