#define S "a\
 b"
char c = '\n'; /* open comment
