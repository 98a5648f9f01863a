// One function with an empty body and one that only returns a constant.
void f() { }
int g() { return 1; }
