extern "C" {
/* The linkage braces around these open no scope, so f stays a global name. */
int f(void);
struct S { int a; };
}
extern "C" int g();
