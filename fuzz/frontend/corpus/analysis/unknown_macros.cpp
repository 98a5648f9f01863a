// Macros with no definition here stand before return types, members and class names, where only
// their position sets them apart.
MYLIB_API int f(const char* s, int n);
JNIEXPORT void JNICALL Java_run(JNIEnv* env);
// The macro's own parentheses come first, so the parameter list is the second pair.
DEPRECATED("use g") static FORCE_INLINE unsigned long hash(const char* s) { return 0; }
struct ALIGN_AS(64) Handle { int m; };
class API DEPRECATED("x") Old : public Base {
  SUPPRESS bool enabled() const;
  EXPORTED ~Old();
  Q_OBJECT public:
  int PM::* p;
  char * __restrict data;
  using value_t = int;
  operator value_t() const;
};
MYLIB_API Widget::Widget(int n) : n_(n) {}
NS_END int g();
REGISTER_TYPE(Widget);
int (PM::*pmf)(int) = &PM::f;
