/* Braces on directive lines, continued ones included, close no function body. */
int a(int x) {
#error }
  x++;
  return x;
}
int b(int x) {
#warning {
  x++;
  return x;
}
int c(int x) {
#foo } \
  }
  x++;
  return x;
}
int d(int x) {
  x++;
  # }
  return x;
}
