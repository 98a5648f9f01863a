/* C leaves new, class, private, template and this free as names, where C++ reserves them. */
int new;
struct s { int class; int private; };
int template, this;
int kr(a, b) int a; char *b, c[]; { return a; }
int *p = (int[]){1, 2, 3};
struct pt { int x, y; } *q = &(struct pt){1, 2};
int canary;
